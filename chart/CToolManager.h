#pragma once
// The drawing tools of one K-line pane (named after the pane), in creation order: while a
// tool is being placed it is the last one. The pane's price area forwards the mouse here;
// the manager hands it to the tool being placed, or to the placed tool under the pointer
// (hovering selects: the first tool in list order that the pointer touches).
//
// The tools live only in memory: switching the pane's series replaces its manager, and with
// it every tool (the chart manager does that).
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "chart/CChartObject.h"
#include "chart/ToolPaneGeometry.h"

namespace Velmor {
namespace Chart {

class CToolObject;

class CToolManager : public CChartObject {
    VELMOR_CLASS_ID(CToolManager, CChartObject)
public:
    explicit CToolManager(const std::string& paneName);
    // Deletes every tool, last first.
    ~CToolManager() override;

    // Mouse steps, in client pixels of the host view; each answers whether a tool took it.
    // A move without the button (the price area calls it only when the pane has bars).
    bool onMouseMove(int x, int y);
    bool onMouseDown(int x, int y);
    // A move with the button held; false lets the price area pan the chart instead.
    bool onMouseDrag(int x, int y);
    void onMouseUp(int x, int y);

    // Appends a tool made for this pane (its geometry is this manager's).
    CToolObject* addTool(std::unique_ptr<CToolObject> tool);
    // Deletes the tool at the index (-1: the last); an index past the end does nothing.
    // Removing the selected tool leaves nothing selected; other indexes are not shifted.
    void removeTool(int index);

    int getToolCount() const { return static_cast<int>(tools.size()); }
    int getSelectedIndex() const { return selectedIndex; }
    CToolObject* getTool(int index) const;
    CToolObject* lastTool() const { return tools.empty() ? nullptr : tools.back().get(); }
    CToolObject* selectedTool() const { return getTool(selectedIndex); }
    // Looks the pane's timeline, range and price area up again (before each mouse step and
    // each paint of the tools).
    const ToolPaneGeometry& refreshGeometry();
    const ToolPaneGeometry& getGeometry() const { return geometry; }

    std::vector<std::unique_ptr<CToolObject>> tools;
    bool dragging = false;
    int selectedIndex = -1;

private:
    ToolPaneGeometry geometry;
};

}  // namespace Chart
}  // namespace Velmor
