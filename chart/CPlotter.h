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
