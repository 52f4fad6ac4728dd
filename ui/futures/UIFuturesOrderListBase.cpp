/*
 * Shows a futures order list as rows and keeps them in step with the models. Data runs from
 * requestOrders, which a derived list supplies, through refreshOrders, which swaps the held list,
 * to refreshRows and fillRow, which format an order and write its cells. Callbacks for the frame,
 * account, settings and list lead back into that path or rewrite a few cells. List subscriptions
 * are reached through orders, so they have to be removed before orders changes. Hiding the pane
 * drops list and subscriptions, and the derived list's onShown sets them up again.
 */
#include "ui/futures/UIFuturesOrderListBase.h"

#include "core/NamePath.h"
#include "core/StringUtil.h"
#include "model/Account.h"
#include "model/Coin.h"
#include "model/DisplaySigns.h"
#include "store/PropertyManager.h"
#include "ui/futures/FuturesWindowSupport.h"
#include "ui/futures/UIEntrustDetailWnd.h"

using namespace Velmor;

namespace {

// The ninth entry is the bond for pending orders and the profit for finished ones. fillRow makes
// the same choice when it writes kNinth, so the two have to change together.
std::vector<OrderListColumn> futuresOrderColumns(bool pending) {
    return {
        {L"label_future", L"lhi_future"},
        {L"label_lever", L"lhi_lever"},
        {L"label_createdate", L"lhi_createdate"},
        {L"label_type", L"lhi_type"},
        {L"label_amount", L"lhi_amount"},
        {L"label_price", L"lhi_price"},
        {L"label_deal_amount", L"lhi_deal_amount"},
        {L"label_avg_price", L"lhi_avg_price"},
        pending ? OrderListColumn{L"label_bond", L"lhi_bond"} : OrderListColumn{L"label_profit", L"lhi_profit"},
        {L"label_fee", L"lhi_fee"},
        {L"label_status", L"lhi_status"},
        // The action buttons share one column; the lists size them themselves.
        {L"button_operate", nullptr},
        {L"button_entrust", nullptr},
    };
}

const UINT kOrderRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// Types 1 and 4 are green, 2 and 3 red, other values grey. The bytes are alpha, red, green, blue,
// so 0xFF068814 is opaque with green strongest.
DWORD futuresTypeColour(int32_t type) {
    if (type == 1 || type == 4) return 0xFF068814;
    if (type == 2 || type == 3) return 0xFFFF0000;
    return 0xFFAAAAAA;
}

}  // namespace

// The callbacks are only prepared here. subscribeModels registers them by address, so removal must
// pass the same members.
UIFuturesOrderListBase::UIFuturesOrderListBase(const std::string& frameName, bool pending)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)),
      rows(pending ? L"futures_order_pending_list_item.xml" : L"futures_order_history_list_item.xml",
           futuresOrderColumns(pending)),
      pending(pending) {
    onAdded = [this](Util::List<std::shared_ptr<NData::FuturesOrder>>*, const int& index) {
        if (orders && index >= 0 && index < orders->size()) {
            NData::FuturesOrder& order = *orders->get(index);
            // The texts are rebuilt as decoded; a cancel on its way stays marked.
            const int32_t cancelState = order.cancelState;
            order.updateTexts();
            order.cancelState = cancelState;
            order.valueTextMode = 0;
            order.amountTextUnit = 0;
        }
        refreshRows();
    };
    onReplaced = [this](Util::List<std::shared_ptr<NData::FuturesOrder>>*, const int& index) { onOrderReplaced(index); };
    onRemoved = [this](Util::List<std::shared_ptr<NData::FuturesOrder>>*, const int&) {
        // Posted so that the refresh runs after the removal has been reported, not in the middle
        // of it. The list may be gone by then, which refreshRows counts as zero orders.
        handler.post([this] { refreshRows(); });
    };
    onCleared = [this](Util::List<std::shared_ptr<NData::FuturesOrder>>*) { rows.showNoData(); };
    onAccountSelected = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) {
        account.reset();
        std::shared_ptr<NData::Account> current = FuturesUi::currentAccount();
        if (!current) return;
        account = current;
        refreshOrders(false);
        subscribeModels();
    };
    onFrameChanged = [this](NData::Frame& f) {
        if (f.getCoinKey().empty()) return;
        const NData::NamePath name(f.getCoinKey());
        // Taken before the refresh because fillRow derives the coin sign from coinText. A key with
        // a single part has no part 1 and leaves the old text.
        if (name.getParts().size() >= 2) coinText = name.getPart(1);
        refreshOrders(false);
    };
    // Forced, because the same list may come back, and refreshOrders would then skip the redraw.
    onCoinListChanged = [this](Util::List<std::shared_ptr<NData::Coin>>*, const int&) { refreshOrders(true); };
    onPropertyChanged = [this](int code) {
        if (code == 0) onCurrencyTypeChanged();
        else if (code == 1) onContractTypeChanged();
    };
}

