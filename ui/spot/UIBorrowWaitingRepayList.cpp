/*
 * Lists the borrows awaiting repayment, unfolds one of them into its lend orders, and opens the
 * windows that repay or show records. A click first selects its row, then the handler splits the
 * "a;b" mark in the clicked control's user data to learn which borrow or lend order is meant.
 * Details arrive later through a listener and are inserted as extra rows below the borrow, so
 * expandedRow, detailRows and repayRow are plain list indices that must be corrected or dropped
 * whenever rows move. After a repayment the rows are adjusted in place, or loaded again if they no
 * longer match.
 */
#include "ui/spot/UIBorrowWaitingRepayList.h"

#include <cmath>

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "spot/BorrowDetailManager.h"
#include "spot/RepayPendingManager.h"
#include "ui/spot/UIBorrowSubmitRepayWnd.h"
#include "ui/spot/UIEntrustRepayRecordWnd.h"

using namespace Velmor;

namespace {

const UINT kWaitingRepayCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// "a;b" -> {a, b}; false unless there are exactly two parts.
bool uiBorrowWaitingRepaySplit(const std::wstring& text, std::wstring& first, std::wstring& second) {
    return UIBorrowListBase::splitPair(text, first, second);
}

}  // namespace

UIBorrowWaitingRepayList::UIBorrowWaitingRepayList(const std::string& frameName)
    : UIBorrowListBase(frameName, Layout{L"VelmorUILoanWaitingRepayList", L"borrow_waiting_repay_list.xml",
                                         L"borrow_waiting_repay_list_item.xml", 25, 400, true,
                                         {L"date", L"amount", L"deal_amount", L"total_fee", L"total_arrears",
                                          L"discount", L"outstanding", L"status", L"oprate"}}) {
    detailsCallback = [this] { onDetailsLoaded(); };
}

// The details listener captures this, so it must be gone before the page is.
UIBorrowWaitingRepayList::~UIBorrowWaitingRepayList() {
    if (auto* details = NData::BorrowDetailManager::peekInstance()) details->listeners().remove(&detailsCallback);
}

void UIBorrowWaitingRepayList::prepareShown() {
    currency = getLoanCurrencySelection()->getValue();
    updateUnitText();
}

void UIBorrowWaitingRepayList::reload() {
    // The page follows the current account at each load and keeps the previous one when there is
    // none.
    if (auto now = currentAccount()) account = now;
    if (!account) return;
    // The unit of cash depends on the account's site, known only now on a first show.
    updateUnitText();
    dataList = NData::RepayPendingManager::getInstance()->request(currency, account);
    // Dropping the old subscriptions first keeps repeated reloads, such as the one after a
    // repayment, from adding the same callbacks twice.
    unsubscribeModels();
    subscribeMap(*NData::Account2RepayPendingList::getInstance());
    NData::BorrowDetailManager::getInstance()->listeners().add(&detailsCallback);
}

void UIBorrowWaitingRepayList::unsubscribeModels() {
    UIBorrowListBase::unsubscribeModels();
    if (auto* details = NData::BorrowDetailManager::peekInstance()) details->listeners().remove(&detailsCallback);
}

// A hidden page gives up its open borrow, so it comes back folded.
void UIBorrowWaitingRepayList::resetHidden() {
    forgetExpansion();
    detailList.reset();
}

// Clearing the id also makes onDetailsLoaded ignore an answer that is still on its way.
void UIBorrowWaitingRepayList::forgetExpansion() {
    expandedBorrowId.clear();
    expandedRow = -1;
    detailRows.clear();
    expanded = false;
}

// rebuildRows numbers the rows afresh, so the remembered indices are dropped first. With repayRow
// at -1, a repayment that succeeds afterwards changes no row, and details still on their way find
// no row to open under.
void UIBorrowWaitingRepayList::onMapChanged() {
    if (!account) return;
    detailRows.clear();
    expanded = false;
    expandedRow = -1;
    repayRow = -1;
    dataList = NData::RepayPendingManager::getInstance()->getBorrows(currency, account);
    rebuildRows();
}

