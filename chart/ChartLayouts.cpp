/*
 * Sizes, places and paints the containers of the chart's area tree, plus two leaf areas that keep
 * helper windows in step with their rectangle. A pass runs top down: measure hands each child the
 * space on offer, layout turns the measured sizes into rectangles, and drawDecorations paints
 * separators from those rectangles, so the three must run in that order. The containers pass their
 * changed flag down as force and clear it once the children are placed. The table also takes the
 * mouse: a drag edits rectangles and row weights, and the next measure derives the row heights
 * from these weights.
 */
#include "chart/ChartLayouts.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "chart/ValueAxisPlotters.h"
#include "platform/dui/WindowWnd.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CLinearLayout);
VELMOR_DEFINE_CLASS_ID(CTableLayout);
VELMOR_DEFINE_CLASS_ID(CDataViewArea);
VELMOR_DEFINE_CLASS_ID(CDockableLayout);
VELMOR_DEFINE_CLASS_ID(CSplitLayout);
VELMOR_DEFINE_CLASS_ID(CToolBarArea);

namespace {

// Fills rectangles in a theme colour of the layout's frame; nothing without a theme.
void fillSeparators(const CChartArea& layout, int colorIndex, const std::vector<Gdiplus::Rect>& strips,
                    Gdiplus::Graphics* g) {
    CTheme* theme = CChartManager::getInstance()->getTheme(layout.getPrefix(0));
    if (!theme || !g || strips.empty()) return;
    // Pool entry 0 is shared with the other painters, so its colour has to be set here, right
    // before the fill.
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme->getColor(colorIndex)));
    // During a paint that collects damage, the strips are reported as left, top, right, bottom
    // with the far edges exclusive.
    if (PaintDamage* damage = currentPaintDamage())
        for (const Gdiplus::Rect& s : strips) damage->add(s.X, s.Y, s.X + s.Width, s.Y + s.Height);
    g->FillRectangles(&brush, strips.data(), static_cast<Gdiplus::INT>(strips.size()));
}

}  // namespace

// Children are served in list order, each from what the earlier ones left over, so reordering them
// changes the picture. With w = 200 and gap = 2, a child of placement 1 is offered 198; if it
// measures 50, 148 remain for the next. layout repeats the same walk and must treat each placement
// alike.
void CDockableLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    int w = measuredWidth - 2 * border, h = measuredHeight - 2 * border;
    for (CChartArea* c : children) {
        if (!c) continue;
        switch (c->placement) {
            case 2:
            case 4:
                if (c->visible) {
                    c->measure(g, w, h - gap);
                    h -= gap + c->measuredHeight;
                } else {
                    // A hidden child is measured flat along its docking direction and takes
                    // neither space nor gap from the others.
                    c->measure(g, w, 0);
                }
                break;
            case 1:
            case 3:
                if (c->visible) {
                    c->measure(g, w - gap, h);
                    w -= gap + c->measuredWidth;
                } else {
                    c->measure(g, 0, h);
                }
                break;
            // The filling child takes the whole remainder and leaves nothing to children after it,
            // so it belongs at the end of the list.
            case 5:
                c->measure(g, w, h);
                w = h = 0;
                break;
            default: break;
        }
    }
}

// Cuts the children off the edges of a shrinking box l, t, r, b, using the sizes from the last
// measure. With l = 0 and gap = 2, a visible child 50 wide with placement 1 gets 0 to 50 and l
// moves to 52. A hidden child is still laid out, but moves no edge.
bool CDockableLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    // Taken before changed is cleared below, so that a change of this container forces its
    // children to be laid out again.
    const bool down = force || changed;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    for (CChartArea* c : children) {
        if (!c) continue;
        const int mw = c->measuredWidth, mh = c->measuredHeight;
        const int step = c->visible ? gap : 0;
        switch (c->placement) {
            case 1: c->layout(l, t, l + mw, b, down); if (c->visible) l += mw + step; break;
            case 2: c->layout(l, t, r, t + mh, down); if (c->visible) t += mh + step; break;
            case 3: c->layout(r - mw, t, r, b, down); if (c->visible) r -= mw + step; break;
            case 4: c->layout(l, b - mh, r, b, down); if (c->visible) b -= mh + step; break;
            case 5: c->layout(l, t, r, b, down); l = r; t = b; break;
            default: break;
        }
    }
    changed = false;
    return answer;
}

