/*
 * Keeps two timed panes of trail orders filled from the model, one of open orders and one of
 * finished ones. Showing a pane starts a chain of delayed calls; each takes the current account,
 * asks the manager for the list of the coin's contract family, redraws the rows and subscribes to
 * the model. Signals for account, coin, map and settings redraw in between. Listener registration
 * hangs on the current list, so unsubscribing has to come before that list is dropped or swapped.
 * The derived panes supply the manager, the map and the cell writing, and the open one also
 * cancels orders.
 */
#include "ui/futures/UIFuturesOrderTrailLists.h"

#include "model/Account.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/DisplaySigns.h"
#include "store/PropertyManager.h"
#include "core/StringUtil.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

namespace {

// These values index the vector from trailColumns, so the two must keep the same order. The first
// six places are common to both lists.
enum TrailColumn { kTrailContract, kTrailLever, kTrailType, kTrailRange, kTrailTrigger, kTrailAmount };
// The history's further columns, then the open list's.
enum TrailHistoryColumn { kTrailRealPrice = 6, kTrailRealAmount, kTrailHistoryDate, kTrailHistoryStatus };
// Starts at 6 again, so a number from 6 up names a different cell in each list: 8 is btn_action
// here but label_date in the history.
enum TrailPendingColumn { kTrailPendingDate = 6, kTrailPendingStatus, kTrailAction };

// Position decides which cell a column constant reaches. The open list's click handling also looks
// for btn_action and item_status by name, so renaming those means changing it as well.
std::vector<OrderListColumn> trailColumns(bool pending) {
    if (pending)
        return {{L"item_contract", L"futures_trail_contract"},       {L"item_bond", L"futures_trail_bond"},
                {L"item_tradetype", L"futures_trail_tradetype"},     {L"item_callbackrate", L"futures_trail_callbackrate"},
                {L"item_triggerprice", L"futures_trail_triggerprice"}, {L"item_amount", L"futures_trail_amount"},
                {L"item_date", L"futures_trail_date"},               {L"item_status", L"futures_trail_status"},
                {L"btn_action", L"futures_trail_Operate"}};
    return {{L"label_contract", L"futures_trail_contract"},         {L"label_bond", L"futures_trail_bond"},
            {L"label_tradetype", L"futures_trail_tradetype"},       {L"label_callbackrate", L"futures_trail_callbackrate"},
            {L"label_triggerprice", L"futures_trail_triggerprice"}, {L"label_amount", L"futures_trail_amount"},
            {L"label_realprice", L"futures_trail_realprice"},       {L"label_realamount", L"futures_trail_realamount"},
            {L"label_date", L"futures_trail_date"},                 {L"label_status", L"futures_trail_status"}};
}

const UINT kTrailCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const UINT kTrailRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// Types 1 and 4 share green, 2 and 3 share red, and any other value falls back to grey.
DWORD trailTypeColour(int32_t type) {
    if (type == 1 || type == 4) return 0xFF068814;
    if (type == 2 || type == 3) return 0xFFFF0000;
    return 0xFFAAAAAA;
}

}  // namespace

// The listeners are members registered by address, and removal passes the same address. They are
// set once here and added later by subscribeModels.
UIFuturesTrailListBase::UIFuturesTrailListBase(const std::string& frameName, bool pending, unsigned periodMs)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)),
      rows(pending ? L"futures_order_trail_pending_list_item.xml" : L"futures_order_trail_history_list_item.xml",
           trailColumns(pending)),
      pending(pending), periodMs(periodMs) {
    // The old account goes first, so with nobody current refreshOrders has no account to load for.
    onAccountSelected = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) {
        account.reset();
        if (std::shared_ptr<NData::Account> current = FuturesUi::currentAccount()) {
            account = current;
            refreshOrders();
        }
    };
    onFrameChanged = [this](NData::Frame& f) {
        if (!f.getCoinKey().empty()) refreshOrders();
    };
    // The key is not looked at: a change to another account's entry also fetches and redraws this
    // pane's own list.
    onMapChanged = [this](Util::Map<std::string, std::shared_ptr<NData::FuturesTrailOrderList>>*, const std::string&) {
        if (!account || coinName.empty()) return;
        // The stored list, without a new load (the map said it changed).
        orders = manager().getOrders(coinName, account);
        refreshRows();
    };
    // Prices are formatted at drawing time, so a redraw from the stored records is enough to pick
    // up changed settings.
    onPropertyChanged = [this](int code) {
        if (code == 0) refreshRows();
    };
    onReplaced = [this](Util::List<std::shared_ptr<NData::FuturesTrailOrder>>*, const int& index) { onOrderReplaced(index); };
}

