/*
 * Describes the columns of the trigger order panes and writes one order into a row, for waiting
 * and finished orders from one template. makeParams hands the skin, columns and button to the base
 * class, which later calls fillRow for each row it redraws. Pending decides at compile time
 * whether a row can be cancelled.
 */
#include "ui/spot/UISpotOrderTriggerList.h"

#include "spot/SpotCancelState.h"

// Static because its result is an argument of the base constructor, when no object exists yet.
template <bool Pending>
SpotStrategyListParams UISpotOrderTriggerList<Pending>::makeParams() {
    SpotStrategyListParams p(Pending);
    p.className = Pending ? L"VelmorUISpotOrderTriggerPendingList" : L"VelmorUISpotOrderTriggerHistoryList";
    p.skinFile = Pending ? L"spot_order_trigger_pending_list.xml" : L"spot_order_trigger_history_list.xml";
    p.itemLayout = Pending ? L"spot_order_trigger_pending_list_item.xml" : L"spot_order_trigger_history_list_item.xml";
    // The order has to match enum Column, since fillRow addresses cells by those values:
    // kTradeType is 0 and the first entry, kStatus is 6 and the seventh.
    p.columns = {{L"label_trade_type", L"lhi_trade_type"}, {L"label_amount", L"lhi_amount"},
                 {L"label_price", L"lhi_price"},           {L"label_trigger_price", L"lhi_trig_price"},
                 {L"label_order_type", L"lhi_order_type"}, {L"label_createdate", L"lhi_createdate"},
                 {L"label_status", L"lhi_status"}};
    // Appended last so that its index is 7, the value of kCancel. The history pane has no such
    // column, and fillRow skips it there.
    if (Pending) p.columns.push_back({L"button_cancel", L"lhi_cancel"});
    // A finished row's button only selects the row for a moment.
    if (!Pending) p.button = L"button_operate";
    return p;
}

template <bool Pending>
UISpotOrderTriggerList<Pending>::UISpotOrderTriggerList(const std::string& frameName)
    : UISpotOrderTriggerModel<Pending>(frameName, makeParams()) {}

template <bool Pending>
void UISpotOrderTriggerList<Pending>::fillRow(int row, const Velmor::NData::SpotTriggerOrder& order) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    OrderListRows& r = this->rows;
    const std::wstring currency = this->currencySign();
    const bool market = order.marketed != 0;
    // A market order's amount is money, a limit order's coins.
    const std::wstring unit = market ? currency : this->coinSign();
    r.write(row, kTradeType, order.typeText(), OrderListStyle::kCentre,
            OrderListRows::sideColour(order.tradeType == 1, order.tradeType == 2));
    r.write(row, kAmount, order.tradeBtcAmountText() + unit, OrderListStyle::kRight);
    // A market order has no price of its own, so a fixed text stands in place of the record's
    // price field.
    r.write(row, kPrice, market ? std::wstring(OrderListText::kMarketPrice) : order.tradeCnyPriceText() + currency,
            OrderListStyle::kRight);
    r.write(row, kTriggerPrice, order.tradeTriggerPriceText() + currency, OrderListStyle::kRight);
    r.write(row, kOrderType, order.priceKindText(), OrderListStyle::kCentre);
    r.write(row, kDate, order.createdText(), OrderListStyle::kCentre);
    // Only finished orders are coloured by status: 1 gets the buy colour, any other value the
    // neutral one.
    const DWORD statusColour = Pending ? 0 : order.status == 1 ? OrderListColour::kBuy : OrderListColour::kNeutral;
    r.write(row, kStatus, order.statusText(), OrderListStyle::kCentre, statusColour);
    if (Pending) r.writeCancelButton(row, kCancel, order.idText(), order.cancelState == Velmor::NData::kCancelRunning);
}

// The header declares both instantiations extern and the member bodies are only here, so without
// these two lines the panes would not link.
template class UISpotOrderTriggerList<true>;
template class UISpotOrderTriggerList<false>;