// Walks the docking order again, this time from the children's final rectangles, to find the gap
// on the inner side of each docked child. The edges move along with it, so a later strip spans
// only the box that was left at that point and does not cross earlier children. A filling child
// has no gap and gets no strip.
void CDockableLayout::drawDecorations(Gdiplus::Graphics* g) {
    std::vector<Gdiplus::Rect> strips;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    for (CChartArea* c : children) {
        if (!c || !c->visible || c->placement < 1 || c->placement > 4 || gap <= 0) continue;
        switch (c->placement) {
            case 1: strips.emplace_back(c->rect.right, t, gap, b - t); l = c->rect.right + gap; break;
            case 2: strips.emplace_back(l, c->rect.bottom, r - l, gap); t = c->rect.bottom + gap; break;
            case 3: strips.emplace_back(c->rect.left - gap, t, gap, b - t); r = c->rect.left - gap; break;
            case 4: strips.emplace_back(l, c->rect.top - gap, r - l, gap); b = c->rect.top - gap; break;
        }
    }
    fillSeparators(*this, separatorColor, strips, g);
    if (border > 0) {
        CTheme* theme = CChartManager::getInstance()->getTheme(getPrefix(0));
        if (theme) drawBorder(*this, pooledBrush(0), *g);
    }
}

// A single child gets the whole inner box; with more, the first two share it and the rest are
// ignored. The second child's size is computed as the remainder, not as another half, so an odd
// pixel is not lost: with ih = 101 and gap = 4 the children get 48 and 49, and 48 + 4 + 49 is 101
// again.
void CSplitLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    const int iw = measuredWidth - 2 * border, ih = measuredHeight - 2 * border;
    if (children.size() == 1 && children[0]) {
        children[0]->measure(g, iw, ih);
    } else if (children.size() >= 2 && children[0] && children[1]) {
        if (stacked) {
            children[0]->measure(g, iw, (ih - gap) / 2);
            children[1]->measure(g, iw, ih - gap - (ih - gap) / 2);
        } else {
            children[0]->measure(g, (iw - gap) / 2, ih);
            children[1]->measure(g, iw - gap - (iw - gap) / 2, ih);
        }
    }
}

// Only the first child's measured size sets the split; the second runs from behind the gap to the
// far edge, whatever it measured.
bool CSplitLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    const bool down = force || changed;
    const RECT& r = rect;
    if (children.size() == 1 && children[0]) {
        children[0]->layout(r.left, r.top, r.right, r.bottom, down);
    } else if (children.size() >= 2 && children[0] && children[1]) {
        if (stacked) {
            const int split = r.top + children[0]->measuredHeight;
            children[0]->layout(r.left, r.top, r.right, split, down);
            children[1]->layout(r.left, split + gap, r.right, r.bottom, down);
        } else {
            const int split = r.left + children[0]->measuredWidth;
            children[0]->layout(r.left, r.top, split, r.bottom, down);
            children[1]->layout(split + gap, r.top, r.right, r.bottom, down);
        }
    }
    changed = false;
    return answer;
}

void CSplitLayout::drawDecorations(Gdiplus::Graphics* g) {
    if (children.size() < 2 || !children[0] || gap <= 0) return;
    const CChartArea& first = *children[0];
    std::vector<Gdiplus::Rect> strips;
    // The first child's border is added on both sides to get its outer size, so that the strip
    // starts behind the border and not on top of it.
    if (stacked)
        strips.emplace_back(rect.left, rect.top + first.height() + 2 * first.border, rect.right - rect.left, gap);
    else
        strips.emplace_back(rect.left + first.width() + 2 * first.border, rect.top, gap, rect.bottom - rect.top);
    fillSeparators(*this, separatorColor, strips, g);
}