// The delayed calls and the listeners all capture this, so both are taken back before the members
// go.
UIFuturesTrailListBase::~UIFuturesTrailListBase() {
    handler.removeCallbacks();
    unsubscribeModels();
}

void UIFuturesTrailListBase::InitWindow() {
    if (rows.attach(*this)) rows.addAlertRow();
}

LRESULT UIFuturesTrailListBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (wParam) {
        rows.setHeaderDragable(false);
        // Must precede the reset: unsubscribeModels returns at once when orders is null, which
        // would leave the listeners registered.
        unsubscribeModels();
        // With no list held, the history's same-list check cannot match the list it showed before
        // hiding, so the loading text gets replaced.
        orders.reset();
        rows.showAlert(OrderListText::kLoading);
        // Drops a call left from an earlier show message, so that only one reload chain runs.
        handler.removeCallbacks();
        handler.postDelayed([this] { onPeriodicReload(); }, kFirstLoadMs);
    } else {
        unsubscribeModels();
        orders.reset();
        rows.clearSelection();
        // The reloads stop with the pane.
        handler.removeCallbacks();
    }
    return 0;
}

// Rearms itself even when no account is current, so a later turn picks one up. With the open
// list's 3000 ms period, the turns come roughly 10, 3010 and 6010 ms after showing.
void UIFuturesTrailListBase::onPeriodicReload() {
    if (std::shared_ptr<NData::Account> current = FuturesUi::currentAccount()) {
        account = current;
        refreshOrders();
    }
    handler.removeCallbacks();
    handler.postDelayed([this] { onPeriodicReload(); }, periodMs);
}

void UIFuturesTrailListBase::refreshOrders() {
    if (!account) return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    // The frame can show a coin of another site or a coin that is not a future; neither has a list
    // for this account.
    if (!coin || coin->getSite() != account->getFirstNamePart() || coin->kind != NData::COIN_FUTURES) {
        if (!pending) rows.showNoData();
        return;
    }
    // Any futures coin that is not BTC counts as LTC. Set before the rows are drawn, because
    // priceText picks its decimals from it.
    coinName = coin->isBtc() ? "BTC" : "LTC";
    // Asking for the list starts a new load of it.
    std::shared_ptr<NData::FuturesTrailOrderList> list = manager().request(coinName, account);
    // The open list is always rebuilt: a cancelled order's row goes at the next reload.
    if (!pending && list == orders) return;
    // Runs while orders still names the old list, because onReplaced is removed from whichever
    // list orders points to.
    unsubscribeModels();
    orders = list;
    refreshRows();
    subscribeModels();
}

// Takes a dollar price and converts it only when showCurrencyType is 1, with one decimal fewer
// than in dollars. A BTC price of 400 at a rate of 6.5 gives 2600 with 1 decimal; unconverted it
// stays 400 with 2. LTC gets 2 and 3.
std::wstring UIFuturesTrailListBase::priceText(double usd) const {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const bool btc = coinName == "BTC";
    const std::wstring sign = NData::getDisplayCurrencySign(*settings);
    if (settings->getInt64("showCurrencyType") == 1)
        return sign + Util::doubleToWString(usd * settings->getDouble("usdCnyRate"), btc ? 1 : 2, false);
    return sign + Util::doubleToWString(usd, btc ? 2 : 3, false);
}

