#include "ui/spot/UISpotOrderHistoryList.h"

#include "model/Coin.h"
#include "spot/SpotOrderHistoryManager.h"

using namespace Velmor;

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

void UISpotOrderHistoryList::InitWindow() { initRows(); }

LRESULT UISpotOrderHistoryList::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && !wParam) rows.clearSelection();
    return UISpotOrderListBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void UISpotOrderHistoryList::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) rows.clearSelection();
}

void UISpotOrderHistoryList::reload() { reloadFrom(*NData::SpotOrderHistoryManager::getInstance(), false); }

void UISpotOrderHistoryList::fillRow(const SpotOrder& order, int index) {
    const std::wstring coinSign = NData::getCoinSign(coinKey);
    CControlUI* type = rows.cell(index, kTypeCell);
    OrderListRows::setColour(type, typeColour(order.type));
    OrderListRows::setText(type, order.typeLabel);
    CControlUI* status = rows.cell(index, kStatusCell);
    // Fully dealt is the one finished state shown in green.
    OrderListRows::setColour(status, order.status == L"2" ? OrderListColour::kBuy : OrderListColour::kNeutral);
    OrderListRows::setText(status, order.statusLabel);
    // A market buy is an amount of money, shown with the site's currency sign.
    const std::wstring amount = order.isMarketBuy ? order.rate + order.currencySign : order.amount + coinSign;
    const std::pair<Column, std::wstring> numbers[] = {
        {kPriceCell, order.priceText},
        {kAmountCell, amount},
        {kDealCell, order.dealAmount + coinSign},
        {kAvgCell, order.avgPriceText},
    };
    for (const auto& n : numbers) {
        CControlUI* c = rows.cell(index, n.first);
        OrderListRows::setStyle(c, OrderListStyle::kRight);
        OrderListRows::setText(c, n.second);
    }
    OrderListRows::setText(rows.cell(index, kDateCell), order.createDate);
}