// Each visible child is offered the full height and the width the earlier visible ones left.
// Hidden children are measured at zero.
void CLinearLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    CChartArea::measure(g, width, height);
    int w = measuredWidth;
    const int h = measuredHeight;
    for (CChartArea* child : children) {
        if (!child) continue;
        if (child->visible) {
            child->measure(g, w, h);
            w -= child->measuredWidth;
        } else {
            child->measure(g, 0, 0);
        }
    }
}

// Puts the visible children side by side, aligned to the top at their measured height. Hidden ones
// take no place and are not laid out at all.
bool CLinearLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    const bool down = force || changed;
    // Packing from the right walks the list backwards, so that the children still read left to
    // right in list order. With right = 300 and a last child 40 wide with margins of 5, it lies at
    // 255 to 295 and the next one starts from x = 250.
    if (direction == 1) {
        int x = right;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            CChartArea* c = *it;
            if (!c || !c->visible) continue;
            c->layout(x - c->margins.right - c->measuredWidth, top, x - c->margins.right, top + c->measuredHeight, down);
            x -= c->margins.left + c->measuredWidth + c->margins.right;
        }
    } else {
        int x = left;
        for (CChartArea* c : children) {
            if (!c || !c->visible) continue;
            c->layout(x + c->margins.left, top, x + c->margins.left + c->measuredWidth, top + c->measuredHeight, down);
            x += c->margins.left + c->measuredWidth + c->margins.right;
        }
    }
    changed = false;
    return answer;
}

// Every child hears of every move, including moves outside its rectangle, and the answers are
// dropped: the row itself never claims the mouse.
CChartArea* CLinearLayout::onMouseMove(int x, int y) {
    for (CChartArea* child : children)
        if (child) child->onMouseMove(x, y);
    return nullptr;
}

// A weight of -1 marks a row whose share has not been chosen; measure fills it in. The cursor is a
// shared system one, so it needs no destroying.
CTableLayout::CTableLayout(const std::string& n) : CChartAreaGroup(n), sizingCursor(::LoadCursorW(nullptr, IDC_SIZENS)) {
    std::fill(std::begin(weights), std::end(weights), -1.0);
}

// Children come in pairs, the chart cell at an even index and its axis cell right after it, so
// index / 2 is the row. Adding an area also ends a maximised state, because that state is kept
// only as a placement of 5 on a child and every placement goes back to 0.
void CTableLayout::addChild(CChartArea* area) {
    children.push_back(area);
    changed = true;
    for (CChartArea* c : children)
        if (c && c->placement != 0) {
            c->placement = 0;
            c->changed = true;
        }
}

// Takes the area off the list without deleting it, and drops the hover and selection pointers that
// would otherwise still refer to it.
void CTableLayout::removeChild(CChartArea* area) {
    auto it = std::find(children.begin(), children.end(), area);
    if (it == children.end()) return;
    const int index = static_cast<int>(it - children.begin());
    // A row leaves in two calls, one per cell, but its weight may be dropped only once. The odd
    // count identifies the second call, in whichever order the cells go. With three rows, removing
    // index 2 of six changes no weight; its partner, now index 2 of five, moves weight 2 into slot
    // 1 and clears the slots from 2 on. Row 0 keeps its weight.
    if (children.size() % 2 == 1 && index % 2 == 0 && index >= 2) {
        const int row = index / 2;
        for (int r = row; r + 1 < kMaxRows; ++r) weights[r] = weights[r + 1];
        weights[kMaxRows - 1] = -1;
        for (int r = static_cast<int>(children.size() - 1) / 2; r < kMaxRows; ++r) weights[r] = -1;
    }
    children.erase(it);
    if (hoveredChild == area) hoveredChild = nullptr;
    if (selectedChild == area) selectedChild = nullptr;
    changed = true;
}

