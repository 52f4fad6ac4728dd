/*
 * Finds a corner for a new window by gathering the screen rectangles of visible controls and
 * testing a small grid of candidate corners against them. controlsOf walks the window tree and,
 * within each window, the control tree. placeFor is plain arithmetic on the rectangles it is
 * handed, which must be in screen coordinates like the work area.
 */
#include "app/OrderWindowPlacement.h"

#include <algorithm>

namespace {

bool isControlATraderUses(CControlUI* c) {
    // A disabled button still holds its place; a list is one control, rows and all.
    return c->GetControlFlags() != 0 || c->GetInterface(L"Button") != nullptr;
}

// Each branch ends at the first control that counts, so the children of a button or list add no
// rectangles of their own.
void collectControls(CControlUI* c, HWND window, std::vector<RECT>& out) {
    if (!c || !c->IsVisible()) return;
    if (isControlATraderUses(c)) {
        const RECT& pos = c->GetPos();
        if (pos.right <= pos.left || pos.bottom <= pos.top) return;
        POINT corners[2] = {{pos.left, pos.top}, {pos.right, pos.bottom}};
        ::ClientToScreen(window, &corners[0]);
        ::ClientToScreen(window, &corners[1]);
        out.push_back(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
        return;
    }
    if (auto* container = static_cast<CContainerUI*>(c->GetInterface(L"Container")))
        for (int i = 0; i < container->GetCount(); ++i) collectControls(container->GetItemAt(i), window, out);
}

void collectWindowControls(HWND h, std::vector<RECT>& out) {
    if (!::IsWindowVisible(h)) return;
    if (CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h)) {
        // As the next paint will lay it out: a pane shown a moment ago has not painted yet.
        pm->UpdateLayout();
        collectControls(pm->GetRoot(), h, out);
    }
    for (HWND child = ::GetWindow(h, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        collectWindowControls(child, out);
}

// Spans 0 to 100 and 80 to 200 across, 0 to 40 and 30 to 90 down, overlap by 20 x 10 = 200.
// Rectangles that only touch give 0.
long long overlapArea(const RECT& a, const RECT& b) {
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::vector<RECT> OrderWindowPlacement::controlsOf(HWND top) {
    std::vector<RECT> out;
    if (top && ::IsWindow(top)) collectWindowControls(top, out);
    return out;
}

POINT OrderWindowPlacement::placeFor(SIZE size, const RECT& work, const std::vector<RECT>& taken) {
    // With work 1000 x 800 at the origin and one control 300 x 50 in its corner, xs is {0, 300}
    // and ys {0, 50}. A 400 x 200 window covers 15000 at (0, 0) and nothing at (0, 50), which is
    // returned.
    std::vector<LONG> xs{work.left}, ys{work.top};
    for (const RECT& r : taken) {
        xs.push_back(r.right);
        ys.push_back(r.bottom);
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    POINT best{work.left, work.top};
    // -1 means that no candidate has fitted yet.
    long long least = -1;
    for (LONG x : xs) {
        if (x < work.left || x + size.cx > work.right) continue;
        for (LONG y : ys) {
            if (y < work.top || y + size.cy > work.bottom) continue;
            const RECT at{x, y, x + size.cx, y + size.cy};
            long long covered = 0;
            for (const RECT& r : taken) covered += overlapArea(at, r);
            // Strictly less, so the earlier of two equal places wins.
            if (least < 0 || covered < least) {
                least = covered;
                best = POINT{x, y};
                if (covered == 0) return best;
            }
        }
    }
    return best;
}
