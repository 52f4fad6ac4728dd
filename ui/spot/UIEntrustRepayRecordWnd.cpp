/*
 * Shows the repayments stored under one borrow id and lend id, one row per record. onShown puts up
 * a loading row and posts reload, which sends the request and registers recordsCallback. A call to
 * that callback reaches onRecordsChanged, which fetches the list again and rebuilds the rows. The
 * records listener is dropped on hiding, while the account listener stays from the constructor to
 * the destructor.
 */
#include "ui/spot/UIEntrustRepayRecordWnd.h"

#include <algorithm>

#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "spot/RepayRecordManager.h"

using namespace Velmor;

UIEntrustRepayRecordWnd::UIEntrustRepayRecordWnd(const std::string& frameName, const std::wstring& unit,
                                                 const std::string& borrowId, const std::string& lendId, bool history,
                                                 const std::wstring& actor, std::shared_ptr<NData::Account> owner)
    : UIBorrowListBase(frameName, Layout{L"VelmorUIEntrustRepayRecordWnd", L"borrow_entrust_repay_record_wnd.xml",
                                         L"borrow_entrust_repay_record_wnd_item.xml", 30, 200, false,
                                         {L"lhi_repay_date", L"lhi_repay_principal", L"lhi_repay_fee", L"lhi_actor"}}),
      borrowId(borrowId),
      lendId(lendId),
      history(history),
      actorText(actor) {
    unitText = unit;
    account = std::move(owner);
    // Both callbacks are members because the listener lists are given their addresses, and the
    // same address is needed to remove them. They capture this, so they must be gone from the
    // lists before the window is.
    recordsCallback = [this] { onRecordsChanged(); };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
    NData::AccountList::getInstance()->currentChanged.add(&accountCallback);
}

UIEntrustRepayRecordWnd::~UIEntrustRepayRecordWnd() {
    // Repeats the removal done on hiding, so a window destroyed while still shown leaves no
    // callback behind.
    if (auto* records = NData::RepayRecordManager::peekInstance()) records->listeners().remove(&recordsCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void UIEntrustRepayRecordWnd::showAt(int x, int y) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::MoveWindow(m_hWnd, x, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    CenterWindow();
}

void UIEntrustRepayRecordWnd::onAccountChanged() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // The index is tested before getCurrent, so the list is not asked for a current account when
    // there is none. Accounts are compared by pointer: a different object closes the window even
    // if it describes the same account.
    if (!account || !account->isLoggedIn() || accounts->getCurrentIndex() < 0 || accounts->getCurrent() != account)
        Close();
}

void UIEntrustRepayRecordWnd::onShown() {
    shown = true;
    showInfoRow(LoanListText::kLoading);
    // Dropping the pending call first means that two shows within 10 ms lead to one reload.
    handler.removeCallbacks();
    handler.postDelayed([this] { reload(); }, 10);
}

void UIEntrustRepayRecordWnd::onHidden() {
    shown = false;
    recordList.reset();
    clearSelection();
    unsubscribeModels();
    // Stops a reload that is still waiting. It would otherwise run after the hiding and register
    // the records listener again.
    handler.removeCallbacks();
}

void UIEntrustRepayRecordWnd::unsubscribeModels() {
    if (auto* records = NData::RepayRecordManager::peekInstance()) records->listeners().remove(&recordsCallback);
}

void UIEntrustRepayRecordWnd::reload() {
    if (!account) return;
    auto* records = NData::RepayRecordManager::getInstance();
    recordList = records->requestRecords(borrowId, lendId, history, account);
    // Removed before it is added, so repeated reloads keep a single registration.
    records->listeners().remove(&recordsCallback);
    records->listeners().add(&recordsCallback);
}

void UIEntrustRepayRecordWnd::onRecordsChanged() {
    if (!account) return;
    // Uses the same four values as the request in reload, so this is the list that was asked for.
    // It can be null.
    recordList = NData::RepayRecordManager::getInstance()->getRecords(borrowId, lendId, history, account);
    // Takes away the loading or no-data row as well as old records, before either branch below
    // adds rows.
    removeAllRows();
    if (!recordList || recordList->isEmpty()) {
        setHeaderDragable(false);
        showInfoRow(LoanListText::kNoData);
        return;
    }
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The 30 matches the row height given to Layout in the constructor and has to change with it.
    // Three records give 190, raised to 200; four give 220.
    const int height = std::max(200, 100 + 30 * recordList->size());
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, height, TRUE);
    CenterWindow();
    setHeaderDragable(true);
    // A null entry gets no row, though it was counted in the height.
    for (int i = 0; i < recordList->size(); ++i)
        if (const auto& record = recordList->get(i)) addRecordRow(*record);
}

void UIEntrustRepayRecordWnd::addRecordRow(const NData::RepayRecord& record) {
    CListContainerElementUI* row = buildRow(layout.rowFile, layout.rowHeight);
    // A record whose row cannot be built is left out and the others still appear.
    if (!row) return;
    list->Add(row);
    const UINT centre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (CControlUI* c = fitCell(row, L"label_repay_date", L"lhi_repay_date")) c->SetText(record.createdShortText().c_str());
    if (CControlUI* c = fitCell(row, L"label_repay_principal", L"lhi_repay_principal", centre))
        c->SetText((unitText + record.repayAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_repay_fee", L"lhi_repay_fee", centre))
        c->SetText((unitText + record.repayInterestText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_actor", L"lhi_actor", centre)) c->SetText(actorText.c_str());
}

void UIEntrustRepayRecordWnd::Notify(TNotifyUI& msg) {
    UIBorrowListBase::Notify(msg);
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && std::wstring(msg.pSender->GetName()) == L"closebtn") Close();
}

LRESULT UIEntrustRepayRecordWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // Only Escape sets bHandled; for other messages it stays as it came in.
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close();
        bHandled = true;
    }
    return 0;
}

LRESULT UIEntrustRepayRecordWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close();
    bHandled = TRUE;
    return 0;
}
