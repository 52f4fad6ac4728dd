/*
 * Keeps one process-wide list of popup windows, each with the callback that closes it, and decides
 * from the messages passed to translate which of them must close. Opening a popup and pressing a
 * mouse button both close every popup that a given window does not belong to, while Esc closes
 * one. Windows can vanish without leave being called, so dead handles are swept out before the
 * list is relied on.
 */
#include "platform/dui/OpenPopups.h"

#include <algorithm>
#include <vector>

#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace Dui {

namespace {

struct Entry {
    HWND popup;
    OpenPopups::Dismiss dismiss;
};

struct Registry {
    std::vector<Entry> open;  // newest last
    // An Esc went to a popup: its repeats and its key-up go there too.
    bool escapeTaken = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

void forgetGone() {
    auto& open = registry().open;
    open.erase(std::remove_if(open.begin(), open.end(), [](const Entry& e) { return !::IsWindow(e.popup); }),
               open.end());
}

// Whether the window's top-level window is the popup or owned by it.
bool within(HWND window, HWND popup) {
    // Climbs from the top-level window through its owners, so a popup opened from another popup
    // counts as inside it.
    for (HWND h = ::GetAncestor(window, GA_ROOT); h; h = ::GetWindow(h, GW_OWNER))
        if (h == popup) return true;
    return false;
}

void dismiss(HWND popup) {
    auto& open = registry().open;
    auto it = std::find_if(open.begin(), open.end(), [popup](const Entry& e) { return e.popup == popup; });
    if (it == open.end()) return;
    // The callback is moved out and its entry erased before it runs, because it may call leave or
    // enter and change the list, which would invalidate the iterator.
    OpenPopups::Dismiss close = std::move(it->dismiss);
    open.erase(it);
    if (close) close();
}

// Newest first; what one dismissal does (another popup leaving) cannot upset the walk.
template <class Pick>
void dismissEvery(Pick pick) {
    forgetGone();
    // Handles are collected first and looked up again one by one, so an entry that went in the
    // meantime is simply skipped.
    std::vector<HWND> picked;
    for (auto it = registry().open.rbegin(); it != registry().open.rend(); ++it)
        if (pick(it->popup)) picked.push_back(it->popup);
    for (HWND popup : picked) dismiss(popup);
}

bool isButtonDown(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

}  // namespace

void OpenPopups::enter(HWND popup, Dismiss dismiss) {
    VELMOR_DCHECK_UI_THREAD();
    if (!::IsWindow(popup)) return;
    // A popup entering twice replaces its entry and its callback, and the old callback is not run.
    leave(popup);
    dismissEvery([popup](HWND open) { return !within(popup, open); });
    registry().open.push_back(Entry{popup, std::move(dismiss)});
}

void OpenPopups::leave(HWND popup) {
    VELMOR_DCHECK_UI_THREAD();
    auto& open = registry().open;
    open.erase(std::remove_if(open.begin(), open.end(), [popup](const Entry& e) { return e.popup == popup; }),
               open.end());
}

bool OpenPopups::isOpen(HWND popup) {
    VELMOR_DCHECK_UI_THREAD();
    forgetGone();
    const auto& open = registry().open;
    return std::any_of(open.begin(), open.end(), [popup](const Entry& e) { return e.popup == popup; });
}

bool OpenPopups::translate(const MSG& msg) {
    VELMOR_DCHECK_UI_THREAD();
    Registry& r = registry();
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        // Bit 30 of a key-down is set if the key was already down, which marks an automatic
        // repeat.
        const bool repeat = (msg.lParam & (1L << 30)) != 0;
        if (r.escapeTaken && repeat) return true;
        // A fresh press starts over, even if the key-up of the last one never arrived here.
        r.escapeTaken = false;
        forgetGone();
        for (auto it = r.open.rbegin(); it != r.open.rend(); ++it) {
            if (!::IsWindowVisible(it->popup)) continue;  // one that hid itself is no longer seen
            r.escapeTaken = true;
            dismiss(it->popup);
            return true;
        }
        return false;
    }
    if (msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE && r.escapeTaken) {
        r.escapeTaken = false;
        return true;
    }
    if (isButtonDown(msg.message) && !r.open.empty())
        dismissEvery([&msg](HWND open) { return !within(msg.hwnd, open); });
    return false;
}

}  // namespace Dui
}  // namespace Velmor
