// The chart manager's side of the drawing tools: the pending tool of the running mode, which
// follows the mouse from pane to pane until it is clicked, its removal when another tool or a
// pointer is chosen, the deletion of the selected tool, and cancelling a placement (Esc, or
// the pane's series or layout going away under it).
#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CToolManager.h"
#include "chart/CToolObject.h"
#include "chart/DrawingTools.h"

namespace Velmor {
namespace Chart {

namespace {
bool chartManagerIsToolMode(int mode) { return mode >= kModeStraightLine && mode <= kModeLastTool; }
bool chartManagerIsPointerMode(int mode) { return mode == kModeNormal || mode == kModeCross; }
}  // namespace

void CChartManager::beginToolForMode(CChartArea* area) {
    if (!area) return;
    if (runningMode == kModeEditTool) return;
    if (chartManagerIsPointerMode(runningMode) && chartManagerIsPointerMode(appliedMode)) return;
    const std::string pane = area->getPrefix(1);
    if (pane == lastDrawingPane && appliedMode == runningMode) return;
    CDataSource* s = getDataSource(pane);
    if (!s || !s->isInstanceOf(CMainDataSource::classId)) return;
    if (!lastDrawingPane.empty() && getDataSource(lastDrawingPane)) {
        CToolManager* previous = getToolManager(lastDrawingPane);
        if (CToolObject* last = previous ? previous->lastTool() : nullptr) {
            if (runningMode != appliedMode && last->state != CToolObject::kPlaced)
                previous->removeTool(-1);
            else if (pane != lastDrawingPane && last->state == CToolObject::kNew)
                previous->removeTool(-1);
        }
    }
    createToolForMode(area);
    lastDrawingPane = pane;
    appliedMode = runningMode;
}

void CChartManager::createToolForMode(CChartArea* area) {
    const std::string pane = area->getPrefix(1);
    CToolManager* tools = getToolManager(pane);
    if (!tools) return;
    if (std::unique_ptr<CToolObject> tool = makeToolForMode(runningMode, pane, tools->refreshGeometry()))
        tools->addTool(std::move(tool));
}

void CChartManager::deleteSelectedTool() {
    CChartArea* hovered = getHoveredArea();
    if (!hovered || hovered->levels() < 2) return;
    const std::string pane = hovered->getPrefix(1);
    CDataSource* s = getDataSource(pane);
    CToolManager* tools = getToolManager(pane);
    if (!s || !s->isInstanceOf(CMainDataSource::classId) || !tools || tools->getSelectedIndex() < 0) return;
    tools->removeTool(tools->getSelectedIndex());
    tools->selectedIndex = -1;
}

bool CChartManager::cancelToolPlacement() {
    if (!chartManagerIsToolMode(runningMode)) return false;
    if (CToolManager* tools = lastDrawingPane.empty() ? nullptr : getToolManager(lastDrawingPane)) {
        CToolObject* last = tools->lastTool();
        if (last && last->state != CToolObject::kPlaced) {
            if (tools->getSelectedIndex() == tools->getToolCount() - 1) tools->selectedIndex = -1;
            tools->removeTool(-1);
        }
    }
    lastDrawingPane.clear();
    runningMode = pointerMode;
    appliedMode = pointerMode;
    runningModeChanged.emit(runningMode);
    return true;
}

void CChartManager::dropToolPlacementUnder(const std::string& prefix) {
    if (lastDrawingPane.empty()) return;
    if (lastDrawingPane != prefix && lastDrawingPane.compare(0, prefix.size() + 1, prefix + ".") != 0) return;
    // The pane's tools go with it: a pending placement there ends, so the running mode does
    // not wait for a tool that no longer exists.
    if (!cancelToolPlacement()) lastDrawingPane.clear();
}

}  // namespace Chart
}  // namespace Velmor