// The value-axis column follows the widest label the axes would show: it grows by 8 while
// the extremes over the bars a chart cell of that width would show do not fit. The trial
// windows are nested (a narrower column leaves a wider chart, so more bars), so each
// provider is scanned once from the newest bar backwards, and only as far as the labels
// need.
int CTableLayout::chooseAxisWidth(int width) const {
    int v = kMinAxisWidth;
    CChartManager* m = CChartManager::getInstance();
    CDataSource* source = levels() >= 2 ? m->getDataSource(getPrefix(1)) : nullptr;
    // Without bars there are no labels to fit, so the minimum width stands. The class check is
    // what permits the static_cast below.
    if (!source || source->getSize() < 1 || !source->isInstanceOf(CMainDataSource::classId)) return v;
    const auto* bars = static_cast<const CMainDataSource*>(source);
    const int limit = std::min(width, kMaxAxisWidth);
    // Counts the candidate widths: with a minimum of 64 and steps of 8, a limit of 100 gives 5,
    // from 64 to 96. A limit of 56 gives 0, and the minimum is returned.
    const int n = (limit - kMinAxisWidth) / kAxisWidthStep + 1;
    if (n < 1) return v;
    CTimeline* timeline = m->getTimeline(getPrefix(1));
    const int pitch = timeline ? timeline->pitch() : CTimeline::kBarWidths[CTimeline::kDefaultLevel] +
                                                         CTimeline::kGaps[CTimeline::kDefaultLevel];
    // One past the newest bar shown, so the scans below start at end - 1.
    const int end = timeline && timeline->hasWindow() ? timeline->windowEnd() : bars->getBarCount();
    const int oldest = bars->getOldestBar();
    // The first bar of trial window k (0: the narrowest, with the widest column).
    auto firstBarOf = [&](int k) {
        // Each step of k adds kAxisWidthStep pixels to the window. With width 500, n = 5 and a
        // step of 8, k = 0 leaves 392 pixels and k = 4 leaves 424; at a pitch of 8 that is 49 and
        // 53 bars. A very narrow table is clamped to no pixels instead of a negative count.
        const int pixels = std::max(width - 76 - kAxisWidthStep * (n - 1 - k), 0);
        const int count = pixels / std::max(pitch, 1);
        const int first = timeline ? timeline->initialFirstBar(count) : std::max(oldest, end - count);
        return std::max(first, oldest);
    };
    // k and v advance together and carry over from one provider to the next. The column therefore
    // only grows, and a later provider starts at the width the earlier ones needed.
    int k = 0;
    for (size_t cell = 0; cell < children.size() && k < n; cell += 2) {
        if (!children[cell]) continue;
        const std::string& name = children[cell]->getFullName();
        for (const char* role : {".main", ".secondary"}) {
            CDataProvider* p = k < n ? m->getDataProvider(name + role) : nullptr;
            if (!p) continue;
            // The extremes start crossed, so lo > hi holds until a bar yields a range. They and
            // bar live outside the loop, which lets a longer window add only its extra, older
            // bars.
            double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
            int bar = end - 1;
            // Window by window from the current one: scan on to its first bar, then try the
            // column width against its extremes.
            while (k < n) {
                const int first = firstBarOf(k);
                // When the window holds no bar at all, the width is tried against the label of 0.
                double wlo = 0, whi = 0;
                if (first <= end - 1) {
                    for (; bar >= first; --bar) {
                        double range[2];
                        if (!p->getRange(bar, range)) continue;
                        lo = std::min(lo, range[0]);
                        hi = std::max(hi, range[1]);
                    }
                    // A provider without any value so far has no label to fit.
                    if (lo > hi) break;
                    wlo = lo;
                    whi = hi;
                }
                if (std::max(CRangePlotter::labelWidth(wlo), CRangePlotter::labelWidth(whi)) < v) break;
                // The candidates are 64 + 8k for k < n: the widest one is the last step.
                if (++k < n) v += kAxisWidthStep;
            }
        }
    }
    return v;
}

// The mark is looked for on the axis cells, at odd indices from 3 on: row 0 is never reported as
// maximised, and a table of one row has no such state.
int CTableLayout::maximisedRow() const {
    if (children.size() < 4) return -1;
    for (size_t p = 3; p < children.size(); p += 2)
        if (children[p] && children[p]->placement == 5) return static_cast<int>(p / 2);
    return -1;
}

