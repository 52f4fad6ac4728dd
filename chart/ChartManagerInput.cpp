// The chart manager's input: hit paths, hover, capture and selection, the keyboard cursor,
// zoom, and the running modes of the drawing tools.
#include <vector>

#include "chart/CChartArea.h"
#include "core/NamePath.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"
#include "chart/ChartLayouts.h"
#include "platform/dui/WindowWnd.h"

namespace Velmor {
namespace Chart {


// Routes a frame's mouse events to the chart areas under the point and lets the keyboard and zoom
// act on a pane. A mouse event collects the hit path from the frame's root and walks it from back
// to front until an area answers. A press stores the answering area as the capture, moves then go
// to it alone, and the release decides the selection before dropping it. Keyboard steps and zoom
// find their pane as the two-part name prefix of the selected or hovered area and finish by
// queueing it with invalidate(), so the drawing happens in a later paint.
bool CChartManager::hitPath(const std::string& frame, int x, int y, std::vector<CChartArea*>& path,
                            CChartArea*& root) const {
    // root is written even when the result is false, so a caller can tell an unknown frame (null)
    // from a point that hit nothing.
    root = getRootArea(frame);
    if (!root) return false;
    return root->collectHitPath(x, y, path);
}

// The timeline in `except` keeps its bar, but every range loses its cursor, that timeline's pane
// included; stepCursor() therefore fills the value in again through updateCursorValue().
void CChartManager::resetCursors(CTimeline* except) {
    for (auto& t : timelines)
        if (t.second.get() != except) t.second->cursorBar = -1;
    for (auto& r : ranges) {
        r.second->cursorY = -1;
        r.second->cursorValue = CRange::kNone;
    }
}

CChartArea* CChartManager::getHoveredArea() const { return hoveredRoot ? hoveredRoot->getHovered() : nullptr; }
CChartArea* CChartManager::getSelectedArea() const { return selectedRoot ? selectedRoot->getSelected() : nullptr; }

// False means that the frame is unknown or that the point lies on the toolbar strip; a move that
// hits no area still returns true.
bool CChartManager::onMouseMove(const std::string& frame, int x, int y) {
    CChartArea* root = getRootArea(frame);
    if (!root) return false;
    mousePoints[frame] = POINT{x, y};
    resetCursors(nullptr);
    // During a capture the hover stays as it was and no hit path is collected, so a drag goes on
    // when the pointer leaves the captured area.
    if (captureArea) {
        captureArea->onMouseMove(x, y);
        return true;
    }
    // Cleared before the hit test, so that a point over no area, or over the toolbar strip, ends
    // with nothing hovered.
    if (hoveredRoot) hoveredRoot->setHovered(nullptr);
    hoveredRoot = nullptr;
    std::vector<CChartArea*> path;
    if (!root->collectHitPath(x, y, path)) return true;
    // The toolbar strip's period bar handles its own mouse.
    if (path.front()->isInstanceOf(CToolBarArea::classId)) return false;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        CChartArea* answer = (*it)->onMouseMove(x, y);
        if (!answer) continue;
        // A group's answer ends the walk as well, but leaves the root without a hovered area.
        if (!answer->isInstanceOf(CChartAreaGroup::classId)) {
            root->setHovered(answer);
            hoveredRoot = root;
        }
        break;
    }
    return true;
}

void CChartManager::onMouseLeave(const std::string& frame, int x, int y) {
    if (!getRootArea(frame)) return;
    mousePoints[frame] = POINT{x, y};
    resetCursors(nullptr);
    if (hoveredRoot) hoveredRoot->setHovered(nullptr);
    hoveredRoot = nullptr;
    // The captured area hears of the leave before it is dropped; a release that comes later finds
    // no capture and changes no selection.
    if (captureArea) captureArea->onMouseLeave(x, y);
    captureArea = nullptr;
}

void CChartManager::onMouseDown(const std::string& frame, int x, int y) {
    CChartArea* root = getRootArea(frame);
    if (!root) return;
    registerChartWindow(nullptr, root->getFullName());
    std::vector<CChartArea*> path;
    if (root->collectHitPath(x, y, path)) {
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            if (CChartArea* answer = (*it)->onMouseDown(x, y)) {
                captureArea = answer;
                break;
            }
    }
    // The host takes the focus even when no area answered the press. IsWindow() guards against a
    // host object whose window is already destroyed.
    if (CWindowWnd* host = getHostWindow(frame))
        if (::IsWindow(host->GetHWND())) ::SetFocus(host->GetHWND());
}

void CChartManager::onMouseUp(const std::string& frame, int x, int y) {
    CChartArea* root = getRootArea(frame);
    if (!root || !captureArea) return;
    CChartArea* capture = captureArea;
    const int r = capture->onMouseUp(x, y);
    // Only a result of 0 counts as a click, and only if the handler left the capture alone.
    // Clicking an area selects it and clicking it again deselects it.
    if (r == 0 && captureArea == capture) {
        // A selection in another frame goes first, so that selectedRoot stays the one root with a
        // selected area.
        if (selectedRoot && selectedRoot != root) selectedRoot->setSelected(nullptr);
        if (root->getSelected() == capture) {
            root->setSelected(nullptr);
            selectedRoot = nullptr;
        } else {
            root->setSelected(capture);
            selectedRoot = root;
        }
    }
    captureArea = nullptr;
}

void CChartManager::onDoubleClick(const std::string& frame, int x, int y) {
    CChartArea* root = getRootArea(frame);
    if (!root) return;
    std::vector<CChartArea*> path;
    if (!root->collectHitPath(x, y, path)) return;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if ((*it)->onDoubleClick(x, y)) return;
}

bool CChartManager::getDataAreaAt(const std::string& frame, int x, int y, std::string& name) {
    CChartArea* root = getRootArea(frame);
    if (!root) return false;
    std::vector<CChartArea*> path;
    if (!root->collectHitPath(x, y, path)) return false;
    // The first area on the walk that has a data area supplies the name; `name` is untouched when
    // the result is false.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (CChartArea* data = (*it)->getDataArea()) {
            name = data->getFullName();
            return true;
        }
    return false;
}

