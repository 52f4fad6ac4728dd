#include "ui/futures/UIFuturesOrderPendingList.h"

#include "core/StringUtil.h"
#include "futures/FuturesOrderPendingManager.h"
#include "model/Account.h"

using namespace Velmor;

UIFuturesOrderPendingList::UIFuturesOrderPendingList(const std::string& frameName)
    : UIFuturesOrderListBase(frameName, true) {}

UIFuturesOrderPendingList::~UIFuturesOrderPendingList() = default;

std::shared_ptr<NData::FuturesOrderList> UIFuturesOrderPendingList::requestOrders(const std::string& coin) {
    return NData::FuturesOrderPendingManager::getInstance()->request(coin, account);
}

void UIFuturesOrderPendingList::onShown() {
    takeAccountAndCoin();
    refreshOrders(false);
    subscribeModels();
}

void UIFuturesOrderPendingList::fillActions(int row, const NData::FuturesOrder& order, bool detailOffered) {
    const std::wstring ids = idsOf(order);
    // The cancel button is off while the order's cancel is on its way.
    rows.writeCancelButton(row, kOperate, ids, order.cancelState == NData::CANCEL_RUNNING);
    CControlUI* operate = rows.cell(row, kOperate);
    auto* entrust = dynamic_cast<CButtonUI*>(rows.cell(row, kEntrust));
    const int width = operateWidth();
    if (entrust) {
        entrust->SetVisible(detailOffered);
        entrust->SetUserData(ids.c_str());
        entrust->SetTextColor(OrderListColour::kAction);
    }
    auto* operateLabel = dynamic_cast<CLabelUI*>(operate);
    if (detailOffered) {
        // Side by side in the middle of the cell.
        if (width > 0) {
            if (operate) operate->SetFixedWidth(width / 2);
            if (entrust) entrust->SetFixedWidth(width / 2);
        }
        if (operateLabel) operateLabel->SetTextStyle(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (entrust) entrust->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else {
        if (operate && width > 0) operate->SetFixedWidth(width);
        if (operateLabel) operateLabel->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // A cancel state other than none shows instead of the status; rows are reused, so none
    // takes back what another order's state left in the cell.
    showCancelState(row, order);
}

void UIFuturesOrderPendingList::onOrderReplaced(int index) {
    if (!orders || index < 0 || index >= orders->size() || !rows.isShown(index)) return;
    showCancelState(index, *orders->get(index));
}

void UIFuturesOrderPendingList::showCancelState(int index, const NData::FuturesOrder& order) {
    if (!OrderListRows::writeCancelState(rows.cell(index, kStatus), order.cancelState, order.statusText(), L"已撤销"))
        return;
    if (auto* operate = rows.cell(index, kOperate)) operate->SetEnabled(order.cancelState != NData::CANCEL_RUNNING);
    if (order.cancelState != NData::CANCEL_FAILED) return;
    // The failure shows for a moment, then the order can be cancelled again. The order is
    // found again by its id: the list may have changed meanwhile.
    const std::string orderId = order.orderId;
    handler.postDelayed([this, orderId] {
        if (!orders) return;
        const int i = orders->indexOfOrderId(orderId);
        if (i >= 0) NData::FuturesOrderPendingManager::getInstance()->clearCancelFailed(i, orders);
    }, kCancelFailedShownMs);
}

void UIFuturesOrderPendingList::onClick(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    if (name == L"button_operate") {
        std::wstring ids;
        if (!rows.takeCancelClick(msg, L"button_operate", L"label_status", ids)) return;
        const std::vector<std::string> parts = Util::splitByDelimiter(Util::wideToAnsi(ids), ";");
        if (parts.size() == 2 && account)
            NData::FuturesOrderPendingManager::getInstance()->cancelOrder(parts[0], account->getFirstNamePart(), parts[1],
                                                                         orders, account);
        rows.clearSelection();
    } else if (name == L"button_entrust") {
        openDetail(msg.pSender->GetUserData());
        rows.clearSelection();
    }
}
