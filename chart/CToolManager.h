#pragma once
// The drawing tools of one K-line pane (lines, rays, Fibonacci levels...), named after the
// pane. The tool objects, their placing, snapping, hit testing and dragging are added with
// the drawing tools; until then a pane's manager holds no tool and takes no mouse event, and
// the chart's input runs through it unchanged.
//
// Threading: UI thread only.

#include <string>

#include "chart/CChartObject.h"

namespace Velmor {
namespace Chart {

class CToolManager : public CChartObject {
    VELMOR_CLASS_ID(CToolManager, CChartObject)
public:
    explicit CToolManager(const std::string& paneName) : CChartObject(paneName) {}
    ~CToolManager() override;

    int getToolCount() const { return toolCount; }
    int getSelectedIndex() const { return selectedIndex; }
    // Removes the tool at the index; an index outside the tools does nothing.
    void removeTool(int index);

    // Mouse steps of the tool under construction or edit; none takes the event yet.
    void onMouseDown(int x, int y) {}
    void onMouseMove(int x, int y) {}
    bool onMouseDrag(int x, int y) { return false; }
    void onMouseUp(int x, int y) {}

    int selectedIndex = -1;
    int toolCount = 0;
};

}  // namespace Chart
}  // namespace Velmor
