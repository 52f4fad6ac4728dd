/*
 * Turns each finished order into seven cells, with units added to the amounts. The constructor
 * hands the base the cell and header names, reload passes it the history manager as source, and
 * fillRow writes one order into the row at the given index.
 */
#include "ui/spot/UISpotOrderHistoryList.h"

#include "model/Coin.h"
#include "spot/SpotOrderHistoryManager.h"

using namespace Velmor;

// The pairs stand in the order of the Column enum, by which fillRow addresses the cells; a new
// column has to go in the same place in both.
UISpotOrderHistoryList::UISpotOrderHistoryList(const std::string& frameName)
    : UISpotOrderListBase(frameName, L"spot_order_history_list_item.xml",
                          {{L"label_type", L"lhi_type"},
                           {L"label_status", L"lhi_status"},
                           {L"label_price", L"lhi_price"},
                           {L"label_amount", L"lhi_amount"},
                           {L"label_deal_amount", L"lhi_deal_amount"},
                           {L"label_avg_price", L"lhi_avg_price"},
                           {L"label_createdate", L"lhi_createdate"}}) {}

UISpotOrderHistoryList::~UISpotOrderHistoryList() = default;

void UISpotOrderHistoryList::reload() { reloadFrom(*NData::SpotOrderHistoryManager::getInstance(), false); }

void UISpotOrderHistoryList::fillRow(const SpotOrder& order, int index) {
    const std::wstring coinSign = NData::getCoinSign(coinKey);
    rows.write(index, kTypeCell, order.typeLabel, 0, typeColour(order.type));
    // Fully dealt is the one finished state shown in green.
    rows.write(index, kStatusCell, order.statusLabel, 0,
               order.status == L"2" ? OrderListColour::kBuy : OrderListColour::kNeutral);
    rows.write(index, kPriceCell, order.priceText, OrderListStyle::kRight);
    // A market buy is an amount of money, shown with the site's currency sign.
    rows.write(index, kAmountCell, order.isMarketBuy ? order.rate + order.currencySign : order.amount + coinSign,
               OrderListStyle::kRight);
    // The dealt amount is in coins even for a market buy, whose ordered amount is in money.
    rows.write(index, kDealCell, order.dealAmount + coinSign, OrderListStyle::kRight);
    rows.write(index, kAvgCell, order.avgPriceText, OrderListStyle::kRight);
    rows.write(index, kDateCell, order.createDate);
}
