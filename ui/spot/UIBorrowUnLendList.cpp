/*
 * Shows the pending borrows of one currency and cancels them on a click. A reload asks
 * BorrowPendingManager for the list and listens both to the manager's map, whose changes rebuild
 * all rows, and to the list itself, whose notices rewrite a single status cell. fillRow stores the
 * borrow's id and coupon flag as user data in the cells, and cancelOrder reads them back from
 * there, so the rows carry what a cancel needs. subscribedList records which list holds the
 * callback, and it has to be changed together with the subscription.
 */
#include "ui/spot/UIBorrowUnLendList.h"

#include "core/StringUtil.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "spot/BorrowPendingManager.h"
#include "spot/SpotCancelState.h"
#include "ui/spot/OrderListRows.h"

using namespace Velmor;

UIBorrowUnLendList::UIBorrowUnLendList(const std::string& frameName)
    : UIBorrowListBase(frameName, Layout{L"VelmorUILoanUnLendList", L"borrow_unlend_list.xml",
                                         L"borrow_unlend_list_item.xml", 25, 400, false,
                                         {L"create_date", L"amount", L"deal_amount", L"ratefee", L"days",
                                          L"preferentialAmount", L"status", L"oprate"}}) {
    // The account is taken once here and reload() does not replace it, so after a switch of
    // account the cancel check fails for this page.
    account = currentAccount();
    currency = getLoanCurrencySelection()->getValue();
    updateUnitText();
    // Only the index is passed on; the borrow is then looked up in dataList, which
    // onPendingListReplaced checks against the rows on screen.
    pendingListCallback = [this](Util::List<std::shared_ptr<NData::Borrow>>*, const int& index) {
        onPendingListReplaced(index);
    };
}

UIBorrowUnLendList::~UIBorrowUnLendList() {
    if (subscribedList) subscribedList->replaced.remove(&pendingListCallback);
}

// The unit text goes in front of every amount, so it is refreshed together with the currency
// before rows are filled.
void UIBorrowUnLendList::prepareShown() {
    currency = getLoanCurrencySelection()->getValue();
    updateUnitText();
}

// The list subscription comes on top of those the base class drops. Resetting the pointer keeps a
// later call from removing the callback twice.
void UIBorrowUnLendList::unsubscribeModels() {
    UIBorrowListBase::unsubscribeModels();
    if (subscribedList) subscribedList->replaced.remove(&pendingListCallback);
    subscribedList.reset();
}

void UIBorrowUnLendList::reload() {
    currency = getLoanCurrencySelection()->getValue();
    if (!account) return;
    std::shared_ptr<NData::BorrowList> loaded = NData::BorrowPendingManager::getInstance()->request(currency, account);
    // The same list object means the subscriptions and rows still fit, so nothing is torn down.
    if (loaded == dataList) return;
    // Must come before the new subscriptions: it takes the callback off the old list, which
    // subscribedList still names at this point.
    unsubscribeModels();
    dataList = loaded;
    subscribeMap(*NData::Account2BorrowPendingList::getInstance());
    if (dataList) {
        subscribedList = dataList;
        subscribedList->replaced.add(&pendingListCallback);
    }
}

void UIBorrowUnLendList::onMapChanged() {
    if (!account) return;
    std::shared_ptr<NData::BorrowList> now = NData::BorrowPendingManager::getInstance()->getBorrows(currency, account);
    // The callback moves only when the manager holds another list object; adding it again to the
    // same one would report each change twice. The rows are rebuilt in either case.
    if (now != subscribedList) {
        if (subscribedList) subscribedList->replaced.remove(&pendingListCallback);
        subscribedList = now;
        if (subscribedList) subscribedList->replaced.add(&pendingListCallback);
    }
    dataList = now;
    rebuildRows();
}

