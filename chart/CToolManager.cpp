#include "chart/CToolManager.h"

#include "chart/CChartManager.h"
#include "chart/CToolObject.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CToolManager);

CToolManager::CToolManager(const std::string& paneName) : CChartObject(paneName) {}

CToolManager::~CToolManager() {
    while (!tools.empty()) tools.pop_back();
}

const ToolPaneGeometry& CToolManager::refreshGeometry() {
    geometry.resolve(getPrefix(1));
    return geometry;
}

CToolObject* CToolManager::getTool(int index) const {
    return index >= 0 && index < getToolCount() ? tools[static_cast<size_t>(index)].get() : nullptr;
}

CToolObject* CToolManager::addTool(std::unique_ptr<CToolObject> tool) {
    tools.push_back(std::move(tool));
    return tools.back().get();
}

void CToolManager::removeTool(int index) {
    if (index == -1) index = getToolCount() - 1;
    if (index < 0 || index >= getToolCount()) return;
    if (index == selectedIndex) selectedIndex = -1;
    tools.erase(tools.begin() + index);
}

bool CToolManager::onMouseMove(int x, int y) {
    refreshGeometry();
    CToolObject* last = lastTool();
    if (selectedIndex == -1 && last && last->state != CToolObject::kPlaced) return last->trackPointer(x, y);
    if (CToolObject* selected = selectedTool()) {
        if (selected->state == CToolObject::kPlacing) return selected->trackPointer(x, y);
        for (auto& a : selected->anchors) a->state = CPointObject::kIdle;
    }
    selectedIndex = -1;
    // Only placed tools are candidates: a tool still being placed belongs to the placing
    // steps above (a new straight line, its anchors on one point, would touch everything).
    for (int i = 0; i < getToolCount(); ++i) {
        CToolObject* tool = tools[static_cast<size_t>(i)].get();
        if (tool->state == CToolObject::kPlaced && tool->hitTest(x, y)) {
            selectedIndex = i;
            return true;
        }
    }
    return false;
}

bool CToolManager::onMouseDown(int x, int y) {
    refreshGeometry();
    dragging = false;
    CToolObject* selected = selectedTool();
    if (!selected) {
        CToolObject* last = lastTool();
        if (!last || last->state == CToolObject::kPlaced) return false;
        return last->pressAt(x, y);
    }
    if (selected->state == CToolObject::kNew) return false;
    CChartManager::getInstance()->runningMode = kModeEditTool;
    return selected->pressAt(x, y);
}

bool CToolManager::onMouseDrag(int x, int y) {
    refreshGeometry();
    dragging = true;
    CToolObject* selected = selectedTool();
    if (!selected) {
        CToolObject* last = lastTool();
        if (!last || last->state != CToolObject::kPlacing) return false;
        return last->dragTo(x, y);
    }
    if (selected->state == CToolObject::kNew) return false;
    return selected->dragTo(x, y);
}

void CToolManager::onMouseUp(int x, int y) {
    if (!dragging) return;
    refreshGeometry();
    CToolObject* selected = selectedTool();
    if (!selected) {
        CToolObject* last = lastTool();
        if (last && last->state == CToolObject::kPlacing) last->releaseAt(x, y);
        return;
    }
    if (selected->state != CToolObject::kNew) selected->releaseAt(x, y);
}

}  // namespace Chart
}  // namespace Velmor
