/*
 * Describes the TWAP order panes and writes one order into one row. Pending chooses between open
 * orders, which have a cancel button, and finished ones, which have a coloured status instead. The
 * base class receives the result of makeParams() at construction, and fillRow later fills the
 * columns declared there, so a change to one needs a look at the other.
 */
#include "ui/spot/UISpotOrderTWAPList.h"

#include "spot/SpotCancelState.h"

template <bool Pending>
SpotStrategyListParams UISpotOrderTWAPList<Pending>::makeParams() {
    // Static, so it can be called before the base class exists. The reload period is not set here
    // and stays as this constructor leaves it.
    SpotStrategyListParams p(Pending);
    p.className = Pending ? L"VelmorUISpotOrderTWAPPendingList" : L"VelmorUISpotOrderTWAPHistoryList";
    p.skinFile = Pending ? L"spot_order_twap_pending_list.xml" : L"spot_order_twap_history_list.xml";
    p.itemLayout = Pending ? L"spot_order_twap_pending_list_item.xml" : L"spot_order_twap_history_list_item.xml";
    p.columns = {{L"label_type", L"lhi_type"},
                 {L"label_amount", L"lhi_amount"},
                 {L"label_sweep_range", L"lhi_sweep_range"},
                 {L"label_sweep_ratio", L"lhi_sweep_ratio"},
                 {L"label_order_limit", L"lhi_order_limit"},
                 {L"label_price", L"lhi_price"},
                 {L"label_interval", L"lhi_interval"},
                 {L"label_deal_amount", L"lhi_deal_amount"},
                 {L"label_createdate", L"lhi_createdate"},
                 {L"label_status", L"lhi_status"}};
    // Appended after the ten shared columns, which keep their positions in both panes.
    if (Pending) p.columns.push_back({L"button_cancel", L"lhi_cancel"});
    // A finished row's button only selects the row for a moment.
    if (!Pending) p.button = L"button_operate";
    return p;
}

template <bool Pending>
UISpotOrderTWAPList<Pending>::UISpotOrderTWAPList(const std::string& frameName)
    : UISpotOrderTWAPModel<Pending>(frameName, makeParams()) {}

template <bool Pending>
void UISpotOrderTWAPList<Pending>::fillRow(int row, const Velmor::NData::SpotTWAPOrder& order) {
    OrderListRows& r = this->rows;
    const std::wstring currency = this->currencySign();
    // A buy spends money; every other type sells coins.
    const std::wstring unit = order.type == 1 ? currency : this->coinSign();
    // The two tests are separate, so a type that is neither 1 nor 2 is passed on as neither side,
    // though its amounts still carry the coin sign.
    r.write(row, kType, order.typeText(), OrderListStyle::kCentre,
            OrderListRows::sideColour(order.type == 1, order.type == 2));
    r.write(row, kAmount, order.tradeValueText() + unit, OrderListStyle::kRight);
    r.write(row, kSweepRange, order.priceRangeText(), OrderListStyle::kRight);
    r.write(row, kSweepRatio, order.orderRatioText(), OrderListStyle::kRight);
    // The cap and the dealt amount below are in the same unit as the order's amount: money for a
    // buy, coins otherwise.
    r.write(row, kOrderLimit, order.singleMaxText() + unit, OrderListStyle::kRight);
    // A price is money whichever side the order is on, so it takes the currency sign and not unit.
    r.write(row, kPrice, order.protePriceText() + currency, OrderListStyle::kRight);
    r.write(row, kInterval, order.orderIntervalText(), OrderListStyle::kRight);
    r.write(row, kDeal, order.dealValueText() + unit, OrderListStyle::kRight);
    r.write(row, kDate, order.createdText(), OrderListStyle::kCentre);
    // Open orders pass 0 as the colour. Among finished ones, status 3 gets the buy colour and any
    // other status the neutral one.
    const DWORD statusColour = Pending ? 0 : order.status == 3 ? OrderListColour::kBuy : OrderListColour::kNeutral;
    r.write(row, kStatus, order.statusText(), OrderListStyle::kCentre, statusColour);
    // The cancel column exists only in the pending pane. A cancel under way is passed along so the
    // redrawn button reflects it.
    if (Pending) r.writeCancelButton(row, kCancel, order.idText(), order.cancelState == Velmor::NData::kCancelRunning);
}

// The template's members are defined in this .cpp, so both variants must be instantiated here for
// other units to link against them.
template class UISpotOrderTWAPList<true>;
template class UISpotOrderTWAPList<false>;
