#include "app/controls/OWindowImplBase.h"

#include "app/Application.h"
#include "app/controls/CustomControls.h"
#include "chart/ui/EditTabOrder.h"
#include "core/SystemInfo.h"

namespace {

const UINT kTaskbarMenuMessage = 0x0313;

bool keyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool isKeyDownMessage(UINT uMsg) { return uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN; }

// Shift, Ctrl and Alt pressed on their own: the first key of every combination, a window
// manager's Alt+Tab and desktop switch too, none of which the window itself gets.
bool isModifierKey(WPARAM vk) { return vk == VK_MENU || vk == VK_CONTROL || vk == VK_SHIFT; }

}  // namespace

OWindowImplBase::OWindowImplBase() = default;
OWindowImplBase::~OWindowImplBase() = default;

LRESULT OWindowImplBase::postShowModal() {
    handler.post([this] { ShowModal(); });
    return 0;
}

CControlUI* OWindowImplBase::CreateControl(LPCTSTR pstrClass) { return createCustomControl(pstrClass); }

// An Alt combination the window gets (Alt+1, Alt+F10) takes the keyboard off an edit, so the
// key is not typed into it. A modifier's own press takes nothing: the field keeps the
// keyboard through Alt+Tab away and back.
LRESULT OWindowImplBase::TranslateAccelerator(MSG* pMsg) {
    if (pMsg && isKeyDownMessage(pMsg->message) && pMsg->wParam != VK_F4 && !isModifierKey(pMsg->wParam) &&
        keyDown(VK_MENU)) {
        CControlUI* focused = m_PaintManager.GetFocus();
        if (focused && std::wstring(focused->GetClass()) == L"EditUI") m_PaintManager.SetFocus(nullptr);
    }
    return 1;
}

LRESULT OWindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == kTaskbarMenuMessage) {
        const int os = Velmor::Util::getOsVersionCode();
        if (os == 1 || os == 2) return 1;
    }
    if (uMsg == WM_SIZE && !created) return 1;
    // Tab's own press moves between the fields (Shift+Tab back); its repeats do nothing.
    LRESULT tabResult = 0;
    if (EditTabOrder::takesMessage(m_PaintManager, uMsg, wParam, lParam, tabResult)) return tabResult;
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) return 1;
    if (isKeyDownMessage(uMsg) && wParam == VK_F4 && keyDown(VK_MENU)) {
        OWindowImplBase* frame = Application::getInstance()->getMainFrame();
        if (frame && ::IsWindow(frame->GetHWND()) && ::IsWindowEnabled(frame->GetHWND())) {
            frame->Close(IDOK);
            return 1;
        }
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT OWindowImplBase::ResponseDefaultKeyEvent(WPARAM) { return 0; }

LRESULT OWindowImplBase::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    created = true;
    m_PaintManager.AddTranslateAccelerator(this);
    return result;
}

LRESULT OWindowImplBase::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (::IsZoomed(m_hWnd)) handler.post([this] { fitToWorkArea(); });
    return WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void OWindowImplBase::fitToWorkArea() {
    RECT rc;
    if (!::GetWindowRect(m_hWnd, &rc)) return;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& work = info.rcWork;
    if (rc.right == work.right && rc.bottom == work.bottom) return;
    ::MoveWindow(m_hWnd, rc.left, rc.top, work.right - rc.left, work.bottom - rc.top, TRUE);
}

void OWindowImplBase::OnFinalMessage(HWND hWnd) {
    handler.removeCallbacks();
    m_PaintManager.RemoveTranslateAccelerator(this);
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
