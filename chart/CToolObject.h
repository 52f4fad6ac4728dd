#pragma once
// A drawing tool on a pane's price area: a line, ray, channel or Fibonacci figure through two
// or three anchors (CPointObject). The pane's tool manager (CToolManager) forwards the mouse
// to its tools through four steps; each step ignores a pointer outside the price area
// (answers false), so a drag that leaves the area pans the chart instead.
//
// State: 0 new (the anchors follow the pointer, nothing clicked yet), 1 placing or editing,
// 2 placed. A two-anchor tool is drawn by two clicks or press-drag-release; a three-anchor
// tool by three clicks (anchor 2 is placed before anchor 1); the one-point tools follow the
// pointer after the first click and are fixed by the second (or a release after a drag).
// Finishing a tool returns the chart manager's running mode to its pointer mode and tells
// runningModeChanged, so each palette choice places one tool.
//
// A placed tool under the pointer can be edited: a press on one of its anchors moves that
// anchor until the next press (or the release after a drag); a press on its line and a drag
// moves the whole tool by whole bars and by the pointer's price difference.
//
// Every tool owns one plotter (CToolPlotter) that draws it in the price area's tool layer.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "chart/CChartObject.h"
#include "chart/CPointObject.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Chart {

class CToolPlotter;
struct ToolPaneGeometry;

// Distance from P to the line through A and B, in whole pixels; 0 when A and B coincide.
int pointLineDistance(POINT p, POINT a, POINT b);
// Whether P lies in the box spanned by A and B widened by 6 pixels on every side.
bool isInExpandedBox(POINT a, POINT b, POINT p);

class CToolObject : public CChartObject {
    VELMOR_CLASS_ID(CToolObject, CChartObject)
public:
    enum State { kNew = 0, kPlacing = 1, kPlaced = 2 };
    // How near (pixels) the pointer must be to an anchor or a line to touch it.
    static constexpr int kReach = 6;

    // Named after its pane; anchorCount anchors of which handleCount are drawn and tested.
    CToolObject(const std::string& paneName, const ToolPaneGeometry& geometry, int anchorCount, int handleCount);
    // The plotter goes first, then the anchors, last first.
    ~CToolObject() override;

    // Touch test: an anchor within reach becomes active (the others fixed); otherwise the
    // tool's own figure is tested (hitsFigure), and on a hit its idle anchors become fixed.
    virtual bool hitTest(int x, int y);
    virtual void beginPlace(int x, int y);
    virtual void moveTo(int x, int y);
    virtual void endStep(int x, int y);

    bool trackPointer(int x, int y);
    bool pressAt(int x, int y);
    bool dragTo(int x, int y);
    bool releaseAt(int x, int y);
    bool isInMainArea(int x, int y) const;

    int anchorCount() const { return static_cast<int>(anchors.size()); }
    CPointObject& anchor(int i) const { return *anchors[static_cast<size_t>(i)]; }
    POINT pixel(int i) const { return anchors[static_cast<size_t>(i)]->toPixel(); }
    const ToolPaneGeometry& getGeometry() const { return geometry; }
    CToolPlotter* getPlotter() const { return plotter.get(); }
    // The anchors that are drawn and tested (2 or 3; 1 for the one-point tools).
    int getHandleCount() const { return handleCount; }

    int state = kNew;
    int remainingSteps = 0;
    int lastX = 0;
    int lastY = 0;
    std::vector<std::unique_ptr<CPointObject>> anchors;
    std::unique_ptr<CToolPlotter> plotter;

protected:
    // The tool's figure under the pointer (anchors already tested). None here.
    virtual bool hitsFigure(int x, int y) const { return false; }
    // The anchor walk of hitTest alone.
    bool hitAnchor(int x, int y);
    void setAnchorStates(int state);
    // State 2, and the running mode back to the pointer mode with its signal.
    void finish();

    const ToolPaneGeometry& geometry;
    const int handleCount;
};

// Two anchors: the first click fixes anchor 0, the second finishes at anchor 1.
class CBiToolObject : public CToolObject {
    VELMOR_CLASS_ID(CBiToolObject, CToolObject)
public:
    CBiToolObject(const std::string& paneName, const ToolPaneGeometry& geometry, int handleCount = 2)
        : CToolObject(paneName, geometry, 2, handleCount) {}
    void beginPlace(int x, int y) override;
    void endStep(int x, int y) override;
};

// Three anchors: anchor 2 is placed before anchor 1.
class CTriToolObject : public CToolObject {
    VELMOR_CLASS_ID(CTriToolObject, CToolObject)
public:
    CTriToolObject(const std::string& paneName, const ToolPaneGeometry& geometry)
        : CToolObject(paneName, geometry, 3, 3) {}
    void beginPlace(int x, int y) override;
    void endStep(int x, int y) override;
};

}  // namespace Chart
}  // namespace Velmor