void UIBorrowWaitingRepayList::fillRow(CListContainerElementUI* row, const NData::Borrow& b) {
    if (CControlUI* c = fitCell(row, L"date", L"date", kWaitingRepayCentre)) c->SetText(b.createdShortText().c_str());
    if (CControlUI* c = fitCell(row, L"amount", L"amount", kWaitingRepayCentre)) c->SetText((unitText + b.amountText()).c_str());
    if (CControlUI* c = fitCell(row, L"dealAmount", L"deal_amount", kWaitingRepayCentre))
        c->SetText((unitText + b.dealAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"totalFee", L"total_fee", kWaitingRepayCentre))
        c->SetText((unitText + b.interestText()).c_str());
    if (CControlUI* c = fitCell(row, L"totalArrears", L"total_arrears", kWaitingRepayCentre))
        c->SetText((unitText + b.totalDueText()).c_str());
    if (CControlUI* c = fitCell(row, L"discount", L"discount", kWaitingRepayCentre))
        c->SetText((unitText + b.couponDealAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"outstanding", L"outstanding", kWaitingRepayCentre)) {
        c->SetText((unitText + b.remainingText()).c_str());
        // The bare number is kept beside the text with its unit; applyPartialRepay computes from
        // it and writes it back.
        c->SetUserData(b.remainingText().c_str());
    }
    if (CControlUI* c = fitCell(row, L"status", L"status", kWaitingRepayCentre)) {
        c->SetText(L"还全款");
        // The mark for openRepayWindow: the part after the semicolon says what is repaid, 0 for
        // the whole borrow and 1 for a single lend order. Borrow 57 gets "57;0".
        c->SetUserData((b.idText() + L";0").c_str());
    }
    if (CControlUI* c = fitCell(row, L"oprate", L"oprate", kWaitingRepayCentre)) {
        c->SetAttribute(L"textcolor", L"#FF0000FF");
        // Here the second part is the system type, from which toggleDetails picks the actor text
        // for the record window.
        c->SetUserData((b.idText() + L";" + b.systemTypeText()).c_str());
    }
}

// ---- expansion ----

void UIBorrowWaitingRepayList::setArrow(int row, bool up) {
    if (auto* button = dynamic_cast<CButtonUI*>(cell(row, L"oprate")))
        button->SetNormalImage(up ? L"file='loan_entrust_drop_up.png' dest='59,6,71,18'"
                                  : L"file='loan_entrust_drop_down.png' dest='59,6,71,18'");
}

void UIBorrowWaitingRepayList::removeDetailRows() {
    // From the last to the first: removing a row shifts the ones below it, so going upwards keeps
    // the remaining indices valid. With rows 3, 4 and 5 the order is 5, 4, 3.
    for (auto it = detailRows.rbegin(); it != detailRows.rend(); ++it) removeRow(*it);
    detailRows.clear();
}

void UIBorrowWaitingRepayList::removeRow(int index) {
    // An index outside the list is ignored, so callers may pass one that is no longer there.
    if (list && index >= 0 && index < list->GetCount()) list->RemoveAt(index);
}

void UIBorrowWaitingRepayList::collapseDetails(int row) {
    // The arrow is turned first, while row still names the borrow; the rows taken away afterwards
    // lie below it.
    setArrow(row, false);
    expanded = false;
    removeDetailRows();
}

void UIBorrowWaitingRepayList::toggleDetails(CControlUI* control) {
    if (!list || !account) return;
    // The user data of the row clicked, read before rows move.
    const std::wstring mark = control->GetUserData();
    if (expanded) {
        collapseDetails(expandedRow);
        if (list->GetCurSel() == expandedRow) return;  // the click only closed it
    }
    // Read after the collapse, because folding a borrow higher up moves the clicked row. If borrow
    // 1 had rows 2 to 4 open and row 5 was clicked, that row is now 2.
    expandedRow = list->GetCurSel();
    std::wstring id, systemType;
    if (!uiBorrowWaitingRepaySplit(mark, id, systemType)) return;
    expandedBorrowId = Util::wideToAnsi(id);
    if (systemType == L"0") actorText = L"用户";
    else if (systemType == L"1") actorText = L"系统";
    // No rows are added here and expanded stays false; onDetailsLoaded does both once the manager
    // reports.
    detailList = NData::BorrowDetailManager::getInstance()->requestDetails(expandedBorrowId, false, account);
}

