#pragma once
// The containers that size and place a frame's areas: a row of children (CLinearLayout, which
// places the value axes' and the depth chart's buttons), the table of a K-line pane's charts
// (CTableLayout: row 0 the price area, then the indicator sub-charts, each chart cell followed
// by its value-axis cell, with weighted row heights, draggable row separators, a maximised
// sub-chart and a value-axis column as wide as its labels need), children docked around a
// filling one (CDockableLayout) and two children around a splitter (CSplitLayout); and the
// two leaf areas that carry a window over the host view: the data area that shows a loading
// animation while its pane has no data (CDataViewArea) and the strip that holds a pane's
// K-line period bar (CToolBarArea). The windows themselves belong to the window layers above
// the engine: the areas make them with the factories the chart manager was given.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "chart/CChartArea.h"

class CWindowWnd;

namespace Velmor {
namespace Chart {

class CLinearLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CLinearLayout, CChartAreaGroup)
public:
    explicit CLinearLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    // Passed to every child; the row itself never takes the hover.
    CChartArea* onMouseMove(int x, int y) override;

    int direction = 0;  // 1: from the right edge leftwards
    int gap = 0;
    int separatorColor = -1;
};

// Rows of a chart cell and its value-axis cell. Row heights follow the weights (7 for the
// price row and 2 for each sub-chart until the user drags a separator, which turns them into
// pixel heights); a sub-chart whose value-axis cell has placement 5 is maximised and takes
// every sub-chart's share. A separator can be dragged as long as neither neighbouring row
// gets lower than kMinRowHeight.
class CTableLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CTableLayout, CChartAreaGroup)
public:
    static constexpr int kMaxRows = 10;
    static constexpr int kMinRowHeight = 60;
    static constexpr int kMinAxisWidth = 64;
    static constexpr int kMaxAxisWidth = 240;
    static constexpr int kAxisWidthStep = 8;
    explicit CTableLayout(const std::string& name);

    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    // A row hovers and is selected as a whole: both its cells, the chart cell as the child.
    CChartArea* setHovered(CChartArea* area) override;
    CChartArea* setSelected(CChartArea* area) override;
    // Separator dragging: the press on a draggable separator makes the table the capture.
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;
    // The line between the charts and their value axes, and a band under every row but the
    // last.
    void drawDecorations(Gdiplus::Graphics* graphics) override;

    // Appends a cell and puts every child's placement back to 0 (no row maximised).
    void addChild(CChartArea* area);
    // Takes a cell out; removing a row's second cell drops the row's weight.
    void removeChild(CChartArea* area);
    int rowCount() const { return static_cast<int>((children.size() + 1) / 2); }
    // The value-axis column's width chosen by the last measure.
    int axisWidth() const { return axisWidth_; }
    // The maximised row (its value-axis cell has placement 5), or -1.
    int maximisedRow() const;
    // The draggable separator at y (the lower edge of that row's chart cell), or -1.
    int separatorAt(int y) const;
    bool isDragging() const { return dragRow >= 0; }

    double weights[kMaxRows];
    int indicatorCounter = 0;
    int gap = 0;
    int separatorColor = -1;
    int dragRow = -1;
    int dragStartY = 0;
    int dragStartUpperBottom = 0;
    int dragStartLowerTop = 0;
    HCURSOR sizingCursor = nullptr;

private:
    CChartArea* chartCell(int row) const;
    void dragTo(int y);
    int chooseAxisWidth(int width) const;
    int axisWidth_ = kMinAxisWidth;
};

// Children docked to the edges by their placement (1 left, 2 top, 3 right, 4 bottom) around
// the one that fills what is left (5), with `gap` pixels between them.
class CDockableLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CDockableLayout, CChartAreaGroup)
public:
    explicit CDockableLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    void drawDecorations(Gdiplus::Graphics* graphics) override;

    int gap = 0;
    int separatorColor = -1;
};

// Two children side by side (or stacked) around a splitter `gap` pixels thick.
class CSplitLayout : public CChartAreaGroup {
    VELMOR_CLASS_ID(CSplitLayout, CChartAreaGroup)
public:
    explicit CSplitLayout(const std::string& name) : CChartAreaGroup(name) {}
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    void drawDecorations(Gdiplus::Graphics* graphics) override;

    int stacked = 0;
    int gap = 0;
    int separatorColor = -1;
};

// A window an area carries over the frame's host window. Destroying the object closes the
// window, unless the host (and with it the window) went first: forgetWindow() then makes the
// destructor leave it alone.
class AreaWindow {
public:
    virtual ~AreaWindow() = default;
    virtual void forgetWindow() = 0;
};

// The loading animation over a data area (a 40 x 40 popup of the host window).
class LoadingIndicator : public AreaWindow {
public:
    static constexpr int kSize = 40;
    // First frame, shown, animating by itself until stop().
    virtual void start() = 0;
    // Stopped and hidden.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Moves the square's top-left corner to a screen point, repainting.
    virtual void moveTo(int screenX, int screenY) = 0;
};

// The K-line period bar in a pane's toolbar strip (a child window of the host window).
class PeriodBarWindow : public AreaWindow {
public:
    // Moves the bar over the strip (client pixels of the host window), repainting.
    virtual void place(int left, int top, int width, int height) = 0;
};

class CDataViewArea : public CChartArea {
    VELMOR_CLASS_ID(CDataViewArea, CChartArea)
public:
    static constexpr wchar_t kCannotLoadText[] = L"无法加载数据，正在重试…";

    explicit CDataViewArea(const std::string& name);
    ~CDataViewArea() override;
    // Runs the animation while the area is at least 40 x 40, its host shows and its pane has
    // no data that is still on its way, centred on the area; stops it in every other case. A
    // pane without data whose feed keeps failing says so instead (drawNotice).
    bool layout(int left, int top, int right, int bottom, bool force) override;
    // As of the last layout: the pane holds no data and none can come for now.
    bool cannotLoad() const { return cannotLoad_; }
    // Writes kCannotLoadText across the area when cannotLoad(), over the background the
    // chart manager has just drawn (nothing else is drawn in an area without data).
    void drawNotice(Gdiplus::Graphics* graphics);

    // Off stops a running animation at once; on lets the next layout start one.
    void setLoading(bool enabled);
    bool isLoading() const { return loadingEnabled; }
    bool isAnimating() const { return loadingIcon && loadingIcon->isRunning(); }
    // The host window went first: its loading window went with it.
    void forgetLoadingIndicator() {
        if (loadingIcon) loadingIcon->forgetWindow();
        loadingIcon.reset();
    }

    CWindowWnd* hostWindow = nullptr;
    std::unique_ptr<LoadingIndicator> loadingIcon;
    bool loadingEnabled = true;
    POINT placedAt{0, 0};  // screen place of the running animation

private:
    bool cannotLoad_ = false;
};

// The strip above a pane's charts that holds its period bar; the mouse over it belongs to the
// bar, not to the chart.
class CToolBarArea : public CChartArea {
    VELMOR_CLASS_ID(CToolBarArea, CChartArea)
public:
    explicit CToolBarArea(const std::string& name);
    ~CToolBarArea() override;
    // Moves the bar over the strip, then the plain layout.
    bool layout(int left, int top, int right, int bottom, bool force) override;
    void forgetPeriodBar() {
        if (periodBar) periodBar->forgetWindow();
        periodBar.reset();
    }

    std::unique_ptr<PeriodBarWindow> periodBar;
};

}  // namespace Chart
}  // namespace Velmor