UIFuturesOrderListBase::~UIFuturesOrderListBase() { unsubscribeModels(); }

void UIFuturesOrderListBase::InitWindow() {
    operateHeader = m_PaintManager.FindControl(L"lhi_operate");
    if (rows.attach(*this)) rows.addAlertRow();
}

LRESULT UIFuturesOrderListBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Left unhandled so that the window's own processing of the message still runs.
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (wParam) {
        onShown();
    } else {
        // A setup still waiting for its turn must not subscribe a hidden pane.
        handler.removeCallbacks();
        unsubscribeModels();
        // With orders null, the next show cannot mistake a returned list for the one already
        // drawn, and so fills the rows afresh.
        orders.reset();
        rows.clearSelection();
    }
    return 0;
}

void UIFuturesOrderListBase::takeAccountAndCoin() {
    if (std::shared_ptr<NData::Account> current = FuturesUi::currentAccount()) account = current;
    if (!frame->getCoinKey().empty()) {
        const NData::NamePath name(frame->getCoinKey());
        if (name.getParts().size() >= 2) coinText = name.getPart(1);
    }
}

// Needs an account, and a futures coin from that account's site; another coin shows the no-data
// row. A list already held is left alone unless force is set: switching between two BTC contracts
// of one site asks for "BTC" twice, and if the same list comes back nothing is redrawn.
void UIFuturesOrderListBase::refreshOrders(bool force) {
    if (!account) return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin || coin->getSite() != account->getFirstNamePart() || coin->kind != NData::COIN_FUTURES) {
        rows.showNoData();
        return;
    }
    std::shared_ptr<NData::FuturesOrderList> list = requestOrders(coin->isBtc() ? "BTC" : "LTC");
    if (list == orders && !force) return;
    unsubscribeModels();
    orders = list;
    subscribeModels();
    refreshRows();
}

void UIFuturesOrderListBase::refreshRows() {
    const int count = orders ? orders->size() : 0;
    rows.refresh(count, [this](int row, int index) { fillRow(row, *orders->get(index)); });
}

// Order 12 of contract 34 becomes "12;34", which openDetail splits again at the semicolon. An id
// containing a semicolon would give three parts and open nothing.
std::wstring UIFuturesOrderListBase::idsOf(const NData::FuturesOrder& order) {
    return Util::ansiToWide(order.orderId + ";" + order.contractId);
}

// Zero when the skin has no such header; the history list then leaves its button width alone.
int UIFuturesOrderListBase::operateWidth() const { return operateHeader ? operateHeader->GetWidth() : 0; }

// The order is not const because the format calls change the texts it holds, so they have to run
// before those texts are written to the cells.
void UIFuturesOrderListBase::fillRow(int row, NData::FuturesOrder& order) {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    order.formatValueText(static_cast<int>(settings->getInt64("showCurrencyType")), NData::getDisplayCurrencySign(*settings));
    order.formatAmountText(static_cast<int>(settings->getInt64("showContractType")),
                           NData::getContractLabel(*settings, frame->getCoinKey()));
    const std::wstring sign = NData::getCoinSign(coinText);
    // A filled order whose system type is delivery or liquidation gets no detail button, although
    // its status alone would qualify.
    const bool detailOffered = (order.status == NData::FUTURES_ORDER_PARTLY_FILLED || order.status == NData::FUTURES_ORDER_FILLED) &&
                               order.systemType != NData::FUTURES_SYSTEM_DELIVERY &&
                               order.systemType != NData::FUTURES_SYSTEM_LIQUIDATION;
    rows.write(row, kFuture, order.contractText());
    rows.write(row, kLever, order.leverRateText());
    rows.write(row, kCreateDate, order.createdTimeText());
    rows.write(row, kType, order.typeText(), 0, futuresTypeColour(order.type));
    rows.write(row, kAmount, order.amountText(), kOrderRight);
    rows.write(row, kPrice, order.priceText(), kOrderRight);
    rows.write(row, kDealAmount, order.dealAmountText(), kOrderRight);
    rows.write(row, kAvgPrice, order.priceAvgText(), kOrderRight);
    rows.write(row, kNinth, (pending ? order.bondText() : order.closeProfitText()) + sign, kOrderRight);
    rows.write(row, kFee, order.feeText() + sign, kOrderRight);
    rows.write(row, kStatus, order.statusText());
    fillActions(row, order, detailOffered);
}