void UIBorrowWaitingRepayList::onDetailsLoaded() {
    // The notice names no borrow, so it may concern another one or come after the page was folded
    // or rebuilt. Without an open id and a row inside the list there is nowhere to put details.
    if (!account || expandedBorrowId.empty() || expandedRow < 0 || !list || expandedRow >= list->GetCount()) return;
    // A second report for the same borrow replaces its rows instead of adding them again.
    removeDetailRows();
    detailList = NData::BorrowDetailManager::getInstance()->getDetails(expandedBorrowId, false, account);
    if (detailList && !detailList->isEmpty()) {
        // The title row comes directly under the borrow and the lend orders follow. For
        // expandedRow 2 and two lend orders the title is row 3, the orders are rows 4 and 5, and
        // detailRows holds all three.
        int index = expandedRow + 1;
        addDetailRow(index, nullptr);
        detailRows.push_back(index);
        for (int i = 0; i < detailList->size(); ++i) {
            ++index;
            addDetailRow(index, detailList->get(i).get());
            detailRows.push_back(index);
        }
    }
    // Also done when there are no details: the borrow then counts as open without extra rows, and
    // the next click on it folds it.
    setArrow(expandedRow, true);
    expanded = true;
}

// Builds both kinds of detail row: a null d gives the title row, anything else a lend order.
// Sharing one table of widths keeps the titles lined up with the values.
void UIBorrowWaitingRepayList::addDetailRow(int index, const NData::BorrowDetail* d) {
    setHeaderDragable(false);
    CListContainerElementUI* row = buildRow(L"borrow_waitingrepay_detail_list_item.xml", kDetailRowHeight);
    if (!row) return;
    row->SetBkColor(kDetailRowColour);
    list->AddAt(row, index);
    struct Cell {
        const wchar_t* name;
        int width;
        const wchar_t* title;
    };
    static const Cell cells[] = {
        {L"label_createdate", 140, L"借款时间"}, {L"label_amount", 90, L"借款金额"},
        {L"label_days", 90, L"累计天数"},        {L"label_trade_rate", 90, L"成交费率"},
        {L"label_fee", 90, L"手续费"},           {L"label_unrepay", 90, L"未还款"},
        {L"label_deadline", 140, L"截止时间"},   {L"button_status", 60, L"状态"},
        {L"button_repay_record", 72, L"操作"},
    };
    for (const Cell& c : cells) {
        CControlUI* control = row->FindSubControl(c.name);
        if (!control) continue;
        control->SetFixedWidth(c.width);
        // The creation date keeps the text style of its skin; the other labels are centred.
        if (std::wcscmp(c.name, L"label_createdate") != 0)
            if (auto* label = dynamic_cast<CLabelUI*>(control)) label->SetTextStyle(kWaitingRepayCentre);
        if (!d) {
            control->SetText(c.title);
            // Compares the first seven characters, the length of "button_", so button_status
            // matches and label_fee does not. The titles in these columns get a grey text colour.
            if (std::wcsncmp(c.name, L"button_", 7) == 0) control->SetAttribute(L"textcolor", L"#FF444444");
        }
    }
    if (!d) return;
    auto set = [row](const wchar_t* name, const std::wstring& text) {
        if (CControlUI* c = row->FindSubControl(name)) c->SetText(text.c_str());
    };
    set(L"label_createdate", d->createdShortText());
    set(L"label_amount", unitText + d->amountText());
    set(L"label_days", d->getDaysText());
    set(L"label_trade_rate", d->ratePercentSignText());
    set(L"label_fee", unitText + d->interestText());
    set(L"label_unrepay", unitText + d->remainingText());
    // As with the outstanding cell of a borrow, the number without its unit is what a partial
    // repayment subtracts from.
    if (CControlUI* c = row->FindSubControl(L"label_unrepay")) c->SetUserData(d->remainingText().c_str());
    set(L"label_deadline", d->dueText());
    // The 1 marks a single lend order, so the repay window is opened with kind "0".
    if (CControlUI* c = row->FindSubControl(L"button_status"))
        c->SetUserData((Util::utf8ToWide(d->lendOrdersId) + L";1").c_str());
    // Both ids are needed to open the records: the borrow first, then the lend order, in the order
    // openRepayRecordWindow splits them.
    if (CControlUI* c = row->FindSubControl(L"button_repay_record"))
        c->SetUserData((Util::utf8ToWide(d->borrowOrdersId) + L";" + Util::utf8ToWide(d->lendOrdersId)).c_str());
}

