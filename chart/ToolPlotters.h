#pragma once
// How the drawing tools look: each tool owns one plotter that draws its lines and labels in
// the pane's current coordinates, and on demand the round handles of its anchors (a larger
// one for an anchor under the pointer). Lines run to the edges of the price area where the
// tool is unbounded; everything is clipped to the price area.
//
// The tool plotters are not registered with the chart manager: the tool layer of each price
// area (CDynamicLinePlotter, role ".tool", drawn in the overlay pass) walks the pane's tool
// manager and calls them: a tool not yet clicked shows a small placement cross, a tool being
// placed or edited shows its handles, and the tool under the pointer is drawn again on top
// with its handles.
//
// Colours come from the frame's theme when the plotter is made: lines 22, handle outlines
// 23, handle fill 24, labels 21.
//
// Threading: UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChartObject.h"
#include "chart/CPlotter.h"
#include "platform/win32/win32.h"

namespace Gdiplus {
class Font;
class Graphics;
class Pen;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

class CPointObject;
class CToolManager;
class CToolObject;

class CToolPlotter : public CChartObject {
    VELMOR_CLASS_ID(CToolPlotter, CChartObject)
public:
    // Named after the pane, like its tool.
    CToolPlotter(const std::string& paneName, CToolObject& tool, int handleCount);
    ~CToolPlotter() override;

    // The tool's lines and labels; nothing here.
    virtual void draw(Gdiplus::Graphics* graphics) {}
    // A small cross around anchor 0 (a tool not clicked yet).
    void drawPlacementMarker(Gdiplus::Graphics* graphics);
    void drawHandles(Gdiplus::Graphics* graphics);
    void drawActiveHandles(Gdiplus::Graphics* graphics);

    // The price area's rectangle, taken again from the pane's geometry.
    void updateAreaRect();
    // Where the line through A and B meets the left and right edges of the rectangle (top
    // and bottom for a vertical line); the left (or top) point first.
    static std::pair<POINT, POINT> lineEdgePoints(const RECT& rect, POINT a, POINT b);
    // From A through B to the area's edge.
    void drawRay(Gdiplus::Graphics* graphics, POINT a, POINT b);
    static double pointDistance(POINT a, POINT b);

    CToolObject& tool;
    std::vector<CPointObject*> anchors;
    int handleCount;
    int markerArm = 4;
    int markerGap = 3;
    int handleSize = 8;
    int activeHandleSize = 12;
    RECT areaRect{0, 0, 0, 0};
    std::unique_ptr<Gdiplus::Pen> linePen;
    std::unique_ptr<Gdiplus::Pen> handlePen;
    std::unique_ptr<Gdiplus::SolidBrush> handleBrush;
    std::unique_ptr<Gdiplus::SolidBrush> textBrush;

protected:
    // A line in the tool's pen.
    void line(Gdiplus::Graphics* graphics, POINT a, POINT b);
    void lineToEdges(Gdiplus::Graphics* graphics, POINT a, POINT b);
    POINT anchorPixel(int i) const;
    void drawHandle(Gdiplus::Graphics* graphics, const CPointObject& anchor, int diameter);
    // Text with its top-left corner at the point, in the label brush.
    void label(Gdiplus::Graphics* graphics, const wchar_t* text, int length, Gdiplus::Font* font, float x, float y);
};

class CSegLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CSegLinePlotter, CToolPlotter)
public:
    CSegLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CArrowLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CArrowLinePlotter, CToolPlotter)
public:
    CArrowLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    // The segment and a head at anchor 1 (no head while both anchors are one point).
    void draw(Gdiplus::Graphics* graphics) override;
    int arrowSize = 4;
};

class CStraightLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CStraightLinePlotter, CToolPlotter)
public:
    CStraightLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CRayLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CRayLinePlotter, CToolPlotter)
public:
    CRayLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CHoriStraightLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CHoriStraightLinePlotter, CToolPlotter)
public:
    CHoriStraightLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 1) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CHoriSegLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CHoriSegLinePlotter, CToolPlotter)
public:
    CHoriSegLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CHoriRayLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CHoriRayLinePlotter, CToolPlotter)
public:
    CHoriRayLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 2) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CVertiStraightLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CVertiStraightLinePlotter, CToolPlotter)
public:
    CVertiStraightLinePlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 1) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CPriceLinePlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CPriceLinePlotter, CToolPlotter)
