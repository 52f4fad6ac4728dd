#include "ui/spot/UIAccountBar.h"

#include <algorithm>

#include "app/login/CLoginWnd.h"
#include "app/login/UILoginedAccountList.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "ui/spot/ControlWidth.h"
#include "ui/spot/UISpotAccountBar.h"

using namespace Velmor;

UIAccountBar::UIAccountBar(const std::string& name, FuturesBarFactory futuresBar)
    : NData::FrameNamedObject(name),
      futuresBar(std::move(futuresBar)),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
    coinCallback = [this](NData::Frame&) { onCoinChanged(); };
}

UIAccountBar::~UIAccountBar() {
    frame->coinChanged.remove(&coinCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void UIAccountBar::InitWindow() {
    accountButton = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"account"));
    if (accountButton) widestName = accountButton->GetFixedWidth();
    addAccountButton = m_PaintManager.FindControl(L"add_account");
    hostLayout = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"edit_account_layout"));
    firstLine = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"first_line"));
    secondLine = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"second_line"));
    hostedBar = nullptr;
}

LRESULT UIAccountBar::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    currentAccount.reset();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (!wParam) {
        accounts->currentChanged.remove(&accountCallback);
        frame->coinChanged.remove(&coinCallback);
        // Laid out again when shown: the strip it then gets says how high it is.
        dropHostedBar();
        return 0;
    }
    if (accounts->getCurrentIndex() >= 0) currentAccount = accounts->getCurrent();
    // No account: the name of one that went while the bar was hidden does not stay.
    else showAccountName(L"");
    accounts->currentChanged.add(&accountCallback);
    frame->coinChanged.add(&coinCallback);
    refresh();
    return 0;
}

void UIAccountBar::refresh() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) return;
    currentAccount = accounts->getCurrent();
    showAccountName(currentAccount->displayName);
    rebuildHostedBar();
    if (hostedBar) hostedBar->refresh();
}

void UIAccountBar::showAccountName(const std::wstring& name) {
    if (!accountButton) return;
    accountButton->SetText(name.c_str());
    // As wide as the name, up to the layout's width (a longer one ends in an ellipsis): the
    // room a short name leaves goes to the balance strip.
    int width = widestName;
    if (!name.empty() && width > 0) {
        const RECT pad = accountButton->GetTextPadding();
        const SIZE text = CRenderEngine::GetTextSize(&m_PaintManager, name.c_str(), accountButton->GetFont());
        width = std::min<int>(width, text.cx + pad.left + pad.right + kNameSlack);
    }
    if (width > 0 && width != accountButton->GetFixedWidth()) accountButton->SetFixedWidth(width);
}

void UIAccountBar::rebuildHostedBar() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (frame->getCoinKey().empty() || accounts->getCurrentIndex() < 0 || !hostLayout) return;
    auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return;
    auto account = accounts->getCurrent();
    dropHostedBar();
    UIAccountContainer* bar = nullptr;
    // Futures figures only for the "com" site: a "cn" account sees its spot balances.
    if (coin->kind == NData::COIN_FUTURES && account->getFirstNamePart() == "com" && futuresBar)
        bar = futuresBar(this, &m_PaintManager);
    if (!bar) bar = new UISpotAccountBar(this, &m_PaintManager);
    bar->onNeedsLayout = [this] { arrangeAgain(); };
    hostedBar = bar;
    hostLayout->Add(bar);
    arrangeAgain();
}

void UIAccountBar::dropHostedBar() {
    // The strip takes back what it put on the second line, and goes with it.
    if (hostedBar) hostedBar->fitInto(0, nullptr);
    if (hostLayout) hostLayout->RemoveAll();
    hostedBar = nullptr;
}

int UIAccountBar::arrange(int width) {
    arrangedWidth = width;
    bool twoLines = false;
    if (hostedBar && firstLine && hostLayout) {
        // The strip gets what the first line leaves beside the account's name and buttons.
        const int room = width - (neededWidth(firstLine) - neededWidth(hostLayout));
        twoLines = hostedBar->fitInto(room, secondLine);
    }
    if (secondLine) secondLine->SetVisible(twoLines && secondLine->GetCount() > 0);
    arrangedHeight = secondLine && secondLine->IsVisible() ? kLineHeight + kSecondLineHeight : kLineHeight;
    return arrangedHeight;
}

void UIAccountBar::arrangeAgain() {
    if (arrangedWidth <= 0) return;
    const int before = arrangedHeight;
    if (arrange(arrangedWidth) != before && heightChanged) heightChanged();
}

void UIAccountBar::onAccountChanged() {
    currentAccount.reset();
    if (NData::AccountList::getInstance()->getCurrentIndex() < 0) {
        // The account that was shown is gone: neither its name nor its balances stay.
        showAccountName(L"");
        dropHostedBar();
        arrangeAgain();
        return;
    }
    refresh();
}

void UIAccountBar::onCoinChanged() {
    rebuildHostedBar();
    if (currentAccount && hostedBar) hostedBar->refresh();
}

void UIAccountBar::Notify(TNotifyUI& msg) {
    if (hostedBar) hostedBar->Notify(msg);
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    if (msg.pSender == addAccountButton) openLoginWindow();
    else if (msg.pSender == accountButton) openAccountList();
}

LRESULT UIAccountBar::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    return hostedBar ? hostedBar->MessageHandler(uMsg, wParam, lParam, bHandled) : 0;
}

LRESULT UIAccountBar::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom) return HTCLIENT;
    CControlUI* control = m_PaintManager.FindControl(pt);
    if (!control) return HTCLIENT;
    const std::wstring cls = control->GetClass();
    if (cls == L"ButtonUI" || cls == L"OptionUI") return HTCLIENT;
    // Elsewhere the pointer belongs to the trade panel below (its sizing edge).
    return HTTRANSPARENT;
}

void UIAccountBar::openLoginWindow() { CLoginWnd::openModal(m_hWnd); }

void UIAccountBar::openAccountList() {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const int left = accountButton ? accountButton->GetPos().left : 0;
    UILoginedAccountList::popupAt(m_hWnd, left + window.left, window.top);
}