// ---- repaying ----

void UIBorrowWaitingRepayList::openRepayWindow(CControlUI* control) {
    if (!account) return;
    std::wstring id, kindCode;
    if (!uiBorrowWaitingRepaySplit(control->GetUserData(), id, kindCode)) return;
    int32_t code = -1;
    if (kindCode == L"0") code = 0;
    else if (kindCode == L"1") code = 1;
    else return;
    // The two codes run opposite ways: 0 in the mark means the whole borrow, which is kind "1" for
    // the window, and 1 means a lend order, kind "0". So "57;0" opens a window of kind "1" for id
    // 57.
    repayKind = code == 0 ? "1" : "0";
    repayRow = list->GetCurSel();
    // The row index alone may point elsewhere by the time the repayment ends, so the mark is kept
    // to recognise the row again.
    repayMark = control->GetUserData();
    auto* window = new UIBorrowSubmitRepayWnd(getName(), account, repayKind, Util::wideToAnsi(id),
                                              std::to_string(currency));
    window->Create(m_hWnd, L"UILoanSubmitRepayWnd", kPopupStyle, WS_EX_TOPMOST, 0, 0, 0, 0);
    // Set before showAt, which writes the unit into its label, and before the preview's figures
    // are shown with it.
    window->setUnitText(unitText);
    repaidSubscription = window->repaidListeners.subscribe([this](const std::string& amount) { onRepayResult(amount); });
    const POINT at = popupPosition();
    window->showAt(at.x, at.y);
}

void UIBorrowWaitingRepayList::openRepayRecordWindow(CControlUI* control) {
    if (!account) return;
    // A mark without exactly two parts opens nothing.
    std::wstring borrowId, lendId;
    if (!uiBorrowWaitingRepaySplit(control->GetUserData(), borrowId, lendId)) return;
    auto* window = new UIEntrustRepayRecordWnd(getName(), unitText, Util::wideToAnsi(borrowId),
                                               Util::wideToAnsi(lendId), false, actorText, account);
    window->Create(m_hWnd, L"UIEntrustRepayRecordWnd", kPopupStyle, WS_EX_TOPMOST, 0, 0, 0, 0);
    const POINT at = popupPosition();
    window->showAt(at.x, at.y);
}