void UIFuturesTrailListBase::refreshRows() {
    // No list counts as zero rows.
    const int count = orders ? orders->size() : 0;
    rows.refresh(count, [this](int row, int index) {
        const NData::FuturesTrailOrder& order = *orders->get(index);
        const std::wstring trigger = priceText(order.protePrice);
        // Open orders have no column for a fill price, so theirs is left empty.
        const std::wstring real = pending ? std::wstring() : priceText(order.realPrice);
        fillCells(row, order, trigger, real, trailTypeColour(order.type));
    });
}

void UIFuturesTrailListBase::subscribeModels() {
    if (!orders) return;
    // Remembered so that unsubscribing can reach the same map without calling map().
    subscribedMap = &map();
    subscribedMap->replaced.add(&onMapChanged);
    NData::AccountList::getInstance()->currentChanged.add(&onAccountSelected);
    frame->coinChanged.add(&onFrameChanged);
    NData::PropertyManager::getInstance()->changeListeners.add(&onPropertyChanged);
    // Only the open list follows single records, since their cancel state changes in place.
    if (pending) orders->replaced.add(&onReplaced);
}

// Through what subscribing stored, never a virtual: the destructor calls it too.
void UIFuturesTrailListBase::unsubscribeModels() {
    if (!orders) return;
    if (subscribedMap) subscribedMap->replaced.remove(&onMapChanged);
    subscribedMap = nullptr;
    // The peeked instance can be null, and then there is nothing to unsubscribe from.
    if (auto* l = NData::AccountList::peekInstance()) l->currentChanged.remove(&onAccountSelected);
    frame->coinChanged.remove(&onFrameChanged);
    if (auto* l = NData::PropertyManager::peekInstance()) l->changeListeners.remove(&onPropertyChanged);
    orders->replaced.remove(&onReplaced);
}

// Clicks go to the derived pane; the history keeps the empty default, so its rows do not react.
void UIFuturesTrailListBase::Notify(TNotifyUI& msg) {
    if (msg.sType == L"killfocus") rows.clearSelection();
    else if (msg.sType == L"click" && msg.pSender) onClick(msg);
}

// ---- the open trail orders ----

UIFuturesOrderTrailPendingList::UIFuturesOrderTrailPendingList(const std::string& frameName)
    : UIFuturesTrailListBase(frameName, true, kPeriodMs) {}

UIFuturesOrderTrailPendingList::~UIFuturesOrderTrailPendingList() = default;

NData::FuturesTrailOrderManagerBase& UIFuturesOrderTrailPendingList::manager() {
    return *NData::FuturesTrailOrderPendingManager::getInstance();
}

// A change here makes the base call manager().getOrders, so the map and the manager must deal with
// the same lists.
NData::TrailOrderMap& UIFuturesOrderTrailPendingList::map() {
    return *NData::Account2FuturesTrailOrderPendingList::getInstance();
}

// The real price parameter is unnamed because this layout has no cell for it.
void UIFuturesOrderTrailPendingList::fillCells(int row, const NData::FuturesTrailOrder& order,
                                               const std::wstring& triggerPrice, const std::wstring&, DWORD typeColour) {
    rows.write(row, kTrailContract, order.contractText(), kTrailCentre);
    rows.write(row, kTrailLever, order.leverRateText(), kTrailCentre);
    rows.write(row, kTrailType, order.typeText(), kTrailCentre, typeColour);
    rows.write(row, kTrailRange, order.rangeText(), kTrailRight);
    rows.write(row, kTrailTrigger, triggerPrice, kTrailRight);
    rows.write(row, kTrailAmount, order.amountText() + L"张", kTrailRight);
    rows.write(row, kTrailPendingDate, order.createdTimeText(), kTrailCentre);
    // The status cell also carries the contract id, which onClick reads back when it sends a
    // cancel.
    if (CControlUI* status = rows.write(row, kTrailPendingStatus, order.statusText(), kTrailCentre))
        status->SetUserData(order.contractIdText().c_str());
    writeAction(row, order);
}