// Turns the row weights into pixel heights, then measures both columns. The weights are relative,
// so it makes no difference whether they are the starting ratio or the pixel heights left by a
// drag.
void CTableLayout::measure(Gdiplus::Graphics* g, int width, int height) {
    measuredWidth = width;
    measuredHeight = height;
    const int n = rowCount();
    if (n < 1) return;
    // On the first measure the top row gets 7 parts and each other row 2. A row added later starts
    // at a third of row 0 if it is row 1, and otherwise with the weight of the row above.
    if (weights[0] < 0) {
        weights[0] = 7.0;
        for (int i = 1; i < kMaxRows; ++i) weights[i] = 2.0;
    } else {
        for (int i = 1; i < n; ++i)
            if (weights[i] < 0) weights[i] = i == 1 ? weights[0] / 3 : weights[i - 1];
    }
    // Slots past the last row are reset, so that a row added there later is recognised as new.
    for (int i = n; i < kMaxRows; ++i) weights[i] = -1;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += weights[i];
    const int maximised = maximisedRow();
    int heights[kMaxRows] = {0};
    if (sum > 0) {
        int used = 0;
        // The lower rows are rounded down and row 0 takes the rest, so the heights add up exactly.
        // For 1000 pixels and weights 7, 2, 2 the lower rows get 181 each and row 0 gets 638. With
        // a maximised row, that one takes the share of all the lower rows and its neighbours get
        // 0, while row 0 keeps its own.
        for (int r = n - 1; r >= 1; --r) {
            if (maximised >= 0)
                heights[r] = r == maximised ? static_cast<int>((sum - weights[0]) * height / sum) : 0;
            else
                heights[r] = static_cast<int>(height / sum * weights[r]);
            used += heights[r];
        }
        heights[0] = height - used;
    }
    // Has to be known before any cell is measured, since both columns are cut from it.
    axisWidth_ = chooseAxisWidth(width);
    for (size_t p = 1; p < children.size(); p += 2)
        if (children[p]) children[p]->measure(g, axisWidth_, heights[p / 2]);
    for (size_t p = 0; p < children.size(); p += 2)
        if (children[p]) children[p]->measure(g, width - axisWidth_, heights[p / 2]);
}

// Stacks the rows by the measured heights of their chart cells; the axis cell follows its
// partner's height, not its own. The width of the first chart cell fixes the column edge for all
// rows, and the axis cells run on to the right edge of the table.
bool CTableLayout::layout(int left, int top, int right, int bottom, bool force) {
    const bool answer = CChartArea::layout(left, top, right, bottom, force);
    if (children.empty()) return answer;
    const bool down = force || changed;
    const int cw = children[0] ? children[0]->measuredWidth : 0;
    int y = top;
    for (size_t p = 0; p < children.size(); p += 2) {
        CChartArea* cell = children[p];
        if (!cell) continue;
        const int h = cell->measuredHeight;
        cell->layout(left, y, left + cw, y + h, down);
        if (p + 1 < children.size() && children[p + 1]) children[p + 1]->layout(left + cw, y, rect.right, y + h, down);
        y += h;
    }
    changed = false;
    return answer;
}

// Answers null for a row outside the table, so callers can ask for the row below without checking
// the count first.
CChartArea* CTableLayout::chartCell(int row) const {
    const size_t p = static_cast<size_t>(row) * 2;
    return row >= 0 && p < children.size() ? children[p] : nullptr;
}

// Finds the row whose lower edge can be dragged at y, or -1. An edge at 300 catches y from 296 to
// 303. It counts only if one side has height to give up: the upper row, or the lower one. With a
// maximised row only the edge under row 0 is offered, and all lower rows together must have room
// for their minimum heights.
int CTableLayout::separatorAt(int y) const {
    const int n = rowCount();
    const int maximised = maximisedRow();
    const int last = maximised >= 0 ? 0 : n - 2;
    for (int r = 0; r <= last; ++r) {
        const CChartArea* upper = chartCell(r);
        const CChartArea* lower = chartCell(r + 1);
        if (!upper || !lower) continue;
        const int bottom = upper->rect.bottom;
        if (y < bottom - 4 || y >= bottom + 4) continue;
        if (upper->height() > kMinRowHeight) return r;
        if (maximised >= 0 ? height() - upper->height() >= (n - 1) * kMinRowHeight : lower->height() > kMinRowHeight)
            return r;
        return -1;
    }
    return -1;
}

