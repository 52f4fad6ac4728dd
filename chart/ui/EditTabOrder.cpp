#include "chart/ui/EditTabOrder.h"

#include <algorithm>
#include <vector>

namespace EditTabOrder {

namespace {

struct Walk {
    std::vector<CControlUI*> controls;
};

CControlUI* CALLBACK collect(CControlUI* control, LPVOID data) {
    static_cast<Walk*>(data)->controls.push_back(control);
    return nullptr;
}

bool typedInto(CControlUI* control) {
    auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit"));
    return edit && !edit->IsReadOnly();
}

bool keyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// What the held Tab key itself produces: its repeats (and any other press of it, with Ctrl or
// Alt too) and the tab character its press types.
bool producedByTab(UINT uMsg, WPARAM wParam) {
    switch (uMsg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return wParam == VK_TAB;
        case WM_CHAR:
        case WM_SYSCHAR:
            return wParam == L'\t';
        default:
            return false;
    }
}

}  // namespace

bool moveFocus(CPaintManagerUI& manager, bool forward, const std::vector<CControlUI*>& alsoStops) {
    CControlUI* root = manager.GetRoot();
    if (!root) return false;
    // Every shown and enabled control in layout order (a hidden or disabled container hides
    // what it holds); the focused one keeps its place in it even when it is not a field.
    Walk walk;
    root->FindControl(collect, &walk, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    std::vector<CControlUI*>& all = walk.controls;
    if (std::none_of(all.begin(), all.end(), typedInto)) return false;
    const long n = static_cast<long>(all.size());
    const auto at = std::find(all.begin(), all.end(), manager.GetFocus());
    long i = at == all.end() ? (forward ? -1 : n) : static_cast<long>(at - all.begin());
    for (long step = 0; step < n; ++step) {
        i = ((forward ? i + 1 : i - 1) % n + n) % n;
        const bool field = typedInto(all[i]);
        if (!field && std::find(alsoStops.begin(), alsoStops.end(), all[i]) == alsoStops.end()) continue;
        manager.SetFocus(all[i]);
        if (manager.GetFocus() != all[i]) return false;
        // Also when the Tab came back to the field it left (the window's only one).
        if (field) static_cast<CEditUI*>(all[i]->GetInterface(L"Edit"))->SetSelAll();
        return true;
    }
    return false;
}

bool isTabPress(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return uMsg == WM_KEYDOWN && wParam == VK_TAB && !(lParam & (1L << 30)) && !keyDown(VK_CONTROL) &&
           !keyDown(VK_MENU);
}

bool takesMessage(CPaintManagerUI& manager, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (isTabPress(uMsg, wParam, lParam)) {
        moveFocus(manager, !keyDown(VK_SHIFT));
        result = 0;
        return true;
    }
    // A quick typist's next key goes down before Tab comes up: it belongs to the field the Tab
    // reached, so only what Tab produces itself is dropped while it is held.
    if (keyDown(VK_TAB) && producedByTab(uMsg, wParam)) {
        result = 1;
        return true;
    }
    return false;
}

}  // namespace EditTabOrder
