/*
 * Shows the open plain orders and sends the user's cancel clicks to the order manager. A click
 * travels from Notify to cancelOrder, and the outcome comes back as the order's cancelState, which
 * showCancelState puts into the row. A failed cancel also starts a timer that ends in
 * clearCancelFailed. fillRow draws whole rows, so it has to respect a cancel state that must
 * outlast a redraw.
 */
#include "ui/spot/UISpotOrderPendingList.h"

#include "model/Coin.h"
#include "spot/SpotCancelState.h"
#include "spot/SpotOrderPendingManager.h"

using namespace Velmor;

// These pairs follow the order of Column, from kCancelCell at 0 to kDateCell at 8, and fillRow
// addresses the cells by those numbers.
UISpotOrderPendingList::UISpotOrderPendingList(const std::string& frameName)
    : UISpotOrderListBase(frameName, L"pending_spot_order_list_item.xml",
                          {{L"button_cancel", L"lhi_cancel"},
                           {L"label_type", L"lhi_type"},
                           {L"label_status", L"lhi_status"},
                           {L"label_price", L"lhi_price"},
                           {L"label_amount", L"lhi_amount"},
                           {L"label_deal_amount", L"lhi_deal_amount"},
                           {L"label_avg_price", L"lhi_avg_price"},
                           {L"label_unsold", L"lhi_unsold"},
                           {L"label_createdate", L"lhi_createdate"}}) {}

UISpotOrderPendingList::~UISpotOrderPendingList() = default;

void UISpotOrderPendingList::Notify(TNotifyUI& msg) {
    UISpotOrderListBase::Notify(msg);
    std::wstring orderId;
    // orderId is filled by this call and is of use only when it returns true; every other message
    // ends here.
    if (!rows.takeCancelClick(msg, L"button_cancel", L"label_status", orderId)) return;
    if (account && orderList)
        NData::SpotOrderPendingManager::getInstance()->cancelOrder(orderId, coinName(), account, orderList);
    // Runs even when no account or list is set and nothing was sent, so the clicked row does not
    // stay selected.
    rows.clearSelection();
}

void UISpotOrderPendingList::reload() { reloadFrom(*NData::SpotOrderPendingManager::getInstance(), true); }

void UISpotOrderPendingList::fillRow(const SpotOrder& order, int index) {
    const std::wstring coinSign = NData::getCoinSign(coinKey);
    // The button carries the order id, and a cancel already running is passed on so that a redraw
    // does not offer a second click.
    rows.writeCancelButton(index, kCancelCell, order.orderId, order.cancelState == NData::kCancelRunning);
    rows.write(index, kTypeCell, order.typeLabel, 0, typeColour(order.type));
    // A full redraw shows the status; the cancel texts come with the model's replaced notices,
    // but for an unknown outcome, which stands until the orders are known again.
    if (order.cancelState == NData::kCancelUnknown)
        showCancelState(order, index);
    else if (CControlUI* status = rows.write(index, kStatusCell, order.statusLabel))
        status->SetToolTip(L"");
    rows.write(index, kPriceCell, order.priceText, OrderListStyle::kRight);
    rows.write(index, kAmountCell, order.amount + coinSign, OrderListStyle::kRight);
    rows.write(index, kDealCell, order.dealAmount + coinSign, OrderListStyle::kRight);
    rows.write(index, kAvgCell, order.avgPriceText, OrderListStyle::kRight);
    rows.write(index, kUnsoldCell, order.unfilledAmount + coinSign, OrderListStyle::kRight);
    rows.write(index, kDateCell, order.createDate);
}

void UISpotOrderPendingList::showCancelState(const SpotOrder& order, int index) {
    CControlUI* status = rows.cell(index, kStatusCell);
    // The order's own status label is handed in along with the state. A null result means there is
    // no text to show, and the row then keeps its status, button and tooltip as they are.
    const wchar_t* text = OrderListRows::cancelStateText(order.cancelState, order.statusLabel, OrderListText::kCancelDone);
    if (!status || !text) return;
    OrderListRows::setText(status, text);
    // The cell is narrow: the whole text of an unknown outcome shows on hovering it.
    status->SetToolTip(order.cancelState == NData::kCancelUnknown ? text : L"");
    // Only a running cancel locks the button; after a failed or unknown outcome the user may click
    // again.
    if (CControlUI* cancel = rows.cell(index, kCancelCell)) cancel->SetEnabled(order.cancelState != NData::kCancelRunning);
    if (order.cancelState == NData::kCancelFailed) {
        // The copied pointer keeps this list alive during the delay. If orderList is replaced
        // within that second, the revert still goes to the list the failure belongs to.
        std::shared_ptr<SpotOrderList> list = orderList;
        revertHandler.postDelayed([this, index, list] { revertCancelFailed(index, list); }, kRevertDelayMs);
    }
}

void UISpotOrderPendingList::revertCancelFailed(int index, const std::shared_ptr<SpotOrderList>& list) {
    if (auto* manager = NData::SpotOrderPendingManager::getInstance()) manager->clearCancelFailed(index, list);
}
