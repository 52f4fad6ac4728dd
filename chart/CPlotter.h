#pragma once
// A plotter draws one layer of one area (background, grid, bars, indicator lines, legend,
// axis labels, cross-hair). It finds its collaborators from its own name through the chart
// manager (bind): the pane's data source and timeline, its data area's providers and range,
// its area and the frame's theme. The data area of a plotter is its third prefix, except
// that a value-axis area ("...mainRange") stands for the data area without "Range".
//
// A plotter never fails: with a collaborator missing, or an empty range, it draws nothing.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartObject.h"
#include "platform/win32/win32.h"

namespace Gdiplus {
class Graphics;
}

namespace Velmor {
namespace Chart {

class CChartArea;
class CDataProvider;
class CDataSource;
class CRange;
class CTheme;
class CTimeline;

class CPlotter : public CChartObject {
    VELMOR_CLASS_ID(CPlotter, CChartObject)
public:
    // A name with fewer than three levels throws std::out_of_range (from bind).
    explicit CPlotter(const std::string& name);
    ~CPlotter() override;

    void bind() override;
    // Takes the plotter's colours from the theme.
    virtual void applyTheme(CTheme* theme) = 0;
    virtual void draw(Gdiplus::Graphics* graphics) = 0;
    // True for a plotter that, drawing an overlay, says itself which parts it drew
    // (currentPaintDamage()); for the others the host view takes their whole area.
    virtual bool reportsDrawnAreas() const { return false; }

    // The host view keeps the overlays that stand still while the pointer moves (markers,
    // legends, placed drawing tools) in a picture of their own, and draws again on a pointer
    // move only what follows the pointer (cross-hair, cursor tags, axis buttons, the tool being
    // placed). Which layer an overlay plotter belongs to goes by its role; a plotter with parts
    // in both (the tool layer) says so and draws each part in its own call (draw() draws both).
    virtual bool splitsOverlay() const { return false; }
    virtual void drawStill(Gdiplus::Graphics* graphics) {}
    virtual void drawFollowing(Gdiplus::Graphics* graphics) {}

    // Whether a still overlay would draw differently now than when it last drew, the chart
    // otherwise unchanged: unchanged; changed within the rows given only (a legend that now
    // shows another bar), which are drawn again; or changed anywhere (a tool deleted).
    // graphics measures texts; nothing is drawn.
    enum class StillChange { None, Rows, Anywhere };
    virtual StillChange stillChange(Gdiplus::Graphics* graphics, RECT* rows) { return StillChange::None; }
    // The box around what the plotter last drew as a still overlay while a recorder listened
    // (the host view's picture), as it said where it drew; kept by the chart manager.
    RECT stillBounds{0, 0, 0, 0};

    // The data area's name (see above).
    std::string dataAreaName() const;

    CDataSource* dataSource = nullptr;
    CDataProvider* provider = nullptr;
    CDataProvider* mainProvider = nullptr;
    CDataProvider* secondaryProvider = nullptr;
    CChartArea* area = nullptr;
    CTimeline* timeline = nullptr;
    CRange* range = nullptr;
    CTheme* theme = nullptr;
};

// The common base of the background plotters: they fill with theme colour 9.
class CBackgroundPlotter : public CPlotter {
    VELMOR_CLASS_ID(CBackgroundPlotter, CPlotter)
public:
    explicit CBackgroundPlotter(const std::string& name) : CPlotter(name) {}
    int colorIndex = 9;
};

}  // namespace Chart
}  // namespace Velmor
