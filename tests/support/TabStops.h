#pragma once
// Tab and Shift+Tab as a user presses them on the headless display, and what a window offers
// to type into as the user sees it: its shown, enabled and writable edits ordered by where
// they stand on the screen (top to bottom, then left to right). Header only: each suite that
// includes it links the window library and the display already.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"

namespace Velmor {
namespace Testing {

inline std::wstring focusedName(CPaintManagerUI& pm) {
    CControlUI* f = pm.GetFocus();
    return f ? std::wstring(f->GetName().c_str()) : std::wstring(L"(none)");
}

// The names of the fields a user can type into, in reading order on the screen.
inline std::vector<std::wstring> fieldsOnScreen(CPaintManagerUI& pm) {
    struct Found {
        std::vector<CControlUI*> edits;
    } found;
    if (!pm.GetRoot()) return {};
    pm.GetRoot()->FindControl(
        [](CControlUI* c, LPVOID data) -> CControlUI* {
            auto* e = static_cast<CEditUI*>(c->GetInterface(L"Edit"));
            const RECT& r = c->GetPos();
            if (e && !e->IsReadOnly() && r.right > r.left && r.bottom > r.top)
                static_cast<Found*>(data)->edits.push_back(c);
            return nullptr;
        },
        &found, UIFIND_VISIBLE | UIFIND_ENABLED);
    std::stable_sort(found.edits.begin(), found.edits.end(), [](CControlUI* a, CControlUI* b) {
        const RECT &ra = a->GetPos(), &rb = b->GetPos();
        // Fields on one row overlap vertically: then the left one comes first.
        const bool sameRow = ra.top < rb.bottom && rb.top < ra.bottom;
        return sameRow ? ra.left < rb.left : ra.top < rb.top;
    });
    std::vector<std::wstring> names;
    for (CControlUI* c : found.edits) names.push_back(c->GetName().c_str());
    return names;
}

// Presses Tab (Shift+Tab when backwards) `count` times through the display's key input,
// the loop run after each; the names of the controls focused after each press.
inline std::vector<std::wstring> pressTab(CPaintManagerUI& pm, size_t count, bool backwards = false) {
    std::vector<std::wstring> seen;
    for (size_t i = 0; i < count; ++i) {
        Platform::Headless::pressKey(VK_TAB, backwards ? Platform::Headless::Shift : Platform::Headless::None);
        Platform::TestLoop::runUntilIdle();
        seen.push_back(focusedName(pm));
    }
    return seen;
}

// Presses Tab until the named field has the focus, at most `limit` times; false when it never
// did.
inline bool tabTo(CPaintManagerUI& pm, const std::wstring& name, int limit = 12) {
    for (int i = 0; i < limit && focusedName(pm) != name; ++i) pressTab(pm, 1);
    return focusedName(pm) == name;
}

// The names rotated so that `first` leads (the order a walk from that field meets them in).
inline std::vector<std::wstring> startingAt(std::vector<std::wstring> names, const std::wstring& first) {
    auto at = std::find(names.begin(), names.end(), first);
    if (at != names.end()) std::rotate(names.begin(), at, names.end());
    return names;
}

}  // namespace Testing
}  // namespace Velmor
