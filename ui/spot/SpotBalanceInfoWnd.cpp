/*
 * Shows the current account's spot balances and keeps them live only until real figures arrive.
 * Being shown starts the subscription to replaced spot accounts and fills the labels; each later
 * replacement of the current account's record fills them again, until a refresh finds a positive
 * total and unsubscribes. A change of the current account closes the window. Both subscriptions
 * are taken back in the destructor.
 */
#include "ui/spot/SpotBalanceInfoWnd.h"

#include "core/StringUtil.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/MarketNumberText.h"
#include "spot/SpotAccount.h"
#include "ui/spot/AccountBarPopup.h"

using namespace Velmor;

SpotBalanceInfoWnd* SpotBalanceInfoWnd::popup(HWND owner, POINT at) {
    return openAccountBarPopup<SpotBalanceInfoWnd>(owner, at, L"SpotBalanceInfoWnd");
}

SpotBalanceInfoWnd::SpotBalanceInfoWnd(const std::string& frameName)
    : NData::FrameNamedObject(frameName), frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    // The listener lists are given the address of this member on add and again on remove, so the
    // callback must stay the same object for as long as it is registered.
    spotCallback = [this](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string& key) {
        onSpotAccountReplaced(key);
    };
    // Balances of an account that is no longer current must not stay on screen.
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { Close(); };
}

// peekInstance may answer null, and then there is no list left to unsubscribe from.
SpotBalanceInfoWnd::~SpotBalanceInfoWnd() {
    follow(false);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void SpotBalanceInfoWnd::InitWindow() { NData::AccountList::getInstance()->currentChanged.add(&accountCallback); }

void SpotBalanceInfoWnd::follow(bool on) {
    following = on;
    if (on) NData::Account2SpotAccount::getInstance()->replaced.add(&spotCallback);
    else if (auto* map = NData::Account2SpotAccount::peekInstance()) map->replaced.remove(&spotCallback);
}

LRESULT SpotBalanceInfoWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Following starts before the refresh because refresh may end it: in the other order a window
    // that already shows real figures would go on following.
    if (uMsg == WM_SHOWWINDOW && wParam) {
        follow(true);
        refresh();
    }
    return HoverPopupWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void SpotBalanceInfoWnd::setLabel(const wchar_t* name, const std::wstring& text) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetText(text.c_str());
}

// Returns early, leaving the labels as they are, when there is no current account or no record for
// it. A total up to 1e-7 counts as zero, so an empty account keeps the window following.
void SpotBalanceInfoWnd::refresh() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) return;
    const std::shared_ptr<NData::Account> account = accounts->getCurrent();
    NData::Account2SpotAccount* map = NData::Account2SpotAccount::getInstance();
    const std::string key = account->getName();
    if (!map->containsKey(key)) return;
    const std::shared_ptr<NData::SpotAccount> spot = map->get(key);
    if (!spot) return;
    // Real figures are there: they stay as shown until the window is opened again.
    if (spot->total > 1e-7) follow(false);
    const std::string site = account->getFirstNamePart();
    auto exchange = NData::ExchangeList::getInstance()->find(site);
    const std::wstring sign = exchange ? exchange->getCurrencySign() : std::wstring();
    // The cell names say cny on both sites; only this caption tells which money the figures are
    // in.
    setLabel(L"currency_name_lab", site == "cn" ? L"CNY" : L"USD");
    setLabel(L"net_asset", sign + spot->netText);
    setLabel(L"total_asset", sign + spot->totalText);
    setLabel(L"vl_cny", spot->cashAvailableText);
    setLabel(L"vl_btc", spot->btcAvailableText);
    setLabel(L"vl_ltc", spot->ltcAvailableText);
    setLabel(L"freeze_cny", spot->cashFrozenText);
    setLabel(L"freeze_btc", spot->btcFrozenText);
    setLabel(L"freeze_ltc", spot->ltcFrozenText);
    // Totals are added up here from the numbers, while the available and frozen cells take texts
    // the record already holds. Money gets 2 decimals, coins 4.
    setLabel(L"total_cny", NData::formatTruncated(spot->cash.available + spot->cash.frozen, 2));
    setLabel(L"total_btc", NData::formatTruncated(spot->btc.available + spot->btc.frozen, 4));
    setLabel(L"total_ltc", NData::formatTruncated(spot->ltc.available + spot->ltc.frozen, 4));
    setLabel(L"borrow_cny", Util::doubleToWString(spot->cash.borrowed, 2, false));
    setLabel(L"borrow_btc", Util::doubleToWString(spot->btc.borrowed, 4, false));
    setLabel(L"borrow_ltc", Util::doubleToWString(spot->ltc.borrowed, 4, false));
}

// The index is tested first, so that getCurrent is asked only while an account is selected.
void SpotBalanceInfoWnd::onSpotAccountReplaced(const std::string& key) {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() >= 0 && accounts->getCurrent()->getName() == key) refresh();
}

void SpotBalanceInfoWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER && msg.pSender && std::wstring(msg.pSender->GetName()) == L"shield") Close();
}