// Remembers where the edges were at the press. dragTo measures from there and not from the
// previous move, so limits hit on the way do not add up to an offset between pointer and edge.
CChartArea* CTableLayout::onMouseDown(int, int y) {
    dragRow = separatorAt(y);
    if (dragRow < 0) return nullptr;
    dragStartY = y;
    dragStartUpperBottom = chartCell(dragRow)->rect.bottom;
    dragStartLowerTop = chartCell(dragRow + 1)->rect.top;
    ::SetCursor(sizingCursor);
    return this;
}

// Moves the edge between dragRow and the row below to follow the pointer, then rewrites the
// weights, without which the next measure would undo the move.
void CTableLayout::dragTo(int y) {
    CChartArea* upper = chartCell(dragRow);
    CChartArea* lower = chartCell(dragRow + 1);
    // The row can have been removed since the button went down; the drag then ends.
    if (!upper || !lower) {
        dragRow = -1;
        return;
    }
    int d = y - dragStartY;
    if (d == 0) return;
    // Keeps the upper row at its minimum. If that were 40, with the row's top at 0 and its edge at
    // 300, a pull of -280 would be cut to -260 and leave the edge at 40.
    if (dragStartUpperBottom + d - upper->rect.top < kMinRowHeight) d = upper->rect.top - dragStartUpperBottom + kMinRowHeight;
    const int n = rowCount();
    // Without a maximised row only the two neighbours trade height. With one, row 0 is traded
    // against all lower rows together, since the hidden ones have no height of their own to
    // change.
    if (maximisedRow() < 0) {
        // The lower row's limit wins when both cannot be kept.
        if (lower->rect.bottom - (dragStartLowerTop + d) < kMinRowHeight)
            d = lower->rect.bottom - dragStartLowerTop - kMinRowHeight;
        if (lower->rect.top != dragStartLowerTop + d) lower->changed = true;
        lower->rect.top = dragStartLowerTop + d;
        if (upper->rect.bottom != dragStartUpperBottom + d) upper->changed = true;
        upper->rect.bottom = dragStartUpperBottom + d;
        // From now on the rows keep their pixel heights as weights.
        for (int r = 0; r < n; ++r)
            if (const CChartArea* cell = chartCell(r)) weights[r] = cell->height();
    } else {
        if (upper->rect.bottom != dragStartUpperBottom + d) upper->changed = true;
        upper->rect.bottom = dragStartUpperBottom + d;
        const double rest = height() - upper->height();
        double sum = 0;
        for (int r = 1; r < n; ++r) sum += weights[r];
        // The lower rows share the new rest in their old ratio, so restoring a maximised row
        // brings back their proportions. With height 900, row 0 at 400 and two rows of weight 2,
        // each gets 250 and row 0 gets 400. If the rest cannot hold every row's minimum, the
        // weights stay, and the next measure returns to the former split.
        if (rest >= (n - 1) * kMinRowHeight && sum > 0) {
            double scaled = 0;
            for (int r = 1; r < n; ++r) {
                weights[r] *= rest / sum;
                scaled += weights[r];
            }
            weights[0] = height() - scaled;
        }
    }
    changed = true;
}

// A running drag claims every move, wherever the pointer is. Otherwise the table claims only a
// pointer over a separator that can be dragged.
CChartArea* CTableLayout::onMouseMove(int, int y) {
    if (dragRow >= 0) {
        dragTo(y);
        ::SetCursor(sizingCursor);
        return this;
    }
    if (separatorAt(y) < 0) return nullptr;
    ::SetCursor(sizingCursor);
    return this;
}