void UIFuturesOrderTrailPendingList::writeAction(int row, const NData::FuturesTrailOrder& order) {
    // Off while the order's cancel is on its way: one click sends one cancel. The button
    // shows the cancel's state, an unknown outcome until a reload tells.
    rows.writeCancelButton(row, kTrailAction, order.idText(), order.cancelState == NData::CANCEL_RUNNING);
    // Comes after the button is set up, as both calls work on the same cell. The ordinary cancel
    // caption is passed where the plain futures list passes the status text.
    OrderListRows::writeCancelState(rows.cell(row, kTrailAction), order.cancelState, OrderListText::kCancel, nullptr);
}

// The index serves as both list position and row number, so it is checked against the list and
// against the rows shown.
void UIFuturesOrderTrailPendingList::onOrderReplaced(int index) {
    if (!orders || index < 0 || index >= orders->size() || !rows.isShown(index)) return;
    const NData::FuturesTrailOrder& order = *orders->get(index);
    writeAction(index, order);
    if (order.cancelState == NData::CANCEL_FAILED) {
        // The order can be cancelled again; the rows are rebuilt with a new load at once.
        NData::FuturesTrailOrderPendingManager::getInstance()->clearCancelFailed(order.id, coinName, account);
        refreshOrders();
    }
}

void UIFuturesOrderTrailPendingList::onClick(TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"btn_action") return;
    std::wstring id;
    // On success id holds the order id that writeAction stored on the button; a refused click ends
    // here.
    if (!rows.takeCancelClick(msg, L"btn_action", L"item_status", id)) return;
    // The search starts at the button's parent, so it finds the status cell of the clicked row and
    // not that of another.
    CControlUI* status = m_PaintManager.FindSubControlByName(msg.pSender->GetParent(), L"item_status");
    const std::string contractId = FuturesUi::userDataOf(status);
    // A cancel needs both ids and an account. If something is missing nothing is sent, but the
    // selection is still cleared.
    if (account && !contractId.empty())
        NData::FuturesTrailOrderPendingManager::getInstance()->cancelOrder(Util::wideToAnsi(id), contractId, account);
    rows.clearSelection();
}

// ---- the finished trail orders ----

UIFuturesOrderTrailHistoryList::UIFuturesOrderTrailHistoryList(const std::string& frameName)
    : UIFuturesTrailListBase(frameName, false, kPeriodMs) {}

UIFuturesOrderTrailHistoryList::~UIFuturesOrderTrailHistoryList() = default;

NData::FuturesTrailOrderManagerBase& UIFuturesOrderTrailHistoryList::manager() {
    return *NData::FuturesTrailOrderHistoryManager::getInstance();
}

NData::TrailOrderMap& UIFuturesOrderTrailHistoryList::map() {
    return *NData::Account2FuturesTrailOrderHistoryList::getInstance();
}

// Writes the six common cells as the open list does, then the fill price and amount, which push
// date and status to places 8 and 9.
void UIFuturesOrderTrailHistoryList::fillCells(int row, const NData::FuturesTrailOrder& order,
                                               const std::wstring& triggerPrice, const std::wstring& realPrice,
                                               DWORD typeColour) {
    rows.write(row, kTrailContract, order.contractText(), kTrailCentre);
    rows.write(row, kTrailLever, order.leverRateText(), kTrailCentre);
    rows.write(row, kTrailType, order.typeText(), kTrailCentre, typeColour);
    rows.write(row, kTrailRange, order.rangeText(), kTrailRight);
    rows.write(row, kTrailTrigger, triggerPrice, kTrailRight);
    rows.write(row, kTrailAmount, order.amountText() + L"张", kTrailRight);
    rows.write(row, kTrailRealPrice, realPrice, kTrailRight);
    rows.write(row, kTrailRealAmount, order.realAmountText() + L"张", kTrailRight);
    rows.write(row, kTrailHistoryDate, order.createdTimeText(), kTrailCentre);
    // The colour depends on the exact wording of the status text, so a change to that wording in
    // the record must be made here too.
    rows.write(row, kTrailHistoryStatus, order.statusText(), kTrailCentre,
               order.statusText() == L"已委托" ? OrderListColour::kBuy : OrderListColour::kNeutral);
}
