#include "ui/spot/CBorrowToolTipWnd.h"

namespace {

CBorrowToolTipWnd* g_borrowToolTip = nullptr;

}  // namespace

CBorrowToolTipWnd* CBorrowToolTipWnd::instance() { return g_borrowToolTip; }

CBorrowToolTipWnd::CBorrowToolTipWnd(HWND owner) {
    g_borrowToolTip = this;
    Create(owner, L"CBorrowToolTipWnd", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 60);
    ShowWindow(false, false);
}

CBorrowToolTipWnd::~CBorrowToolTipWnd() {
    if (g_borrowToolTip == this) g_borrowToolTip = nullptr;
}

void CBorrowToolTipWnd::InitWindow() {
    tipInfo = m_PaintManager.FindControl(L"tip_info");
    tipMore = m_PaintManager.FindControl(L"tip_info_more");
    setText(text);
}

void CBorrowToolTipWnd::setText(const std::wstring& t) {
    text = t;
    // Labels draw one line: the text goes on two, after its comma or before its "=" or ">".
    size_t cut = text.find(L'，');
    if (cut != std::wstring::npos) ++cut;
    else cut = text.find_last_of(L"=>");
    if (cut == std::wstring::npos) cut = text.size();
    if (tipInfo) tipInfo->SetText(text.substr(0, cut).c_str());
    if (tipMore) tipMore->SetText(text.substr(cut).c_str());
}

void CBorrowToolTipWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER && msg.pSender && std::wstring(msg.pSender->GetName()) == L"shield") hide();
}

LRESULT CBorrowToolTipWnd::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) {
    if (uMsg == WM_MOUSELEAVE) hide();
    return 0;
}

LRESULT CBorrowToolTipWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    hide();
    bHandled = TRUE;
    return 0;
}