public:
    CPriceLinePlotter(const std::string& pane, CToolObject& tool);
    ~CPriceLinePlotter() override;
    // The line to the right edge and anchor 0's price ("%.2f") just below it.
    void draw(Gdiplus::Graphics* graphics) override;
    std::unique_ptr<Gdiplus::Font> labelFont;
};

// Horizontal levels between the two anchors, each with a label of its ratio and price.
class CBandLinesPlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CBandLinesPlotter, CToolPlotter)
public:
    CBandLinesPlotter(const std::string& pane, CToolObject& tool, std::vector<double> ratios);
    ~CBandLinesPlotter() override;
    void draw(Gdiplus::Graphics* graphics) override;
    std::vector<double> ratios;
    std::unique_ptr<Gdiplus::Font> labelFont;
    float labelFontHeight = 0;
};

class CFibRetraceLinesPlotter : public CBandLinesPlotter {
    VELMOR_CLASS_ID(CFibRetraceLinesPlotter, CBandLinesPlotter)
public:
    static const double kRatios[7];
    CFibRetraceLinesPlotter(const std::string& pane, CToolObject& tool);
};

class CFibFansPlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CFibFansPlotter, CToolPlotter)
public:
    static const double kRatios[4];
    CFibFansPlotter(const std::string& pane, CToolObject& tool);
    void draw(Gdiplus::Graphics* graphics) override;
    std::vector<double> ratios;
};

// The base of the channel tools; draws nothing itself.
class CParallelLinesPlotter : public CToolPlotter {
    VELMOR_CLASS_ID(CParallelLinesPlotter, CToolPlotter)
public:
    CParallelLinesPlotter(const std::string& pane, CToolObject& tool) : CToolPlotter(pane, tool, 3) {}
};

class CBiParallelLinesPlotter : public CParallelLinesPlotter {
    VELMOR_CLASS_ID(CBiParallelLinesPlotter, CParallelLinesPlotter)
public:
    CBiParallelLinesPlotter(const std::string& pane, CToolObject& tool) : CParallelLinesPlotter(pane, tool) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CBiParallelRayLinesPlotter : public CParallelLinesPlotter {
    VELMOR_CLASS_ID(CBiParallelRayLinesPlotter, CParallelLinesPlotter)
public:
    CBiParallelRayLinesPlotter(const std::string& pane, CToolObject& tool) : CParallelLinesPlotter(pane, tool) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CTriParallelLinesPlotter : public CParallelLinesPlotter {
    VELMOR_CLASS_ID(CTriParallelLinesPlotter, CParallelLinesPlotter)
public:
    CTriParallelLinesPlotter(const std::string& pane, CToolObject& tool) : CParallelLinesPlotter(pane, tool) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

// The tool layer of a price area (role ".tool"): the pane's tools in list order, then the
// tool under the pointer again with its handles, clipped to the area. The placed tools stand
// still; the newest tool while it is placed and the one under the pointer follow the pointer
// (drawn after the others in both orders, so the two parts make the same picture).
class CDynamicLinePlotter : public CPlotter {
    VELMOR_CLASS_ID(CDynamicLinePlotter, CPlotter)
public:
    explicit CDynamicLinePlotter(const std::string& name) : CPlotter(name) {}
    void applyTheme(CTheme*) override {}
    void draw(Gdiplus::Graphics* graphics) override;
    // Each tool's lines, labels and handles say where they were drawn.
    bool reportsDrawnAreas() const override { return true; }
    bool splitsOverlay() const override { return true; }
    void drawStill(Gdiplus::Graphics* graphics) override;
    void drawFollowing(Gdiplus::Graphics* graphics) override;
    // Anywhere when a still tool came, went, or moved on the screen since drawStill.
    StillChange stillChange(Gdiplus::Graphics* graphics, RECT* rows) override;

    RECT areaRect{0, 0, 0, 0};
    bool redraw = true;

private:
    // The pane's tool manager when it has tools to draw.
    CToolManager* paneTools() const;
    static size_t stillCount(const CToolManager& tools);
    static uint64_t stillSignature(const CToolManager& tools);
    static void drawTool(Gdiplus::Graphics* graphics, CToolObject& tool);
    void clipToArea(Gdiplus::Graphics* graphics);

    uint64_t drawnSignature = 0;
};

}  // namespace Chart
}  // namespace Velmor
