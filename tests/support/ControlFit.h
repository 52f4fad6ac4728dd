#pragma once
// Whether a window's controls show whole: for the tests that make the main window as small as
// it goes and look for a control its bars have lost, and for the message lines of the forms,
// whose messages must be read whole.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dui/UIlib.h"
#include "platform/win32/WindowHost.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Testing {

inline std::wstring windowClassName(HWND h) {
    wchar_t name[64] = {};
    ::GetClassNameW(h, name, 63);
    return name;
}

inline RECT screenRect(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

// The visible windows of a class under `top`, at any depth.
inline std::vector<HWND> shownWindows(HWND top, const wchar_t* windowClass) {
    std::vector<HWND> out, todo{top};
    while (!todo.empty()) {
        const HWND h = todo.back();
        todo.pop_back();
        for (HWND child : Platform::childWindows(h)) {
            if (!::IsWindowVisible(child)) continue;
            if (windowClassName(child) == windowClass) out.push_back(child);
            todo.push_back(child);
        }
    }
    return out;
}

// Every visible control of window h that is cut: narrower than its fixed width, or reaching
// out of the box that holds it (where it would be drawn over the controls after that box), of
// the window (past its right edge or under its bottom) or of the main window `frameWindow`.
// Named by name, else by text.
inline std::vector<std::wstring> cutControls(HWND h, HWND frameWindow) {
    std::vector<std::wstring> cut;
    CPaintManagerUI* pm = CPaintManagerUI::FromWindow(h);
    if (!pm || !pm->GetRoot()) return {L"<no controls>"};
    const RECT window = screenRect(h), frame = screenRect(frameWindow);
    std::vector<CControlUI*> todo{pm->GetRoot()};
    while (!todo.empty()) {
        CControlUI* c = todo.back();
        todo.pop_back();
        if (!c->IsVisible()) continue;
        const RECT r = c->GetPos();
        const bool named = !c->GetName().empty() || !c->GetText().empty();
        const bool whole = c->GetFixedWidth() <= 0 || r.right - r.left >= c->GetFixedWidth();
        const bool inBox = !c->GetParent() || r.right <= c->GetParent()->GetPos().right;
        const bool inside = inBox && r.right <= window.right - window.left && r.bottom <= window.bottom - window.top &&
                            window.left + r.right <= frame.right && window.top + r.bottom <= frame.bottom;
        if (named && (!whole || !inside)) cut.push_back(c->GetName().empty() ? c->GetText() : c->GetName());
        if (auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container")))
            for (int i = 0; i < box->GetCount(); ++i) todo.push_back(box->GetItemAt(i));
    }
    return cut;
}

// How many pixels of a label's text find no room on its line (inside its text padding, in its
// own font): 0 when the whole text shows, -1 for a control that is no label on a window.
inline int textCutBy(CControlUI* control) {
    auto* label = dynamic_cast<CLabelUI*>(control);
    if (!label || !label->GetManager()) return -1;
    const RECT& r = label->GetPos();
    const RECT pad = label->GetTextPadding();
    const int room = (r.right - r.left) - pad.left - pad.right;
    const SIZE text = CRenderEngine::GetTextSize(label->GetManager(), label->GetText().c_str(), label->GetFont());
    return std::max(0, static_cast<int>(text.cx) - room);
}

}  // namespace Testing
}  // namespace Velmor
