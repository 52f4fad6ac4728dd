/*
 * Describes the OCO order panes and turns one order into one row of cells. The Pending argument
 * picks the skin, the row layout and whether there is a cancel column. makeParams() feeds the base
 * class once at construction, and fillRow then writes cells by the Column numbers, so the two must
 * agree.
 */
#include "ui/spot/UISpotOrderOcoList.h"

#include "spot/SpotCancelState.h"

template <bool Pending>
SpotStrategyListParams UISpotOrderOcoList<Pending>::makeParams() {
    // Being static, this can run before the base class is built, which the constructor needs since
    // it passes the result to that base.
    SpotStrategyListParams p(Pending);
    p.className = Pending ? L"UISpotOrderOcoPendingList" : L"UISpotOrderOcoHistoryList";
    p.skinFile = Pending ? L"spot_order_oco_pending_list.xml" : L"spot_order_oco_history_list.xml";
    // The row files are named with capitals, unlike the panes'.
    p.itemLayout = Pending ? L"spot_order_Oco_pending_list_item.xml" : L"spot_order_Oco_History_list_item.xml";
    // The pairs stand in the order of Column: kType is 0 and kStatus is 7. A new column needs its
    // place in both.
    p.columns = {{L"label_trade_type", L"lhi_trade_type"},         {L"label_amount", L"lhi_amount"},
                 {L"label_profit_trigger", L"lhi_profit_trigger"}, {L"label_profit_order", L"lhi_profit_order"},
                 {L"label_stop_trigger", L"lhi_stop_trigger"},     {L"label_stop_order", L"lhi_stop_order"},
                 {L"label_createdate", L"lhi_createdate"},         {L"label_status", L"lhi_status"}};
    // Added last, as number 8 (kCancel), so the other columns have the same numbers in both panes.
    if (Pending) p.columns.push_back({L"button_cancel", L"lhi_cancel"});
    // Finished OCO orders are asked for as often as open ones.
    p.reloadPeriodMs = 3000;
    return p;
}

template <bool Pending>
UISpotOrderOcoList<Pending>::UISpotOrderOcoList(const std::string& frameName)
    : UISpotOrderOcoModel<Pending>(frameName, makeParams()) {}

template <bool Pending>
void UISpotOrderOcoList<Pending>::fillRow(int row, const Velmor::NData::SpotOcoOrder& order) {
    // The base class depends on the template argument, so its members are found only through
    // this->.
    OrderListRows& r = this->rows;
    const std::wstring currency = this->currencySign();
    // The side is read from the displayed text, so a change of that wording would also change the
    // unit and the colour.
    const bool buy = order.typeText() == L"买入";
    // A buy spends money, a sell sells coins.
    const std::wstring unit = buy ? currency : this->coinSign();
    r.write(row, kType, order.typeText(), OrderListStyle::kCentre, buy ? OrderListColour::kBuy : OrderListColour::kSell);
    r.write(row, kAmount, order.amountText() + unit, OrderListStyle::kRight);
    r.write(row, kProfitTrigger, order.takeProfitTriggerText() + currency, OrderListStyle::kRight);
    r.write(row, kProfitOrder, order.takeProfitPriceText() + currency, OrderListStyle::kRight);
    r.write(row, kStopTrigger, order.stopLossTriggerText() + currency, OrderListStyle::kRight);
    r.write(row, kStopOrder, order.stopLossPriceText() + currency, OrderListStyle::kRight);
    r.write(row, kDate, order.createdText(), OrderListStyle::kCentre);
    const DWORD statusColour =
        Pending ? 0 : order.statusText() == L"已委托" ? OrderListColour::kBuy : OrderListColour::kNeutral;
    r.write(row, kStatus, order.statusText(), OrderListStyle::kCentre, statusColour);
    // A finished row has no kCancel column, so this cell is written for open orders only.
    if (Pending) r.writeCancelButton(row, kCancel, order.idText(), order.cancelState == Velmor::NData::kCancelRunning);
}

// The member definitions are in this .cpp and the header declares both instantiations extern, so
// other units link only because of these two lines.
template class UISpotOrderOcoList<true>;
template class UISpotOrderOcoList<false>;
