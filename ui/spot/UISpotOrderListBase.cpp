/*
 * Ties the life of the pane's subscriptions to its visibility. Showing it takes the current
 * account and coin, calls the derived reload() and registers the callbacks; hiding it undoes this.
 * Derived lists normally reach the model through reloadFrom(), which swaps the bound list, and
 * list notifications end in fillRow() or showCancelState(). Since subscribing and unsubscribing
 * both act on orderList, that pointer may change only between the two.
 */
#include "ui/spot/UISpotOrderListBase.h"

#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "spot/SpotOrderManagerBase.h"

using namespace Velmor;

UISpotOrderListBase::UISpotOrderListBase(const std::string& frameName, const wchar_t* itemLayout,
                                         std::vector<OrderListColumn> columns)
    : NData::FrameNamedObject(frameName),
      rows(itemLayout, std::move(columns)),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    // The listener lists receive the addresses of these members, so add and remove must be given
    // the same member. Nothing is registered yet; that waits for onShown().
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
    frameCallback = [this](NData::Frame& f) { onFrameChanged(f); };
    addedCallback = [this](Util::List<std::shared_ptr<SpotOrder>>*, const int&) { onOrdersAdded(); };
    replacedCallback = [this](Util::List<std::shared_ptr<SpotOrder>>*, const int& index) { onOrderReplaced(index); };
    removedCallback = [this](Util::List<std::shared_ptr<SpotOrder>>*, const int&) { onOrderRemoved(); };
    clearedCallback = [this](Util::List<std::shared_ptr<SpotOrder>>*) { onOrdersCleared(); };
}

// Runs whether the pane is shown or hidden, so a remove may name a callback that is no longer
// registered.
UISpotOrderListBase::~UISpotOrderListBase() {
    // A pane destroyed with its container while shown still sits in the models' lists.
    frame->coinChanged.remove(&frameCallback);
    // peekInstance() may give null, in which case there is no list left to leave.
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
    unsubscribeOrderList();
}

void UISpotOrderListBase::initRows() {
    rows.attach(*this);
    rows.addAlertRow();
}

LRESULT UISpotOrderListBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    // For WM_SHOWWINDOW a non-zero wParam means the window is being shown, zero that it is being
    // hidden.
    if (uMsg == WM_SHOWWINDOW) {
        if (wParam) {
            onShown();
        } else {
            rows.clearSelection();
            onHidden();
        }
    }
    return 0;
}

void UISpotOrderListBase::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) rows.clearSelection();
}

void UISpotOrderListBase::onShown() {
    shown = true;
    account.reset();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // A negative index means that no account is current, and account then stays null.
    if (accounts->getCurrentIndex() >= 0) account = accounts->getCurrent();
    if (!frame->getCoinKey().empty())
        if (auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey())) coinKey = coin->name.getPrefix(1);
    // No account: nothing of one that went while the list was hidden may show.
    if (!account) showNoData();
    reload();
    frame->coinChanged.add(&frameCallback);
    subscribeOrderList();
    accounts->currentChanged.add(&accountCallback);
}

void UISpotOrderListBase::onHidden() {
    shown = false;
    account.reset();
    NData::AccountList::getInstance()->currentChanged.remove(&accountCallback);
    frame->coinChanged.remove(&frameCallback);
    // Must come before the reset: with orderList null, unsubscribeOrderList() returns at once and
    // the callbacks would stay in the model's list.
    unsubscribeOrderList();
    orderList.reset();
}

void UISpotOrderListBase::onAccountChanged() {
    account.reset();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // Without a current account reloadFrom() would return early and leave the old rows, so this
    // case unbinds explicitly.
    if (accounts->getCurrentIndex() < 0) {
        unbindAccount();
        return;
    }
    account = accounts->getCurrent();
    reload();
    subscribeOrderList();
}

void UISpotOrderListBase::unbindAccount() {
    unsubscribeOrderList();
    orderList.reset();
    rows.clearSelection();
    showNoData();
}

void UISpotOrderListBase::onFrameChanged(NData::Frame& f) {
    if (f.getCoinKey().empty()) return;
    auto coin = NData::CoinList::getInstance()->find(f.getCoinKey());
    // A contract is no business of the spot lists: they keep their coin and rows.
    if (!coin || coin->kind == NData::COIN_FUTURES) return;
    coinKey = coin->name.getPrefix(1);
    reload();
}

void UISpotOrderListBase::reloadFrom(NData::SpotOrderManagerBase& manager, bool always) {
    if (!account) return;
    auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    // The account must belong to the coin's site: an account whose first name part is "cn" needs a
    // coin whose site is "cn".
    if (!coin || coin->kind == NData::COIN_FUTURES || coin->getSite() != account->getFirstNamePart()) {
        showNoData();
        return;
    }
    auto list = manager.requestOrders(account, coin->name.getPart(1));
    // The same list object is already subscribed and drawn, so only a caller passing always gets a
    // redraw.
    if (!always && list == orderList) return;
    // Leaves the old list while orderList still points to it; after the assignment it could no
    // longer be reached from here.
    unsubscribeOrderList();
    orderList = list;
    subscribeOrderList();
    refreshRows();
}

// For "cn.BTC" the dot is at 2 and the result is "BTC". A key without a dot, such as the empty one
// before the first show, gives an empty name.
std::string UISpotOrderListBase::coinName() const {
    const size_t dot = coinKey.find('.');
    return dot == std::string::npos ? std::string() : coinKey.substr(dot + 1);
}

// A code in neither group passes false twice, which selects the colour for neither side.
DWORD UISpotOrderListBase::typeColour(const std::wstring& type) {
    const bool buy = type == L"buy" || type == L"buy_market" || type == L"1";
    const bool sell = type == L"sell" || type == L"sell_market" || type == L"2";
    return OrderListRows::sideColour(buy, sell);
}

void UISpotOrderListBase::subscribeOrderList() {
    if (!orderList) return;
    orderList->added.add(&addedCallback);
    orderList->replaced.add(&replacedCallback);
    orderList->removed.add(&removedCallback);
    orderList->cleared.add(&clearedCallback);
}

void UISpotOrderListBase::unsubscribeOrderList() {
    if (!orderList) return;
    orderList->added.remove(&addedCallback);
    orderList->replaced.remove(&replacedCallback);
    orderList->removed.remove(&removedCallback);
    orderList->cleared.remove(&clearedCallback);
}

void UISpotOrderListBase::refreshRows() {
    if (!orderList) {
        rows.refresh(0, [](int, int) {});
        return;
    }
    const SpotOrderList& list = *orderList;
    // Mind the argument order: the lambda gets the row first and the record index second, while
    // fillRow() takes the order first.
    rows.refresh(list.size(), [this, &list](int row, int index) { fillRow(*list.get(index), row); });
}

void UISpotOrderListBase::onOrdersAdded() { refreshRows(); }

void UISpotOrderListBase::onOrderReplaced(int index) {
    // Only a record that has a row: the 21st order and beyond are not shown.
    if (!orderList || index < 0 || index >= orderList->size() || !rows.isShown(index)) return;
    // The record index doubles as the row number, which holds because refreshRows() draws the list
    // from its start.
    showCancelState(*orderList->get(index), index);
}

void UISpotOrderListBase::onOrderRemoved() {
    // The model announces a removal before it happens: redraw once it has finished.
    handler.post([this] {
        // The pane may have been hidden or unbound between the post and this call, so both are
        // tested again.
        if (shown && orderList) refreshRows();
    });
}

// The list stays bound and subscribed, so an order added later redraws the rows.
void UISpotOrderListBase::onOrdersCleared() { showNoData(); }
