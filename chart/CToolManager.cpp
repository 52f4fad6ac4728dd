/*
 * Routes each mouse step of a pane to one drawing tool. Every step first refreshes the shared
 * geometry, then picks the selected tool or, when none is selected, the last one in the list if it
 * is still being placed. Moves choose the selection that later presses, drags and releases rely
 * on, so a move has to come before a press for a placed tool to be grabbed.
 */
#include "chart/CToolManager.h"

#include "chart/CChartManager.h"
#include "chart/CToolObject.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CToolManager);

CToolManager::CToolManager(const std::string& paneName) : CChartObject(paneName) {}

// Popped one by one because a vector does not promise an order when it destroys its elements.
CToolManager::~CToolManager() {
    while (!tools.empty()) tools.pop_back();
}

// Resolved in place: tools keep a reference to their geometry, so those built on this object see
// the new values at once.
const ToolPaneGeometry& CToolManager::refreshGeometry() {
    geometry.resolve(getPrefix(1));
    return geometry;
}

// An index of -1 gives null, which is how selectedTool() reports that nothing is selected.
CToolObject* CToolManager::getTool(int index) const {
    return index >= 0 && index < getToolCount() ? tools[static_cast<size_t>(index)].get() : nullptr;
}

// The returned pointer survives later additions, since the vector moves only the owning pointers
// and not the tools.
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
    CToolObject* selected = selectedTool();
    // A tool whose anchor is being edited keeps the pointer, even when another tool lies under it.
    if (selected && selected->state == CToolObject::kPlacing) return selected->trackPointer(x, y);
    // Undoes the marks that the previous hit test left on the anchors, before the selection is
    // decided afresh.
    if (selected)
        for (auto& a : selected->anchors) a->state = CPointObject::kIdle;
    selectedIndex = -1;
    // A tool being placed takes the pointer, also when another one was under it just before
    // (otherwise the new tool would never be put at the pointer and its first click would
    // place it nowhere).
    CToolObject* last = lastTool();
    if (last && last->state != CToolObject::kPlaced) return last->trackPointer(x, y);
    // Only placed tools are candidates.
    for (int i = 0; i < getToolCount(); ++i) {
        CToolObject* tool = tools[static_cast<size_t>(i)].get();
        // hitTest() also marks anchors as active or fixed, so the search stops at the first hit
        // and leaves later tools unmarked.
        if (tool->state == CToolObject::kPlaced && tool->hitTest(x, y)) {
            selectedIndex = i;
            return true;
        }
    }
    return false;
}

bool CToolManager::onMouseDown(int x, int y) {
    refreshGeometry();
    // Cleared on each press, so onMouseUp() can tell a plain click from a drag.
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
    // Set even when no tool takes the drag.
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
    // The release of a plain click is ignored. Otherwise the first click of a two-click tool would
    // end its second step at once.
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