void CChartManager::zoom(int delta) {
    CChartArea* hovered = getHoveredArea();
    // A pane name needs two levels: for an area "f.p.main" getPrefix(1) is "f.p", while a
    // one-level name has no such prefix.
    if (!hovered || hovered->levels() < 2) return;
    const std::string pane = hovered->getPrefix(1);
    CTimeline* t = getTimeline(pane);
    if (!t) return;
    t->zoom(delta);
    recomputeRanges(pane);
    invalidate(pane);
}

void CChartManager::updateCursorValue(const std::string& pane) {
    CDataSource* s = getDataSource(pane);
    CTimeline* t = getTimeline(pane);
    CRange* r = getRange(pane + ".main");
    if (!s || !t || !r || !s->isInstanceOf(CMainDataSource::classId) || s->getSize() < 1) return;
    const CMainDataSource& source = *static_cast<CMainDataSource*>(s);
    // A bar the source does not hold leaves the range without a cursor, as resetCursors() made it.
    if (!source.holds(t->cursorBar)) return;
    r->cursorValue = source.itemAt(t->cursorBar).close;
    // A range's cursor is given either by value or by y, and the other is emptied; setCursorAt()
    // does the reverse for the mouse.
    r->cursorY = -1;
}

// The keyboard cursor acts on the selected area's pane: `step` moves the pane's cursor;
// with `recompute` the value ranges follow (a step may scroll the window).
void CChartManager::stepCursor(void (*step)(CTimeline&), bool clearFirst, bool recompute) {
    CChartArea* selected = getSelectedArea();
    if (!selected || selected->levels() < 2) return;
    const std::string pane = selected->getPrefix(1);
    CTimeline* t = getTimeline(pane);
    if (!t) return;
    // Clears the cursors of all other panes, while this pane's bar survives as the starting point
    // of the step.
    resetCursors(t);
    if (clearFirst) t->cursorBar = -1;
    step(*t);
    if (recompute) recomputeRanges(pane);
    updateCursorValue(pane);
    invalidate(pane);
}

void CChartManager::moveCursorLeft() {
    stepCursor([](CTimeline& t) { t.moveCursorLeft(); }, false, true);
}

void CChartManager::moveCursorRight() {
    stepCursor([](CTimeline& t) { t.moveCursorRight(); }, false, true);
}

// Without a cursor a step right lands on the first visible bar, a step left on the last.
void CChartManager::moveCursorToFirstVisible() {
    // Clearing the bar first is what makes the step land on a visible bar. The window does not
    // scroll for that, so the ranges are not recomputed.
    stepCursor([](CTimeline& t) { t.moveCursorRight(); }, true, false);
}

void CChartManager::moveCursorToLastVisible() {
    stepCursor([](CTimeline& t) { t.moveCursorLeft(); }, true, false);
}

void CChartManager::deleteSelectedTool() {
    CChartArea* hovered = getHoveredArea();
    if (!hovered || hovered->levels() < 2) return;
    const std::string pane = hovered->getPrefix(1);
    CDataSource* s = getDataSource(pane);
    CToolManager* tools = getToolManager(pane);
    if (!s || !s->isInstanceOf(CMainDataSource::classId) || !tools || tools->getSelectedIndex() < 0) return;
    tools->removeTool(tools->getSelectedIndex());
    // The index is reset after the removal, so a second call returns at the check above instead of
    // removing whichever tool now has that index.
    tools->selectedIndex = -1;
}

bool CChartManager::setCursorAt(CChartArea* area, int x, int y) {
    if (!area) return false;
    CRange* r = getRange(area->getFullName());
    if (!r) return false;
    // The y is set before the bar is looked up, so it stays set when x meets no bar and the result
    // is false.
    r->cursorY = y;
    r->cursorValue = CRange::kNone;
    CTimeline* t = getTimeline(area->getPrefix(1));
    return t && t->setCursorAtX(x);
}

void CChartManager::setRunningMode(int mode) {
    if (mode < kModeNormal || mode > kModeLastTool) return;
    runningMode = mode;
    // pointerMode keeps the last of the two pointer modes while a tool mode runs.
    if (mode == kModeNormal || mode == kModeCross) pointerMode = mode;
}

void CChartManager::beginToolForMode(CChartArea* area) {
    if (!area) return;
    if (runningMode == kModeEditTool) return;
    // Switching between the two pointer modes needs no work here. Going back from a tool mode does
    // not match, because appliedMode still holds the tool, and so reaches the assignments below.
    if ((runningMode == kModeNormal || runningMode == kModeCross) &&
        (appliedMode == kModeNormal || appliedMode == kModeCross))
        return;
    const std::string pane = area->getPrefix(1);
    // A repeated call for the same pane and mode changes nothing; another pane or another mode
    // goes on.
    if (pane == lastDrawingPane && appliedMode == runningMode) return;
    CDataSource* s = getDataSource(pane);
    if (!s || !s->isInstanceOf(CMainDataSource::classId)) return;
    // The tool objects come with the drawing tools: a pane's manager holds none yet, so
    // there is no pending tool to move or discard here.
    lastDrawingPane = pane;
    appliedMode = runningMode;
}

}  // namespace Chart
}  // namespace Velmor