void UIBorrowUnLendList::fillRow(CListContainerElementUI* row, const NData::Borrow& b) {
    const UINT centre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (CControlUI* c = fitCell(row, L"label_createDate", L"create_date", centre)) c->SetText(b.createdShortText().c_str());
    if (CControlUI* c = fitCell(row, L"label_amount", L"amount", centre)) c->SetText((unitText + b.amountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_dealamount", L"deal_amount", centre))
        c->SetText((unitText + b.dealAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_ratefee", L"ratefee", centre)) c->SetText((b.ratePercentText() + L"%").c_str());
    if (CControlUI* c = fitCell(row, L"label_days", L"days", centre)) c->SetText(b.daysText().c_str());
    if (CControlUI* c = fitCell(row, L"label_preferentialamount", L"preferentialAmount", centre)) {
        c->SetText((unitText + b.couponAmountText()).c_str());
        // cancelOrder hands this flag to the manager along with the id, "1" for a borrow with
        // ispre set and "0" otherwise.
        c->SetUserData(b.ispre ? L"1" : L"0");
    }
    // An unknown outcome stands until the borrows loaded again tell; the other cancel texts
    // come with the list's notices.
    if (CControlUI* c = fitCell(row, L"label_status", L"status", centre))
        OrderListRows::writeCancelState(c, b.cancelState == NData::kCancelUnknown ? b.cancelState : NData::kCancelNone,
                                        b.statusText(), LoanListText::kCancelDone);
    // The id of the borrow travels with its cancel control, so a click needs no lookup by row
    // number.
    if (CControlUI* c = fitCell(row, L"oprate", L"oprate", centre)) c->SetUserData(b.idText().c_str());
}

void UIBorrowUnLendList::onPendingListReplaced(int index) {
    // A notice may carry an index that does not fit the current list, such as -1 or one past the
    // end; it is dropped.
    if (!dataList || index < 0 || index >= dataList->size()) return;
    // Rows stand for the list's borrows only while data rows are shown.
    if (!list || list->GetCount() != dataList->size()) return;
    CControlUI* status = cell(index, L"label_status");
    const std::shared_ptr<NData::Borrow>& borrow = dataList->get(index);
    // A borrow already marked cancelled keeps the text its cell has.
    if (!status || !borrow || borrow->cancelState == NData::kCancelCancelled) return;
    OrderListRows::writeCancelState(status, borrow->cancelState, borrow->statusText(), LoanListText::kCancelDone);
    // A refusal: what stays on screen is the exchange's word, loaded again. An unknown
    // outcome's reload was asked for by the cancel itself.
    if (borrow->cancelState == NData::kCancelFailed) reload();
}

void UIBorrowUnLendList::cancelOrder(CControlUI* control) {
    const int index = rowIndexOf(control);
    if (index < 0) return;
    list->SelectItem(index, false);
    CControlUI* status = cell(index, L"label_status");
    const std::wstring state = status ? std::wstring(status->GetText()) : std::wstring();
    // The text of the status cell serves as the lock: while it reads one of these three, another
    // click sends nothing. The text for an unknown outcome is not among them, so that borrow can
    // be cancelled again.
    if (state == LoanListText::kCancelling || state == LoanListText::kCancelDone || state == LoanListText::kCancelFailed)
        return;
    // Never for an account that is gone: the page closes with it, but a click may come first.
    if (account && account->isLoggedIn() && currentAccount() == account) {
        CControlUI* ispre = cell(index, L"label_preferentialamount");
        // A missing coupon cell counts as "0". The id comes from the clicked control itself, as
        // fillRow stored it.
        NData::BorrowPendingManager::getInstance()->cancelBorrow(
            currency, ispre ? std::wstring(ispre->GetUserData()) : std::wstring(L"0"),
            std::wstring(control->GetUserData()), account);
    }
    // Reached whether or not a cancel was sent, so the row does not stay selected.
    clearSelection();
}

void UIBorrowUnLendList::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && std::wstring(msg.pSender->GetName()) == L"oprate")
        cancelOrder(msg.pSender);
}
