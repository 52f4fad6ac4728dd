/*
 * Describes and fills the iceberg tables, with the flag Pending choosing at compile time between
 * open and finished orders. makeParams() hands the base class its skin, row layout and columns
 * once, at construction; fillRow() then turns one order into the cells of one row.
 */
#include "ui/spot/UISpotOrderIcebergList.h"

#include "spot/SpotCancelState.h"

// Static, because it runs while the base class is still waiting for its constructor arguments.
template <bool Pending>
SpotStrategyListParams UISpotOrderIcebergList<Pending>::makeParams() {
    SpotStrategyListParams p(Pending);
    p.className = Pending ? L"UISpotOrderIcebergPendingList" : L"UISpotOrderIcebergHistoryList";
    p.skinFile = Pending ? L"spot_order_iceberg_pending_list.xml" : L"spot_order_iceberg_history_list.xml";
    p.itemLayout = Pending ? L"spot_order_iceberg_pending_list_item.xml" : L"spot_order_iceberg_history_list_item.xml";
    // The order matches enum Column, from label_type at 0 to label_createdate at 7. A new column
    // must go into both at the same position.
    p.columns = {{L"label_type", L"lhi_type"},
                 {L"label_status", L"lhi_status"},
                 {L"label_total_amount", L"lhi_total_amount"},
                 {L"label_avg_amount", L"lhi_avg_amount"},
                 {L"label_price_ariance", L"lhi_price_ariance"},
                 {L"label_highest_price", L"lhi_highest_price"},
                 {L"label_deal_amount", L"lhi_deal_amount"},
                 {L"label_createdate", L"lhi_createdate"}};
    // Added last, as number 8, so the other columns keep the same numbers in both tables.
    if (Pending) p.columns.push_back({L"button_cancel", L"lhi_cancel"});
    p.subscribeOnShow = true;
    return p;
}

template <bool Pending>
UISpotOrderIcebergList<Pending>::UISpotOrderIcebergList(const std::string& frameName)
    : UISpotOrderIcebergModel<Pending>(frameName, makeParams()) {}

template <bool Pending>
void UISpotOrderIcebergList<Pending>::fillRow(int row, const Velmor::NData::SpotIcebergOrder& order) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    OrderListRows& r = this->rows;
    const std::wstring currency = this->currencySign();
    // A buy spends money, a sell sells coins; another type shows its numbers alone.
    const std::wstring unit = order.type == 1 ? currency : order.type == 2 ? this->coinSign() : std::wstring();
    r.write(row, kType, order.typeText(), 0, OrderListRows::sideColour(order.type == 1, order.type == 2));
    // The history colour is chosen by comparing the displayed status text, so rewording that text
    // in statusText() would turn the cell neutral.
    const DWORD statusColour =
        Pending ? 0 : order.statusText() == L"已委托" ? OrderListColour::kBuy : OrderListColour::kNeutral;
    r.write(row, kStatus, order.statusText(), 0, statusColour);
    r.write(row, kTotal, order.tradeValueText() + unit, OrderListStyle::kRight);
    r.write(row, kAverage, order.singleAvgText() + unit, OrderListStyle::kRight);
    r.write(row, kDepth, order.depthRangeText() + L"%", OrderListStyle::kRight);
    // The highest price of a buy, the lowest of a sell.
    r.write(row, kPriceLimit, order.protePriceText() + currency, OrderListStyle::kRight);
    r.write(row, kDeal, order.dealValueText() + unit, OrderListStyle::kRight);
    r.write(row, kDate, order.createdText());
    // The last argument is true while a cancel of this order is running.
    if (Pending) r.writeCancelButton(row, kCancel, order.idText(), order.cancelState == Velmor::NData::kCancelRunning);
}

// The header declares both instantiations extern, so these two lines provide the code that other
// units link against.
template class UISpotOrderIcebergList<true>;
template class UISpotOrderIcebergList<false>;
