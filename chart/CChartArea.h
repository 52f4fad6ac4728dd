#pragma once
// A rectangle of the chart window that plotters draw into: hit testing, the measure/layout
// protocol, hover and selection. Areas do not draw; the chart manager paints them in passes
// and routes the mouse to them. CChartAreaGroup is the container every layout derives from.
//
// Threading: UI thread only.

#include <vector>

#include "chart/CChartObject.h"
#include "chart/ChartSignal.h"
#include "platform/win32/win32.h"

namespace Gdiplus {
class Graphics;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

class CTheme;

// What changed since the last paint of the object.
struct ChangeAwareable {
    bool changed = true;
};

class CChartArea : public CChartObject, public ChangeAwareable {
    VELMOR_CLASS_ID(CChartArea, CChartObject)
public:
    explicit CChartArea(const std::string& name);
    ~CChartArea() override;

    // The area itself when it is the one asked for (groups: a descendant).
    virtual CChartArea* findArea(CChartArea* area);
    // The area under the point, innermost first for groups.
    virtual CChartArea* hitTest(int x, int y);
    // Appends the areas under the point, innermost first; true when the point is inside.
    virtual bool collectHitPath(int x, int y, std::vector<CChartArea*>& path);
    // Stores rect (the given rectangle inset by the border); answers whether it changed.
    virtual bool layout(int left, int top, int right, int bottom, bool force);
    // Chooses measuredWidth/measuredHeight (the measuring signal may choose them).
    virtual void measure(Gdiplus::Graphics* graphics, int width, int height);
    virtual CChartArea* getHovered();
    virtual CChartArea* setHovered(CChartArea* area);
    virtual CChartArea* getSelected();
    virtual CChartArea* setSelected(CChartArea* area);
    // Mouse: the answer names the area that takes the event (null: none).
    virtual CChartArea* onMouseMove(int x, int y) { return nullptr; }
    virtual void onMouseLeave(int x, int y) {}
    virtual CChartArea* onMouseDown(int x, int y) { return nullptr; }
    // Non-zero when the release ended a drag (the click then selects nothing).
    virtual int onMouseUp(int x, int y) { return 0; }
    virtual CChartArea* onDoubleClick(int x, int y) { return nullptr; }
    // The data area (price or indicator area) answers itself.
    virtual CChartArea* getDataArea() { return nullptr; }

    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    bool contains(int x, int y) const { return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom; }

    int placement = 0;
    RECT rect{0, 0, 0, 0};
    RECT margins{0, 0, 0, 0};
    int border = 0;
    unsigned borderColor = 0xFFFFFFFF;
    int measuredWidth = 0;
    int measuredHeight = 0;
    int minWidth = 30;
    int minHeight = 30;
    bool visible = true;
    bool hovered = false;
    bool selected = false;
    // Emitted by measure while visible: (area, width, height).
    Signal<CChartArea*, int, int> measuring;
};

// Paints the border strips of an area (nothing for a border of 0 or less).
void drawBorder(CChartArea& area, Gdiplus::SolidBrush& brush, Gdiplus::Graphics& graphics);

class CChartAreaGroup : public CChartArea {
    VELMOR_CLASS_ID(CChartAreaGroup, CChartArea)
public:
    explicit CChartAreaGroup(const std::string& name);
    ~CChartAreaGroup() override;

    CChartArea* findArea(CChartArea* area) override;
    CChartArea* hitTest(int x, int y) override;
    bool collectHitPath(int x, int y, std::vector<CChartArea*>& path) override;
    CChartArea* getHovered() override;
    CChartArea* setHovered(CChartArea* area) override;
    CChartArea* getSelected() override;
    CChartArea* setSelected(CChartArea* area) override;
    void onMouseLeave(int x, int y) override;
    int onMouseUp(int x, int y) override;

    // The frame's theme changed; nothing here.
    virtual void applyTheme(CTheme* theme) {}
    // Separators and borders drawn after the plotters; nothing here.
    virtual void drawDecorations(Gdiplus::Graphics* graphics) {}

    // Not owned: the manager's area registry owns every area.
    std::vector<CChartArea*> children;
    CChartArea* hoveredChild = nullptr;
    CChartArea* selectedChild = nullptr;
};

}  // namespace Chart
}  // namespace Velmor
