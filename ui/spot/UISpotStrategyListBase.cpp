/*
 * Runs the life of a strategy order pane without knowing its order type; the derived template
 * supplies binding and row filling. Showing the pane posts a first load, and periodicReload then
 * posts itself again until the pane is hidden. Lists are drawn by refreshRows, while model notices
 * arrive in onOrdersChanged and onOrderReplaced. params.subscribeOnShow selects one of two lives:
 * listening from the moment of showing, or only while a list is bound. failedCancels carries
 * failed cancels from the notices to the redraws.
 */
#include "ui/spot/UISpotStrategyListBase.h"

#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "spot/SpotCancelState.h"

using namespace Velmor;

// p is moved from first, so rows has to be built from params, which must therefore stay declared
// before rows.
UISpotStrategyListBase::UISpotStrategyListBase(const std::string& frameName, SpotStrategyListParams p)
    : NData::FrameNamedObject(frameName),
      params(std::move(p)),
      rows(params.itemLayout, params.columns),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    // Kept as members because models add and remove a listener by its address. Both capture this
    // and must be removed before the pane goes.
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountSelected(); };
    frameCallback = [this](NData::Frame& f) { onFrameChanged(f); };
}

UISpotStrategyListBase::~UISpotStrategyListBase() {
    // Destroyed with its container while shown: nothing of the pane may stay in a model.
    reloadHandler.removeCallbacks();
    frame->coinChanged.remove(&frameCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
    // The typed part has gone already and took its own subscriptions with it.
}

void UISpotStrategyListBase::InitWindow() {
    rows.attach(*this);
    rows.addAlertRow();
}

LRESULT UISpotStrategyListBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW) {
        if (wParam) onShown();
        else onHidden();
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// With subscribeOnShow the account and coin are taken at once and any old list is dropped before
// listening starts. Otherwise the account is read at each periodic load, and listening starts when
// loadOrders has bound a list.
void UISpotStrategyListBase::onShown() {
    shown = true;
    if (params.subscribeOnShow) {
        account.reset();
        rows.setHeaderDragable(false);
        NData::AccountList* accounts = NData::AccountList::getInstance();
        // A negative index means no account is selected; account then stays null and loadOrders
        // does nothing.
        if (accounts->getCurrentIndex() >= 0) account = accounts->getCurrent();
        if (!frame->getCoinKey().empty())
            if (auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey())) setCoinName(*coin);
        dropBound();
        frame->coinChanged.add(&frameCallback);
        subscribeModels();
        accounts->currentChanged.add(&accountCallback);
    } else {
        rows.setHeaderDragable(false);
        dropBound();
    }
    failedCancels.clear();
    rows.showAlert(OrderListText::kLoading);
    reloadHandler.postDelayed([this] { periodicReload(); }, kFirstLoadDelayMs);
}

void UISpotStrategyListBase::onHidden() {
    shown = false;
    if (params.subscribeOnShow) {
        account.reset();
        NData::AccountList::getInstance()->currentChanged.remove(&accountCallback);
        frame->coinChanged.remove(&frameCallback);
        unsubscribeModels();
        dropBound();
    } else {
        // Has to come before dropBound: in this life unsubscribeModels returns early when nothing
        // is bound, which would leave the map, account and frame listeners behind.
        unsubscribeModels();
        dropBound();
        rows.clearSelection();
    }
    stopReload();
}

void UISpotStrategyListBase::periodicReload() {
    if (!params.subscribeOnShow) {
        NData::AccountList* accounts = NData::AccountList::getInstance();
        if (accounts->getCurrentIndex() >= 0) account = accounts->getCurrent();
    }
    loadOrders();
    // A cancel that failed since the last load: its row goes back to the record's status.
    if (!failedCancels.empty()) {
        // Emptied before the redraw, which reads it. The extra refreshRows is needed because
        // loadOrders redraws only when it has bound a different list.
        failedCancels.clear();
        if (hasBound()) refreshRows();
    }
    // Removes any run still waiting, so there is one chain of loads. The period counts from the
    // end of a load: with 3000 ms the next one starts 3000 ms after this point.
    stopReload();
    reloadHandler.postDelayed([this] { periodicReload(); }, params.reloadPeriodMs);
}

void UISpotStrategyListBase::stopReload() { reloadHandler.removeCallbacks(); }

void UISpotStrategyListBase::loadOrders() {
    if (!account) return;
    auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    // The spot panes need a coin that is no contract and belongs to the account's site; a "cn"
    // account with a coin of another site shows no data.
    if (!coin || coin->kind == NData::COIN_FUTURES || coin->getSite() != account->getFirstNamePart()) {
        rows.showNoData();
        return;
    }
    setCoinName(*coin);
    // False means there is no manager or the list object is the one already bound. The rows then
    // stay, and later changes to that list come through the listeners.
    if (!requestAndBind()) return;
    refreshRows();
    subscribeModels();
}

// Any coin other than BTC is taken as LTC. The name goes into requests, cancels and the coin sign.
void UISpotStrategyListBase::setCoinName(const NData::Coin& coin) { coinName = coin.isBtc() ? "BTC" : "LTC"; }

void UISpotStrategyListBase::subscribeModels() {
    if (params.subscribeOnShow) {
        listenToMap(true);
        // Single replaced orders matter only for open orders, since the notice serves to show a
        // cancel's progress.
        if (params.pending && hasBound()) listenToBound(true);
        return;
    }
    // In this life all listeners hang on a bound list, and unsubscribeModels applies the same
    // test.
    if (!hasBound()) return;
    listenToMap(true);
    NData::AccountList::getInstance()->currentChanged.add(&accountCallback);
    frame->coinChanged.add(&frameCallback);
    if (params.pending) listenToBound(true);
}