int CTableLayout::onMouseUp(int, int y) {
    if (dragRow >= 0) {
        const CChartArea* upper = chartCell(dragRow);
        // The edge may have stopped at a limit while the pointer went on, so the sizing cursor is
        // kept only if the pointer is still on the edge.
        if (upper && y >= upper->rect.bottom - 4 && y < upper->rect.bottom + 4) ::SetCursor(sizingCursor);
        dragRow = -1;
    }
    return 1;
}

// Leaving the table ends a drag at the position reached so far; nothing is rolled back.
void CTableLayout::onMouseLeave(int x, int y) {
    dragRow = -1;
    CChartAreaGroup::onMouseLeave(x, y);
}

// Hover belongs to a whole row: either cell of the pair may be passed, both are marked, and the
// cells of other rows are cleared. hoveredChild then holds the row's chart cell even if the axis
// cell was passed. Null or an area that is not a child clears everything and answers null.
CChartArea* CTableLayout::setHovered(CChartArea* area) {
    int row = -1;
    for (size_t p = 0; p < children.size(); ++p)
        if (children[p] && children[p] == area) row = static_cast<int>(p / 2);
    hoveredChild = nullptr;
    for (size_t p = 0; p < children.size(); ++p) {
        CChartArea* c = children[p];
        if (!c) continue;
        if (static_cast<int>(p / 2) == row)
            c->setHovered(c);
        else
            c->setHovered(nullptr);
    }
    if (row < 0) return nullptr;
    hoveredChild = chartCell(row);
    return this;
}

// Selects by row in the same way as setHovered, but keeps its own pointer, so hovering does not
// disturb the selection.
CChartArea* CTableLayout::setSelected(CChartArea* area) {
    int row = -1;
    for (size_t p = 0; p < children.size(); ++p)
        if (children[p] && children[p] == area) row = static_cast<int>(p / 2);
    selectedChild = nullptr;
    for (size_t p = 0; p < children.size(); ++p) {
        CChartArea* c = children[p];
        if (!c) continue;
        if (static_cast<int>(p / 2) == row)
            c->setSelected(c);
        else
            c->setSelected(nullptr);
    }
    if (row < 0) return nullptr;
    selectedChild = chartCell(row);
    return this;
}

void CTableLayout::drawDecorations(Gdiplus::Graphics* g) {
    CTheme* theme = CChartManager::getInstance()->getTheme(getPrefix(0));
    if (children.empty() || !theme || !g || !children[0]) return;
    Gdiplus::Pen& pen = pooledPen(0);
    pen.SetColor(Gdiplus::Color(theme->getColor(15)));
    pen.SetWidth(1.0f);
    const int x = children[0]->rect.right;
    PaintDamage* damage = currentPaintDamage();
    // The line includes its end point, hence the extra pixel at the bottom and to the right.
    if (damage) damage->add(x, rect.top, x + 1, rect.bottom + 1);
    g->DrawLine(&pen, x, rect.top, x, rect.bottom);
    std::vector<Gdiplus::Rect>& bands = pooledRects(0).rects;
    // The pooled buffer still holds the rectangles of its last user; clearing it keeps the storage
    // for reuse.
    bands.clear();
    // The last row gets no line beneath it: six children are three rows and give two lines, for p
    // = 0 and p = 2.
    for (size_t p = 0; p + 2 < children.size(); p += 2)
        if (children[p]) bands.emplace_back(rect.left, children[p]->rect.bottom, rect.right - rect.left, 1);
    if (bands.empty()) return;
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme->getColor(16)));
    if (damage)
        for (const Gdiplus::Rect& b : bands) damage->add(b.X, b.Y, b.X + b.Width, b.Y + b.Height);
    g->FillRectangles(&brush, bands.data(), static_cast<Gdiplus::INT>(bands.size()));
}

// Without a host window or a factory there is no indicator, so each use of loadingIcon tests it
// first.
CDataViewArea::CDataViewArea(const std::string& n) : CChartArea(n) {
    CChartManager* m = CChartManager::getInstance();
    hostWindow = m->getHostWindow(getPrefix(0));
    const ChartWindowFactories::LoadingIndicatorFactory& make = m->windowFactories().loadingIndicator;
    if (hostWindow && make) loadingIcon = make(hostWindow);
}

