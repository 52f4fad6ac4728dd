/*
 * Sets up and fills the table of trail orders, with one template serving open orders (Pending
 * true) and past ones (false). makeParams gives the base list its layouts and columns at
 * construction, and fillRow later writes one order into a row by column index. Only the open list
 * has the action column with its cancel button.
 */
#include "ui/spot/UISpotOrderTrailList.h"

#include "spot/SpotCancelState.h"

template <bool Pending>
SpotStrategyListParams UISpotOrderTrailList<Pending>::makeParams() {
    SpotStrategyListParams p(Pending);
    p.className = Pending ? L"UISpotOrderTrailPendingList" : L"UISpotOrderTrailHistoryList";
    p.skinFile = Pending ? L"spot_order_trail_pending_list.xml" : L"spot_order_trail_history_list.xml";
    p.itemLayout = Pending ? L"spot_order_trail_pending_list_item.xml" : L"spot_order_trail_history_list_item.xml";
    // The order has to agree with the column constants used in fillRow. The action column is
    // appended last, so the other indices are the same in both lists.
    p.columns = {{L"label_createdate", L"trail_createdate"},       {L"label_type", L"trail_type"},
                 {L"label_amount", L"trail_amount"},               {L"label_callback_rate", L"trail_callback_rate"},
                 {L"label_trigger_price", L"trail_trigger_price"}, {L"label_status", L"trail_status"}};
    if (Pending) p.columns.push_back({L"btn_action", L"trail_action"});
    // The open rows cancel with their action button and show the cancel in it.
    if (Pending) p.button = p.cancelStateCell = L"btn_action";
    return p;
}

template <bool Pending>
UISpotOrderTrailList<Pending>::UISpotOrderTrailList(const std::string& frameName)
    : UISpotOrderTrailModel<Pending>(frameName, makeParams()) {}

template <bool Pending>
void UISpotOrderTrailList<Pending>::fillRow(int row, const Velmor::NData::SpotTrailOrder& order) {
    OrderListRows& r = this->rows;
    const std::wstring currency = this->currencySign();
    // A buy spends money, a sell sells coins; another type shows its number alone.
    const std::wstring unit = order.type == 1 ? currency : order.type == 2 ? this->coinSign() : std::wstring();
    r.write(row, kDate, order.createdText());
    r.write(row, kType, order.typeText(), OrderListStyle::kCentre,
            OrderListRows::sideColour(order.type == 1, order.type == 2));
    r.write(row, kAmount, order.tradeValueText() + unit, OrderListStyle::kRight);
    r.write(row, kCallbackRate, order.rangeText(), OrderListStyle::kRight);
    r.write(row, kTriggerPrice, order.protePriceText() + currency, OrderListStyle::kRight);
    if (Pending)
        r.writeCancelButton(row, kAction, order.idText(), order.cancelState == Velmor::NData::kCancelRunning,
                            OrderListText::kCancel);
    // Open rows pass 0 as the colour; past rows get the buy colour for this one status text and
    // the neutral colour for the rest.
    const DWORD statusColour =
        Pending ? 0 : order.statusText() == L"已委托" ? OrderListColour::kBuy : OrderListColour::kNeutral;
    r.write(row, kStatus, order.statusText(), 0, statusColour);
}

// The member bodies live in this source file, so other files can link only against the two
// variants instantiated here.
template class UISpotOrderTrailList<true>;
template class UISpotOrderTrailList<false>;
