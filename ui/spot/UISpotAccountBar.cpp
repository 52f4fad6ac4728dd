/*
 * Shows the current account's asset texts and opens the margin windows from its buttons. DoInit
 * builds the layout, looks up the controls, subscribes to Account2SpotAccount and asks for fresh
 * data. A replaced entry then passes through onAssetsChanged, which lets only the current
 * account's key on to refresh.
 */
#include "ui/spot/UISpotAccountBar.h"

#include <algorithm>

#include "model/AccountList.h"
#include "model/ExchangeList.h"
#include "spot/SpotAccountManager.h"
#include "ui/spot/SpotAccountBarPopups.h"
#include "ui/spot/UIAccountBar.h"

using namespace Velmor;

UISpotAccountBar::UISpotAccountBar(UIAccountBar* owner, CPaintManagerUI* paintManager)
    : UIAccountContainer(owner, paintManager), bar(owner) {
    assetsCallback = [this](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string& key) {
        onAssetsChanged(key);
    };
}

UISpotAccountBar::~UISpotAccountBar() {
    if (auto* assets = NData::Account2SpotAccount::peekInstance()) assets->replaced.remove(&assetsCallback);
}

void UISpotAccountBar::DoInit() {
    // If the layout fails, active stays false: Notify then ignores all messages and no listener is
    // registered.
    if (!buildLayout(L"spot_account_bar.xml")) return;
    active = true;
    totalAssets = FindSubControl(L"total_assets");
    netAssets = FindSubControl(L"net_assets");
    infoButton = FindSubControl(L"info_btn");
    borrowInfoButton = FindSubControl(L"borrow_info_btn");
    borrowButton = FindSubControl(L"borrow");
    // Registered before the request below, so that an answer arriving during that call would be
    // heard too.
    NData::Account2SpotAccount::getInstance()->replaced.add(&assetsCallback);
    NData::SpotAccountManager::getInstance()->refreshCurrentAccount();
}

void UISpotAccountBar::refresh() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) return;
    auto account = accounts->getCurrent();
    auto spot = NData::SpotAccountManager::getInstance()->getSpotAccount(account);
    auto site = NData::ExchangeList::getInstance()->find(account->getFirstNamePart());
    // Both the balances and the site are needed. If either is missing, the old texts stay instead
    // of being half replaced.
    if (!spot || !site) return;
    const std::wstring sign = site->getCurrencySign();
    if (totalAssets) totalAssets->SetText((sign + spot->totalText).c_str());
    if (netAssets) netAssets->SetText((sign + spot->netText).c_str());
    if (totalAssets) totalAssets->SetToolTip(spot->valuationNote.c_str());
}

void UISpotAccountBar::onAssetsChanged(const std::string& accountKey) {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // The index test comes first, since getCurrent is dereferenced straight after it.
    if (accounts->getCurrentIndex() < 0 || accounts->getCurrent()->getName() != accountKey) return;
    refresh();
}

POINT UISpotAccountBar::popupOrigin(CControlUI* anchor, int dx, int bottomOffset) const {
    RECT window;
    ::GetWindowRect(bar->GetHWND(), &window);
    // Without an anchor the popup is placed from the window's own left edge.
    const int left = anchor ? anchor->GetPos().left : 0;
    // Never above the top of the screen's usable part.
    return POINT{left + window.left + dx, std::max<int>(window.bottom - bottomOffset, 30)};
}

void UISpotAccountBar::Notify(TNotifyUI& msg) {
    if (!active || !msg.pSender) return;
    const bool click = msg.sType == DUI_MSGTYPE_CLICK;
    const bool enter = msg.sType == DUI_MSGTYPE_MOUSEENTER;
    const std::wstring name = msg.pSender->GetName();
    // The two info buttons react to hovering as well as clicking; the loan and borrow windows need
    // a click. A control missing from the layout is null and cannot equal the sender, which was
    // checked above.
    if ((click || enter) && msg.pSender == infoButton) {
        SpotAccountBarPopups::openBalanceWindow(bar->GetHWND(), popupOrigin(infoButton, 0, 184));
    } else if ((click || enter) && msg.pSender == borrowInfoButton) {
        SpotAccountBarPopups::openBorrowInfoWindow(bar->GetHWND(), popupOrigin(borrowInfoButton, -190, 160));
    } else if (click && name == L"loan_manage") {
        SpotAccountBarPopups::openLoanManageWindow(bar->GetHWND());
    } else if (click && msg.pSender == borrowButton) {
        SpotAccountBarPopups::openBorrowWindow(bar->GetHWND());
    }
}
