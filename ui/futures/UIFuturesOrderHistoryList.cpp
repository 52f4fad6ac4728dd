/*
 * Fills the base order list from the history manager and offers the deals of an order through one
 * button per row. The button carries the order's ids from fillActions to onClick, which passes
 * them to openDetail.
 */
#include "ui/futures/UIFuturesOrderHistoryList.h"

#include "futures/FuturesOrderHistoryManager.h"

using namespace Velmor;

UIFuturesOrderHistoryList::UIFuturesOrderHistoryList(const std::string& frameName)
    : UIFuturesOrderListBase(frameName, false) {}

UIFuturesOrderHistoryList::~UIFuturesOrderHistoryList() = default;

std::shared_ptr<NData::FuturesOrderList> UIFuturesOrderHistoryList::requestOrders(const std::string& coin) {
    return NData::FuturesOrderHistoryManager::getInstance()->request(coin, account);
}

void UIFuturesOrderHistoryList::onShown() {
    rows.setHeaderDragable(false);
    rows.showNoData();
    handler.postDelayed([this] {
        takeAccountAndCoin();
        refreshOrders(false);
        // refreshOrders returns before subscribing when there is no account or the coin does not
        // fit. Subscribing here as well lets a later account or coin change still fill the list.
        subscribeModels();
    }, kSetupDelayMs);
}

void UIFuturesOrderHistoryList::fillActions(int row, const NData::FuturesOrder& order, bool detailOffered) {
    if (CControlUI* status = rows.cell(row, kStatus))
        OrderListRows::setColour(status, order.status == NData::FUTURES_ORDER_FILLED ? OrderListColour::kBuy
                                                                                      : OrderListColour::kNeutral);
    auto* operate = dynamic_cast<CButtonUI*>(rows.cell(row, kOperate));
    if (!operate) return;
    // Set both ways, so that refilling a row with an order that offers no deals hides the button
    // again.
    operate->SetVisible(detailOffered);
    operate->SetUserData(idsOf(order).c_str());
    operate->SetTextColor(OrderListColour::kAction);
    if (operateWidth() > 0) operate->SetFixedWidth(operateWidth());
}

void UIFuturesOrderHistoryList::onClick(TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"button_operate") return;
    openDetail(msg.pSender->GetUserData());
    rows.clearSelection();
}
