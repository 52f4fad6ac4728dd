/*
 * Keeps one notice window and reuses it: showMessage creates it when g_infoShowing is null, then
 * sets text and colour, centres it and shows it. Becoming visible starts the timer, and the timer
 * or a button calls Close. Destruction clears the pointer, so the next message gets a fresh
 * window.
 */
#include "app/InfoShowingWnd.h"

#include "model/Frame.h"
#include "model/FrameManager.h"

namespace {

// Set only once Create has succeeded, so a failed attempt leaves it null and the next call tries
// again.
InfoShowingWnd* g_infoShowing = nullptr;
const DWORD kInfoColours[] = {0xFF4D9E3F, 0xFFDB5542};

// The main window, which the notice sits over; none while no main window exists.
HWND mainWindowHandle() {
    Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::peekInstance();
    if (!frames || !frames->frames.containsKey("frame0")) return nullptr;
    CWindowWnd* window = frames->getFrame("frame0")->getWindow();
    return window ? window->GetHWND() : nullptr;
}

}  // namespace

InfoShowingWnd* InfoShowingWnd::showMessage(int height, const std::wstring& message, int colourIndex) {
    if (!g_infoShowing) {
        auto* wnd = new InfoShowingWnd;
        // The mask takes WS_VISIBLE out of the style, leaving 0x86C80000, so the window stays
        // hidden until its text, colour and position are set.
        if (!wnd->Create(mainWindowHandle(), L"InfoShowingWnd", 0x96C80000 & ~WS_VISIBLE, WS_EX_TOOLWINDOW, 2, 20,
                         kWidth, height)) {
            delete wnd;
            return nullptr;
        }
        g_infoShowing = wnd;
    }
    if (CLabelUI* info = g_infoShowing->info) {
        // Any index other than kGreen picks the second colour, so no value can read past the
        // array.
        info->SetTextColor(kInfoColours[colourIndex == kGreen ? 0 : 1]);
        info->SetText(message.c_str());
    }
    g_infoShowing->CenterWindow();
    g_infoShowing->ShowWindow(true, true);
    return g_infoShowing;
}

InfoShowingWnd* InfoShowingWnd::current() { return g_infoShowing; }

InfoShowingWnd::~InfoShowingWnd() {
    // The pending call captures this, so it must be cancelled before the object is gone.
    handler.removeCallbacks();
    if (g_infoShowing == this) g_infoShowing = nullptr;
}

std::wstring InfoShowingWnd::getMessage() const { return info ? info->GetText() : std::wstring(); }
DWORD InfoShowingWnd::getMessageColour() const { return info ? info->GetTextColor() : 0; }

void InfoShowingWnd::InitWindow() {
    closeButton = m_PaintManager.FindControl(L"closebtn");
    okButton = m_PaintManager.FindControl(L"ok");
    info = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"info"));
}

LRESULT InfoShowingWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // wParam is zero when the window is being hidden, which must not start the timer.
    if (uMsg == WM_SHOWWINDOW && wParam) handler.postDelayed([this] { Close(IDOK); }, kAutoCloseMs);
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT InfoShowingWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // The message ends here without reaching the base class.
    bHandled = TRUE;
    return 0;
}

void InfoShowingWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && (msg.pSender == closeButton || msg.pSender == okButton)) {
        Close(IDOK);
        return;
    }
    OWindowImplBase::Notify(msg);
}