// Rewrites just the two price cells instead of refilling the rows. Row i is taken to hold order i,
// and the loop ends at the first row not shown; fillRow formats later rows with the current
// setting when it fills them.
void UIFuturesOrderListBase::onCurrencyTypeChanged() {
    if (!orders || orders->isEmpty()) return;
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const int mode = static_cast<int>(settings->getInt64("showCurrencyType"));
    const std::wstring sign = NData::getDisplayCurrencySign(*settings);
    rows.setHeaderDragable(true);
    for (int i = 0; i < orders->size() && rows.isShown(i); ++i) {
        NData::FuturesOrder& order = *orders->get(i);
        order.formatValueText(mode, sign);
        rows.write(i, kPrice, order.priceText());
        rows.write(i, kAvgPrice, order.priceAvgText());
    }
}

// The counterpart for the amount unit: the order and deal amounts are formatted again, while the
// other cells stay as they are.
void UIFuturesOrderListBase::onContractTypeChanged() {
    if (!orders || orders->isEmpty()) return;
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const int unit = static_cast<int>(settings->getInt64("showContractType"));
    const std::wstring label = NData::getContractLabel(*settings, frame->getCoinKey());
    rows.setHeaderDragable(true);
    for (int i = 0; i < orders->size() && rows.isShown(i); ++i) {
        NData::FuturesOrder& order = *orders->get(i);
        order.formatAmountText(unit, label);
        rows.write(i, kAmount, order.amountText());
        rows.write(i, kDealAmount, order.dealAmountText());
    }
}

// The frame, account and settings are watched even without a list, since a coin or account change
// is what may bring one.
void UIFuturesOrderListBase::subscribeModels() {
    frame->coinChanged.add(&onFrameChanged);
    NData::AccountList::getInstance()->currentChanged.add(&onAccountSelected);
    NData::PropertyManager::getInstance()->changeListeners.add(&onPropertyChanged);
    if (pending) NData::CoinList::getInstance()->replaced.add(&onCoinListChanged);
    if (!orders) return;
    orders->added.add(&onAdded);
    orders->replaced.add(&onReplaced);
    orders->removed.add(&onRemoved);
    orders->cleared.add(&onCleared);
}

// Runs on hide, before a list swap and on destruction, so it also meets callbacks that are not
// registered, such as the coin list one of a history pane. A singleton that peekInstance reports
// as null is skipped.
void UIFuturesOrderListBase::unsubscribeModels() {
    frame->coinChanged.remove(&onFrameChanged);
    if (auto* l = NData::AccountList::peekInstance()) l->currentChanged.remove(&onAccountSelected);
    if (auto* l = NData::PropertyManager::peekInstance()) l->changeListeners.remove(&onPropertyChanged);
    if (auto* l = NData::CoinList::peekInstance()) l->replaced.remove(&onCoinListChanged);
    if (!orders) return;
    orders->added.remove(&onAdded);
    orders->replaced.remove(&onReplaced);
    orders->removed.remove(&onRemoved);
    orders->cleared.remove(&onCleared);
}

void UIFuturesOrderListBase::Notify(TNotifyUI& msg) {
    if (msg.sType == L"killfocus") rows.clearSelection();
    else if (msg.sType == L"click" && msg.pSender) onClick(msg);
}

// Takes the text made by idsOf. The account has to be present because the query's site comes from
// it.
void UIFuturesOrderListBase::openDetail(const std::wstring& ids) {
    const std::vector<std::string> parts = Util::splitByDelimiter(Util::wideToAnsi(ids), ";");
    if (parts.size() != 2 || !account) return;
    API::FuturesOrderQuery query;
    query.site = account->getFirstNamePart();
    query.orderId = parts[0];
    query.contractId = parts[1];
    auto* detail = new UIEntrustDetailWnd(getName(), query, account, NData::getCoinSign(coinText));
    if (!detail->Create(m_hWnd, L"UIEntrustDetailWnd",
                        WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                        WS_EX_TOPMOST, 0, 0, 0, 0))
        return;
    detail->CenterWindow();
    // Recorded only after the window was created, so a failed attempt leaves the previous pair in
    // place.
    lastDetail = detail;
    lastDetailWindow = detail->GetHWND();
}

UIEntrustDetailWnd* UIFuturesOrderListBase::getLastDetailWindow() const {
    // The window deletes itself when it closes; handles are never used again.
    return ::IsWindow(lastDetailWindow) ? lastDetail : nullptr;
}