void UISpotStrategyListBase::unsubscribeModels() {
    if (params.subscribeOnShow) {
        listenToMap(false);
        listenToBound(false);
        return;
    }
    if (!hasBound()) return;
    listenToMap(false);
    NData::AccountList::getInstance()->currentChanged.remove(&accountCallback);
    frame->coinChanged.remove(&frameCallback);
    listenToBound(false);
}

void UISpotStrategyListBase::onAccountSelected() {
    account.reset();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) {
        unbindAccount();
        return;
    }
    account = accounts->getCurrent();
    loadOrders();
    // loadOrders subscribes only after binding a different list; this covers the case where it
    // returned early.
    if (params.subscribeOnShow) subscribeModels();
}

// With subscribeOnShow the account listener stays, so the next selection is heard. Without it that
// listener goes too, and the next periodic load picks up the new account.
void UISpotStrategyListBase::unbindAccount() {
    if (params.subscribeOnShow) {
        listenToBound(false);
    } else {
        unsubscribeModels();
    }
    dropBound();
    rows.clearSelection();
    rows.showNoData();
}

void UISpotStrategyListBase::onFrameChanged(NData::Frame& f) {
    if (f.getCoinKey().empty()) return;
    auto coin = NData::CoinList::getInstance()->find(f.getCoinKey());
    if (!coin) return;
    if (params.subscribeOnShow) {
        // A contract is no business of the spot panes: they keep their coin and rows.
        if (coin->kind == NData::COIN_FUTURES) return;
        // Set before loadOrders, which returns early without an account, so the coin is current
        // when an account is chosen later.
        setCoinName(*coin);
    }
    loadOrders();
}

// The map signals for any key, so the pane looks up its own list again. It takes the stored list
// and makes no new request for it.
void UISpotStrategyListBase::onOrdersChanged() {
    if (!account) return;
    bindStored();
    refreshRows();
}

// The notice gives a list position, which may lie past the end or belong to a row not drawn; both
// are ignored.
void UISpotStrategyListBase::onOrderReplaced(int index) {
    if (index < 0 || index >= boundSize() || !rows.isShown(index)) return;
    const int state = cancelStateAt(index);
    CControlUI* cell = rows.cell(index, params.cancelStateCell);
    CControlUI* button = params.button ? rows.cell(index, params.button) : nullptr;
    if (button) button->SetEnabled(state != NData::kCancelRunning);
    // A cancelled order leaves the list right after: its row is redrawn then.
    if (state == NData::kCancelCancelled) return;
    // None: a cancel the model took back before it was sent, or an order a reload showed open.
    OrderListRows::writeCancelState(cell, state, idleStateText(index), nullptr);
    if (state == NData::kCancelFailed) {
        // Remembers the id held in the button, not the row number, because orders change rows
        // between loads. It is stored before loadOrders, whose redraw already reads it.
        if (button && !button->GetUserData().empty()) failedCancels.insert(button->GetUserData());
        loadOrders();
    }
}

// Matches the id in the row's button, so the row must have been filled with its new order first,
// as refreshRows does.
bool UISpotStrategyListBase::failedCancelAt(int row) {
    if (failedCancels.empty() || !params.button) return false;
    CControlUI* button = rows.cell(row, params.button);
    return button && failedCancels.count(button->GetUserData()) > 0;
}

std::wstring UISpotStrategyListBase::idleStateText(int index) const {
    // Compares the texts, not the pointers. Where the button itself shows the cancel state, its
    // resting text is the cancel caption; otherwise the cell returns to the order's status.
    const bool inButton = params.button && std::wstring(params.button) == params.cancelStateCell;
    return inButton ? std::wstring(OrderListText::kCancel) : statusTextAt(index);
}

void UISpotStrategyListBase::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
        rows.clearSelection();
        return;
    }
    if (!params.button || msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender || msg.pSender->GetName() != params.button)
        return;
    if (!params.pending) {
        // The history rows' button only selects its row, and the selection goes again.
        CControlUI* container = msg.pSender->GetParent();
        // The button is expected two levels below the list row. At any other depth GetInterface
        // finds no list item and nothing is selected.
        CControlUI* row = container ? container->GetParent() : nullptr;
        if (auto* item = row ? static_cast<IListItemUI*>(row->GetInterface(L"ListItem")) : nullptr) item->Select(true);
        rows.clearSelection();
        return;
    }
    std::wstring idText;
    if (!rows.takeCancelClick(msg, params.button, params.cancelStateCell, idText)) return;
    if (account) cancelOrder(idText);
    rows.clearSelection();
}

std::wstring UISpotStrategyListBase::currencySign() const {
    // Without an account the dollar sign is used, as for any account outside "cn".
    return account && account->getFirstNamePart() == "cn" ? L"\uFFE5" : L"$";
}

std::wstring UISpotStrategyListBase::coinSign() const { return NData::getCoinSign(coinName); }

void UISpotStrategyListBase::refreshRows() {
    rows.refresh(hasBound() ? boundSize() : 0, [this](int row, int index) {
        fillBoundRow(row, index);
        if (!params.pending) return;
        // An unknown outcome stands until the exchange tells, a failure until the next periodic
        // load; the other cancel texts come with the model's notices only. Rows are reused: no
        // other state keeps its tooltip.
        int state = cancelStateAt(index);
        // A record still at kCancelFailed is drawn as failed only while its id is in
        // failedCancels. Once the periodic load has emptied the set, the same record gives
        // kCancelNone and the cell shows its idle text.
        if (state != NData::kCancelUnknown) state = failedCancelAt(row) ? NData::kCancelFailed : NData::kCancelNone;
        OrderListRows::writeCancelState(rows.cell(row, params.cancelStateCell), state, idleStateText(index), nullptr);
    });
}
