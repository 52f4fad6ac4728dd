/*
 * Turns a strip width and a zoom level into a window of bars and keeps that window sensible while
 * data arrives, the user zooms, drags or moves the cursor. layout() measures the strip and
 * recomputeWindow() derives the bar count and the slot origin from it; onDataChanged() copies the
 * source's counts, which the other steps then clamp against. A firstVisibleBar of -1 means no
 * window, and most steps return early on it. Steps that move the window set changed, which is not
 * cleared here.
 */
#include "chart/CTimeline.h"

#include <algorithm>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/TemplateConfigRegistry.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CTimeline);

// Every width is odd, so barWidth() / 2 is the exact middle column of a bar. Width and gap of one
// level add up to the pitch: level 4 gives 5 + 3 = 8 pixels.
const int CTimeline::kBarWidths[kLevels] = {1, 3, 3, 5, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
const int CTimeline::kGaps[kLevels] = {1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7};

CTimeline::CTimeline(const std::string& paneName) : CChartObject(paneName) {}
CTimeline::~CTimeline() = default;

// The type check comes before the cast, so a data source of another class under this name counts
// as none.
CMainDataSource* CTimeline::source() const {
    CDataSource* s = CChartManager::getInstance()->getDataSource(getPrefix(1));
    return s && s->isInstanceOf(CMainDataSource::classId) ? static_cast<CMainDataSource*>(s) : nullptr;
}

// Without a window the end equals the start (-1), so a loop from first to end runs zero times.
int CTimeline::windowEnd() const {
    if (firstVisibleBar < 0) return firstVisibleBar;
    return std::min(firstVisibleBar + visibleCount, barCount);
}

// An area from 0 to 500 gives a strip from 4 to 492. The window is recomputed only when the width
// changes, because the width decides how many bars fit.
void CTimeline::layout() {
    CChartArea* main = CChartManager::getInstance()->getArea(getPrefix(1) + ".main");
    if (!main) return;
    stripLeft = static_cast<int>(main->rect.left) + 4;
    const int width = std::max(static_cast<int>(main->rect.right - main->rect.left) - 12, 0);
    if (width != stripWidth) {
        stripWidth = width;
        recomputeWindow();
    }
}

// The newest bar may stand alone at the left edge, but the window cannot start past it: with 100
// bars from 0, 120 becomes 99. The inner max keeps the result at oldestBar when there are no bars.
int CTimeline::clampFirstBar(int p) const {
    if (p < oldestBar) return oldestBar;
    return std::min(p, std::max(oldestBar, barCount - 1));
}

// With a window, the right edge stays put: first 40 with 60 visible, asked for 30, gives 70.
// Without one, the source is asked directly because barCount may not be filled yet.
int CTimeline::initialFirstBar(int count) const {
    const int first = firstVisibleBar;
    const int old = visibleCount;
    if (first < 0) {
        const CMainDataSource* s = source();
        if (!s || s->getBarCount() < 1) return -1;
        return std::max(s->getOldestBar(), s->getBarCount() - count);
    }
    if (barCount < 1) return -1;
    return clampFirstBar(std::max(first + std::max(old, 1) - std::max(count, 1), 0));
}

// The order matters: the old count and first bar are read before either is overwritten, since each
// case works out the new start from the old right edge.
void CTimeline::recomputeWindow() {
    const int p = pitch();
    const int fresh = stripWidth / p;
    const int old = visibleCount;
    const int first = firstVisibleBar;
    const int count = barCount;
    int next;
    if (old < 1) {
        next = initialFirstBar(fresh);
    } else if (zoomLevel == appliedLevel) {
        // Same zoom, new width. When there are fewer bars than old slots, shrinking moves the
        // start only if bars would be lost on the right: 20 bars from 0 cut to 15 slots start at
        // 5, but with 30 slots they stay at 0.
        if (fresh > old)
            next = count < 1 ? -1 : clampFirstBar(first + old - fresh);
        else if (fresh < old)
            next = count < old ? (count - first >= fresh ? count - fresh : first) : clampFirstBar(first + old - fresh);
        else
            next = first;
    } else {
        int b = first + old - fresh;
        // A zoom must not leave empty slots on the right while older bars could fill them: with
        // 100 bars, first 80, 30 visible and 40 wanted, 70 would show only 30 bars, so the start
        // becomes 60.
        if (count - b < fresh) b = count - fresh;
        next = count < 1 ? -1 : clampFirstBar(b);
    }
    appliedLevel = zoomLevel;
    if (next != first) {
        // A cursor resting on the first bar stays on the first bar of the new window.
        if (cursorBar == first) cursorBar = next;
        firstVisibleBar = next;
        changed = true;
    }
    if (fresh != visibleCount) {
        visibleCount = fresh;
        changed = true;
    }
    // Pixels that do not make a whole slot go to the left: a strip of 490 from 4 at pitch 8 holds
    // 61 slots and starts them at 6.
    slotOrigin = stripLeft + stripWidth - visibleCount * p;
}

void CTimeline::onDataChanged() {
    CMainDataSource* s = source();
    if (!s) return;
    // Kept before barCount is replaced, as it tells whether the window reached the end of the old
    // data.
    const int oldCount = barCount;
    oldestBar = s->getOldestBar();
    barCount = s->getBarCount();
    const int status = s->getStatus();
    if (firstVisibleBar < 0 || status == NData::kOHLCReloaded) {
        firstVisibleBar = -1;
        cursorBar = -1;
        changed = true;
        if (barCount > 0 && visibleCount >= 1) firstVisibleBar = std::max(oldestBar, barCount - visibleCount);
        return;
    }
    if (status == NData::kOHLCAppended) {
        bool moved = false;
        if (std::min(firstVisibleBar + visibleCount, barCount) == oldCount ||
            firstVisibleBar + visibleCount >= oldCount) {
            // The window showed the newest bar: it follows the new ones.
            firstVisibleBar = std::max(barCount - visibleCount, oldestBar);
            moved = true;
        }
        // The oldest bar can move up, so a window left behind is pulled forward to it.
        if (firstVisibleBar < oldestBar) {
            firstVisibleBar = oldestBar;
            moved = true;
        }
        if (moved) {
            changed = true;
            dropCursorOutsideWindow();
        }
    }
}

void CTimeline::storeZoom() {
    if (levels() < 2) return;
    TemplateConfigRegistry* registry = TemplateConfigRegistry::getInstance();
    if (!registry || frameIndex < 0 || frameIndex >= TemplateConfigRegistry::kSlots) return;
    if (CTemplateConfig* config = registry->getActiveConfig(frameIndex)) config->setZoom(getPart(1), zoomLevel);
}

// Without a window only the level changes, and nothing is stored in the template.
void CTimeline::zoom(int delta) {
    zoomLevel = std::clamp(zoomLevel + delta, 0, kLevels - 1);
    if (firstVisibleBar < 0) return;
    recomputeWindow();
    if (cursorBar < firstVisibleBar || cursorBar >= windowEnd()) cursorBar = -1;
    storeZoom();
}

void CTimeline::scrollByPixels(int dx) {
    if (firstVisibleBar < 0) return;
    // Counted from the anchor and not from the current window, so the rounding of each mouse step
    // does not add up. At pitch 8 and anchor 100, a dx of 20 gives 98.
    firstVisibleBar = barCount < 1 ? -1 : clampFirstBar(dragAnchor - dx / pitch());
    changed = true;
    dropCursorOutsideWindow();
}

void CTimeline::dropCursorOutsideWindow() {
    if (cursorBar < firstVisibleBar || cursorBar >= windowEnd()) cursorBar = -1;
}

void CTimeline::moveCursorLeft() {
    if (firstVisibleBar < 0) return;
    if (cursorBar < 0) {
        // The first key press puts the cursor on the last visible bar; moving right starts at the
        // first one instead.
        cursorBar = firstVisibleBar + visibleCount - 1 < barCount ? firstVisibleBar + visibleCount - 1 : barCount - 1;
    } else if (cursorBar == firstVisibleBar) {
        // At the left edge the window scrolls by one bar and the cursor goes with it, until the
        // oldest bar stops both.
        const int next = barCount < 1 ? -1 : clampFirstBar(firstVisibleBar - 1);
        if (next != firstVisibleBar) changed = true;
        firstVisibleBar = next;
        cursorBar = next;
    } else {
        --cursorBar;
    }
    dropCursorOutsideWindow();
}

void CTimeline::moveCursorRight() {
    if (firstVisibleBar < 0) return;
    const int last = windowEnd() - 1;
    if (cursorBar < 0) {
        cursorBar = firstVisibleBar;
    } else if (cursorBar < last) {
        ++cursorBar;
    } else if (cursorBar == last && firstVisibleBar + visibleCount < barCount) {
        const int next = clampFirstBar(firstVisibleBar + 1);
        if (next != firstVisibleBar) changed = true;
        firstVisibleBar = next;
        cursorBar = windowEnd() - 1;
    }
    dropCursorOutsideWindow();
}

bool CTimeline::setCursorAtX(int x) {
    if (firstVisibleBar < 0) {
        cursorBar = -1;
        return false;
    }
    // With slotOrigin 6, pitch 8 and first bar 40, x 30 gives 40 + 24 / 8 = 43. Empty slots past
    // the newest bar clear the cursor.
    const int bar = firstVisibleBar + (x - slotOrigin) / pitch();
    cursorBar = bar >= firstVisibleBar && bar < windowEnd() ? bar : -1;
    return cursorBar >= 0;
}

}  // namespace Chart
}  // namespace Velmor