CDataViewArea::~CDataViewArea() = default;

bool CDataViewArea::layout(int left, int top, int right, int bottom, bool force) {
    // The animation says the pane waits for its data: it runs while the pane holds none,
    // whichever way the data came, unless none can come for now (its loads keep failing, its
    // site's link does not open): then the pane says so, and waits again once the feed is back.
    CDataSource* source = levels() >= 2 ? CChartManager::getInstance()->getDataSource(getPrefix(1)) : nullptr;
    const bool empty = source && source->getSize() < 1;
    // Kept for drawNotice, which relies on this layout having run. A missing source counts as not
    // empty, so it brings neither the animation nor the notice.
    cannotLoad_ = empty && source->isFeedFailing();
    const bool waiting = empty && !cannotLoad_;
    if (loadingIcon) {
        const int w = right - left, h = bottom - top;
        const HWND host = hostWindow ? hostWindow->GetHWND() : nullptr;
        const int size = LoadingIndicator::kSize;
        if (loadingEnabled && waiting && host && ::IsWindowVisible(host) && w >= size && h >= size) {
            // Centres the indicator in the pane and converts the corner to screen coordinates, so
            // it also has to move when the host window moves and the pane does not.
            POINT corner{left + w / 2 - size / 2, top + h / 2 - size / 2};
            ::ClientToScreen(host, &corner);
            if (!loadingIcon->isRunning()) {
                loadingIcon->start();
                // An impossible place makes the comparison below fail, so a restarted indicator is
                // positioned even at its former corner.
                placedAt = POINT{std::numeric_limits<int>::min(), 0};
            }
            // Moved only when its place changed: every paint lays the areas out again.
            if (corner.x != placedAt.x || corner.y != placedAt.y) {
                loadingIcon->moveTo(corner.x, corner.y);
                placedAt = corner;
            }
        } else if (loadingIcon->isRunning()) {
            loadingIcon->stop();
        }
    }
    return CChartArea::layout(left, top, right, bottom, force);
}

void CDataViewArea::drawNotice(Gdiplus::Graphics* g) {
    if (!cannotLoad_ || !g || width() <= 0 || height() <= 0) return;
    Gdiplus::Font* font = getChartFont();
    CTheme* theme = CChartManager::getInstance()->getTheme(getPrefix(0));
    if (!font) return;
    // The text is centred and its extent is not measured, so the whole pane is reported as
    // painted.
    if (PaintDamage* damage = currentPaintDamage()) damage->add(rect.left, rect.top, rect.right, rect.bottom);
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme ? theme->getColor(36) : 0xFFC0C0C0));
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                             static_cast<Gdiplus::REAL>(width()), static_cast<Gdiplus::REAL>(height()));
    g->DrawString(kCannotLoadText, static_cast<Gdiplus::INT>(std::wcslen(kCannotLoadText)), font, box,
                  chartFormat(1, 1), &brush);
}

// Switching off stops a running animation at once; switching on takes effect at the next layout,
// which also checks whether the pane is waiting.
void CDataViewArea::setLoading(bool enabled) {
    loadingEnabled = enabled;
    if (!enabled && loadingIcon && loadingIcon->isRunning()) loadingIcon->stop();
}

CToolBarArea::CToolBarArea(const std::string& n) : CChartArea(n) {
    CChartManager* m = CChartManager::getInstance();
    CWindowWnd* host = m->getHostWindow(getPrefix(0));
    const ChartWindowFactories::PeriodBarFactory& make = m->windowFactories().periodBar;
    // The bar needs the second level of the area's name, so an area with a shorter name gets none.
    if (host && make && levels() >= 2) periodBar = make(host, getPrefix(1));
}

CToolBarArea::~CToolBarArea() = default;

bool CToolBarArea::layout(int left, int top, int right, int bottom, bool force) {
    // The bar takes a position and a size, not edges, and follows on every layout, whether or not
    // anything changed.
    if (periodBar) periodBar->place(left, top, right - left, bottom - top);
    return CChartArea::layout(left, top, right, bottom, force);
}

}  // namespace Chart
}  // namespace Velmor
