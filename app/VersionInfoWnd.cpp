/*
 * Keeps one window behind a file-level pointer: open() fills it on first use and reuses it
 * afterwards, and the destructor empties it so that a later open() can build a new window.
 */
#include "app/VersionInfoWnd.h"

#include "app/Version.h"
#include "core/StringUtil.h"

namespace {

VersionInfoWnd* g_versionInfo = nullptr;

}  // namespace

VersionInfoWnd* VersionInfoWnd::open(HWND owner) {
    if (!g_versionInfo) {
        auto* wnd = new VersionInfoWnd;
        // The pointer is set only after Create succeeds, so a failed open leaves it null and the
        // next call tries again.
        if (!wnd->Create(owner, L"VersionInfoWnd", 0x96C80000, 0, 0, 0, 0, 0)) {
            delete wnd;
            return nullptr;
        }
        g_versionInfo = wnd;
    }
    g_versionInfo->ShowWindow(true, true);
    g_versionInfo->CenterWindow();
    return g_versionInfo;
}

VersionInfoWnd* VersionInfoWnd::current() { return g_versionInfo; }

VersionInfoWnd::~VersionInfoWnd() {
    if (g_versionInfo == this) g_versionInfo = nullptr;
}

std::wstring VersionInfoWnd::getVersionText() const { return version ? version->GetText() : std::wstring(); }

void VersionInfoWnd::InitWindow() {
    version = m_PaintManager.FindControl(L"version");
    closeButton = m_PaintManager.FindControl(L"close_btn");
    if (version) version->SetText(Velmor::Util::ansiToWide(std::string("Version ") + kVelmorVersion).c_str());
}

void VersionInfoWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender == closeButton) {
        // Hiding leaves the pointer set, and the click is not passed on to the base class.
        ShowWindow(false, false);
        return;
    }
    OWindowImplBase::Notify(msg);
}