// Called with the amount sent once a repayment succeeded. A reload in the meantime has set
// repayRow to -1, and the fresh rows are then left alone.
void UIBorrowWaitingRepayList::onRepayResult(const std::string& amount) {
    if (repayRow < 0 || !list) return;
    // The rows moved since the window opened (a reload rebuilt them): ask again rather than
    // change a row the repayment was not for.
    CControlUI* mark = cell(repayRow, repayKind == "1" ? L"status" : L"button_status");
    if (!mark || std::wstring(mark->GetUserData()) != repayMark) {
        repayRow = -1;
        reload();
        return;
    }
    // A lend order only lowers figures and may remove rows; a whole borrow loses its row
    // altogether, in an order that depends on where the open details lie.
    if (repayKind == "0") {
        if (detailList && !detailList->isEmpty()) applyPartialRepay(readNumericText(Util::ansiToWide(amount)));
    } else if (expanded && expandedRow < repayRow) {
        // The repaid borrow lies below the open one, so it goes first and leaves the indices above
        // it valid: with borrow 1 open over rows 2 to 4 and row 5 repaid, 5 goes, then 4, 3, 2.
        removeRow(repayRow);
        collapseDetails(expandedRow);
        expandedRow = -1;
    } else if (expanded) {
        // The open borrow is the repaid one or lies below it, so its details go first, while
        // detailRows still fits: with row 1 repaid and borrow 3 open over rows 4 and 5, the order
        // is 5, 4, 1.
        collapseDetails(expandedRow);
        removeRow(repayRow);
        expandedRow = -1;
    } else {
        removeRow(repayRow);
    }
    repayRow = -1;
}

void UIBorrowWaitingRepayList::applyPartialRepay(double a) {
    // Lowers the number in a cell's user data by the repaid amount, rewrites text and user data,
    // and returns the rest. The rest stops at zero: 5 less 7 gives 0, not -2.
    auto lessBy = [this, a](CControlUI* c) {
        double v = std::max(readNumericText(c->GetUserData()) - a, 0.0);
        const std::wstring text = amountText(v);
        c->SetText((unitText + text).c_str());
        c->SetUserData(text.c_str());
        return v;
    };
    double o = 0, u = 0;
    // The borrow's total falls by the same amount as its lend order. With 100 outstanding, 30 of
    // it on this order and 30 repaid, o becomes 70 and u becomes 0.
    if (CControlUI* c = cell(expandedRow, L"outstanding")) o = lessBy(c);
    CControlUI* unrepaid = cell(repayRow, L"label_unrepay");
    if (!unrepaid) return;
    u = lessBy(unrepaid);
    // A tolerance is used because subtracting decimals in a double may leave a tiny remainder. A
    // larger rest means the order is partly paid, and its row stays with the new figure.
    if (std::fabs(u) >= 1e-10) return;
    if (detailList->size() > 1) {
        // The lend order is paid: its row goes, and the rows below it move up one.
        removeRow(repayRow);
        // Keeps detailRows in step with the list: with rows 3, 4 and 5 and row 4 paid, the entry 4
        // is erased and 5 becomes 4, leaving 3 and 4. A later collapse would otherwise remove the
        // wrong rows.
        for (auto it = detailRows.begin(); it != detailRows.end();) {
            if (*it == repayRow) {
                it = detailRows.erase(it);
                continue;
            }
            if (*it > repayRow) --*it;
            ++it;
        }
    } else if (std::fabs(o - u) < 1e-10) {
        // The borrow is paid off: its row, the detail header and the lend order go.
        expanded = false;
        // The same index three times, because each removal moves the next row up into it: with
        // expandedRow 2, rows 2, 3 and 4 are the ones that go.
        removeRow(expandedRow);
        removeRow(expandedRow);
        removeRow(expandedRow);
        detailRows.clear();
        expandedRow = -1;
    }
}

void UIBorrowWaitingRepayList::Notify(TNotifyUI& msg) {
    UIBorrowListBase::Notify(msg);
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender || !list) return;
    const std::wstring name = msg.pSender->GetName();
    const bool known = name == L"oprate" || name == L"status" || name == L"button_status" || name == L"button_repay_record";
    if (!known) return;
    const int row = rowIndexOf(msg.pSender);
    if (row < 0) return;
    // Must precede the handlers: toggleDetails and openRepayWindow take the clicked row from the
    // list's selection, not from the control.
    list->SelectItem(row, false);
    if (name == L"oprate") toggleDetails(msg.pSender);
    else if (name == L"button_repay_record") openRepayRecordWindow(msg.pSender);
    else openRepayWindow(msg.pSender);
}
