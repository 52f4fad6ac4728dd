/*
 * Shows a single banner window, reached through a file-local pointer that show() sets and the
 * destructor clears. InitWindow looks up the controls and starts the auto-close timer; each
 * WM_SHOWWINDOW that shows the window then loads the link and the picture from the settings.
 * Notify works from the link stored at that moment, so a setting changed later counts only from
 * the next showing.
 */
#include "app/ActivityWnd.h"

#include "core/StringUtil.h"
#include "platform/system/system.h"
#include "store/PropertyManager.h"

namespace {

ActivityWnd* g_activity = nullptr;

}  // namespace

ActivityWnd* ActivityWnd::show(HWND owner) {
    if (!g_activity) {
        auto* wnd = new ActivityWnd;
        if (!wnd->Create(owner, L"ActivityWnd", 0x96C80000, WS_EX_TOPMOST, 0, 0, 0, 0)) {
            delete wnd;
            return nullptr;
        }
        // Stored only once Create has succeeded, so after a failure the pointer stays null and the
        // next call tries again.
        g_activity = wnd;
    }
    g_activity->CenterWindow();
    g_activity->ShowWindow(true, true);
    return g_activity;
}

ActivityWnd* ActivityWnd::current() { return g_activity; }

void ActivityWnd::closeIfOpen() {
    if (g_activity) g_activity->Close(IDOK);
}

ActivityWnd::~ActivityWnd() {
    handler.removeCallbacks();
    // An object deleted by show() after a failed Create was never stored, hence the comparison
    // before clearing.
    if (g_activity == this) g_activity = nullptr;
}

std::wstring ActivityWnd::getImage() const { return image ? image->GetBkImage() : std::wstring(); }

void ActivityWnd::InitWindow() {
    image = m_PaintManager.FindControl(L"image");
    closeButton = m_PaintManager.FindControl(L"close_btn");
    handler.postDelayed([this] { Close(IDOK); }, kAutoCloseMs);
}

LRESULT ActivityWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam) {
        Velmor::NData::PropertyManager* settings = Velmor::NData::PropertyManager::getInstance();
        link = settings ? settings->getString("activity_url") : std::string();
        const std::string picture = settings ? settings->getString("activity_image") : std::string();
        if (image) image->SetBkImage(Velmor::Util::ansiToWide(picture).c_str());
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void ActivityWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") {
        // A click from any control but the close button counts as a click on the banner; with an
        // empty link it just closes.
        if (msg.pSender != closeButton && !link.empty())
            ::ShellExecuteW(nullptr, L"open", Velmor::Util::ansiToWide(link).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
        Close(IDOK);
        return;
    }
    OWindowImplBase::Notify(msg);
}
