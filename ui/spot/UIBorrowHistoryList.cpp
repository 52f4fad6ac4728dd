/*
 * Fills the loan-history page: one row per borrow and, under at most one of them, a block of rows
 * for its lend orders. The base's delayed reload requests the list, and the map's report reaches
 * onMapChanged, which rebuilds the rows through fillRow. A click goes from Notify to
 * toggleDetails, which collapses the block or requests the details; onDetailsLoaded inserts them
 * once they are reported. These steps share expandedRow, expandedBorrowId and detailRows, so code
 * that adds or removes rows must keep the indexes in step. Ids reach the click handlers as "a;b"
 * text in the buttons' user data.
 */
#include "ui/spot/UIBorrowHistoryList.h"

#include "core/StringUtil.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListContainerElementUI.h"
#include "platform/dui/ListUI.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowHistoryManager.h"
#include "ui/spot/UIEntrustRepayRecordWnd.h"

using namespace Velmor;

namespace {

const UINT kBorrowHistoryCentre = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

}  // namespace

// InitWindow looks up each header name in the skin, and fitCell copies the width found there to
// the cells. The flag before the names keeps the last of them, lhi_loan_detail, from being
// dragged.
UIBorrowHistoryList::UIBorrowHistoryList(const std::string& frameName)
    : UIBorrowListBase(frameName, Layout{L"VelmorUILoanHistoryList", L"borrow_history_list.xml",
                                         L"borrow_history_list_item.xml", 25, 400, true,
                                         {L"lhi_borrow_order_id", L"lhi_type", L"lhi_createdate", L"lhi_amount",
                                          L"lhi_deal_amount", L"lhi_fee", L"lhi_fee_waiver", L"lhi_status",
                                          L"lhi_loan_detail"}}) {
    // Kept as a member because the manager is given its address, and removal needs that same
    // address.
    detailsCallback = [this] { onDetailsLoaded(); };
}

// The base destructor cannot do this: by then detailsCallback is destroyed and virtual calls no
// longer reach this class. A listener left behind would point into a dead window.
UIBorrowHistoryList::~UIBorrowHistoryList() {
    if (auto* details = NData::BorrowDetailManager::peekInstance()) details->listeners().remove(&detailsCallback);
}

void UIBorrowHistoryList::reload() {
    // With no current account the page goes on with the one it had before, if any.
    if (auto now = currentAccount()) account = now;
    currency = getLoanCurrencySelection()->getValue();
    // Reads both account and currency, so it has to follow the two assignments above.
    updateUnitText();
    if (!account) return;
    dataList = NData::BorrowHistoryManager::getInstance()->request(currency, account);
    // A currency change runs reload again without hiding the page, so the old registrations go
    // before new ones are made.
    unsubscribeModels();
    subscribeMap(*NData::Account2BorrowHistoryList::getInstance());
    NData::BorrowDetailManager::getInstance()->listeners().add(&detailsCallback);
}

void UIBorrowHistoryList::unsubscribeModels() {
    UIBorrowListBase::unsubscribeModels();
    if (auto* details = NData::BorrowDetailManager::peekInstance()) details->listeners().remove(&detailsCallback);
}

// Drops the bookkeeping only: the rows are removed by the caller, before or after. With
// expandedRow at -1, onDetailsLoaded ignores a late report until the next expansion.
void UIBorrowHistoryList::forgetExpansion() {
    detailRows.clear();
    expanded = false;
    expandedRow = -1;
}

void UIBorrowHistoryList::resetHidden() {
    detailList.reset();
    forgetExpansion();
    expandedBorrowId.clear();
}

void UIBorrowHistoryList::onMapChanged() {
    if (!account) return;
    // The rebuild discards detail rows along with all others. Indexes kept past it would make
    // removeDetailRows delete borrow rows.
    forgetExpansion();
    dataList = NData::BorrowHistoryManager::getInstance()->getBorrows(currency, account);
    rebuildRows();
}

void UIBorrowHistoryList::fillRow(CListContainerElementUI* row, const NData::Borrow& b) {
    if (CControlUI* c = fitCell(row, L"button_loan_detail", L"lhi_loan_detail")) {
        c->SetAttribute(L"textcolor", L"#FF0000FF");
        // toggleDetails splits this again: borrow 1234 of system type 0 travels as "1234;0".
        c->SetUserData((b.idText() + L";" + b.systemTypeText()).c_str());
        // This button is the way into toggleDetails, so a borrow with repayStatus 0 cannot be
        // expanded.
        c->SetVisible(b.repayStatus != 0);
    }
    if (CControlUI* c = fitCell(row, L"label_createdate", L"lhi_createdate")) c->SetText(b.createdShortText().c_str());
    if (CControlUI* c = fitCell(row, L"label_amount", L"lhi_amount", kBorrowHistoryCentre))
        c->SetText((unitText + b.amountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_deal_amount", L"lhi_deal_amount", kBorrowHistoryCentre))
        c->SetText((unitText + b.dealAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_fee", L"lhi_fee", kBorrowHistoryCentre))
        c->SetText((unitText + b.interestText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_fee_waiver", L"lhi_fee_waiver", kBorrowHistoryCentre))
        c->SetText((unitText + b.couponDealAmountText()).c_str());
    if (CControlUI* c = fitCell(row, L"label_status", L"lhi_status")) {
        c->SetText(b.repayStatusText().c_str());
        if (b.repayStatus != 0) c->SetAttribute(L"textcolor", L"#FF068814");
    }
}

void UIBorrowHistoryList::setArrow(int row, bool up) {
    if (auto* button = dynamic_cast<CButtonUI*>(cell(row, L"button_loan_detail")))
        button->SetNormalImage(up ? L"file='loan_entrust_drop_up.png' dest='59,6,71,18'"
                                  : L"file='loan_entrust_drop_down.png' dest='59,6,71,18'");
}

// Works from the last index back, so that a removal never shifts a row still to be removed. For
// rows 3, 4 and 5, removing 3 first would move the other two to 3 and 4.
void UIBorrowHistoryList::removeDetailRows() {
    for (auto it = detailRows.rbegin(); it != detailRows.rend(); ++it)
        if (list && *it >= 0 && *it < list->GetCount()) list->RemoveAt(*it);
    detailRows.clear();
}

void UIBorrowHistoryList::toggleDetails(CControlUI* button) {
    if (!list || !account) return;
    const std::wstring mark = button->GetUserData();
    const int selected = list->GetCurSel();
    // Notify has just selected the clicked row, so a different selection means another borrow was
    // clicked. With row 2 expanded over rows 3 to 5, a click on row 8 finds its borrow at row 5
    // after the removal, which is why the selection is read again below.
    if (selected != expandedRow) {
        removeDetailRows();
        expanded = false;
        // The old row lies above its detail rows, so its index is still right after their removal.
        if (expandedRow >= 0) setArrow(expandedRow, false);
        // The rows under the old expansion moved up with its detail rows gone.
        expandedRow = list->GetCurSel();
    }
    if (expanded) {
        removeDetailRows();
        expanded = false;
    } else {
        std::wstring id, systemType;
        if (!splitPair(mark, id, systemType)) return;
        // The details report carries no arguments; this id tells onDetailsLoaded which borrow to
        // fetch.
        expandedBorrowId = Util::wideToAnsi(id);
        if (systemType == L"0") actorText = L"用户";
        else if (systemType == L"1") actorText = L"系统";
        detailList = NData::BorrowDetailManager::getInstance()->requestDetails(expandedBorrowId, true, account);
        NData::BorrowDetailManager::getInstance()->listeners().add(&detailsCallback);
        expandedRow = list->GetCurSel();
    }
    // Shows the present state: after a request the arrow stays down until onDetailsLoaded has put
    // rows in and turned it up.
    setArrow(expandedRow, expanded);
}

void UIBorrowHistoryList::onDetailsLoaded() {
    // A report can come after a rebuild has forgotten the expansion, so the remembered state
    // decides whether there is still a row to expand.
    if (!account || expandedBorrowId.empty() || expandedRow < 0 || !list || expandedRow >= list->GetCount()) return;
    // A second report for the same borrow replaces its rows instead of adding them again.
    removeDetailRows();
    detailList = NData::BorrowDetailManager::getInstance()->getDetails(expandedBorrowId, true, account);
    if (!detailList || detailList->isEmpty()) return;
    // For row 2 with two lend orders, the caption row goes in at 3 and the orders at 4 and 5,
    // leaving detailRows as 3, 4, 5: ascending, as removeDetailRows needs.
    int index = expandedRow + 1;
    addDetailRow(index, nullptr);
    detailRows.push_back(index);
    for (int i = 0; i < detailList->size(); ++i) {
        ++index;
        addDetailRow(index, detailList->get(i).get());
        detailRows.push_back(index);
    }
    expanded = true;
    setArrow(expandedRow, true);
}

// Builds the caption row when `d` is null, otherwise the row of one lend order, both from the same
// layout file so that they have the same cells. A negative index appends the row.
void UIBorrowHistoryList::addDetailRow(int index, const NData::BorrowDetail* d) {
    setHeaderDragable(false);
    CListContainerElementUI* row = buildRow(L"borrow_entrust_detail_list_item.xml", kDetailRowHeight);
    if (!row) return;
    row->SetBkColor(kDetailRowColour);
    if (index < 0) list->Add(row);
    else list->AddAt(row, index);
    struct Cell {
        const wchar_t* name;
        int width;
        const wchar_t* title;
    };
    static const Cell cells[] = {
        {L"button_repay_record", 90, L"操作"}, {L"label_createdate", 160, L"借款时间"},
        {L"label_amount", 90, L"借款金额"},    {L"label_trade_rate", 90, L"成交费率"},
        {L"label_fee", 90, L"手续费"},         {L"label_unrepay", 90, L"未还款"},
        {L"label_deadline", 160, L"截止时间"}, {L"label_status", 68, L"状态"},
    };
    for (const Cell& c : cells) {
        CControlUI* control = row->FindSubControl(c.name);
        if (!control) continue;
        int width = c.width;
        // In a lend order's row this cell follows the width of the header item above it; the
        // table's 90 serves the caption row. A missing header gives 0, which leaves the width from
        // the layout file.
        if (d && std::wcscmp(c.name, L"button_repay_record") == 0) {
            CControlUI* header = headerItem(L"lhi_loan_detail");
            width = header ? header->GetFixedWidth() : 0;
        }
        if (width > 0) control->SetFixedWidth(width);
        if (std::wcscmp(c.name, L"label_createdate") != 0)
            if (auto* label = dynamic_cast<CLabelUI*>(control)) label->SetTextStyle(kBorrowHistoryCentre);
        if (!d) control->SetText(c.title);
    }
    if (!d) return;
    // Hands back the control, or null when the layout has none of that name, so the caller can
    // style it further.
    auto set = [row](const wchar_t* name, const std::wstring& text) {
        CControlUI* c = row->FindSubControl(name);
        if (c) c->SetText(text.c_str());
        return c;
    };
    if (CControlUI* c = row->FindSubControl(L"button_repay_record")) {
        c->SetAttribute(L"textcolor", L"#FF0000FF");
        // Borrow id first, lend id second: openRepayRecordWindow splits them in that order.
        c->SetUserData((Util::utf8ToWide(d->borrowOrdersId) + L";" + Util::utf8ToWide(d->lendOrdersId)).c_str());
    }
    set(L"label_createdate", d->createdShortText());
    set(L"label_amount", unitText + d->amountText());
    set(L"label_trade_rate", d->ratePercentSignText());
    set(L"label_fee", unitText + d->interestText());
    set(L"label_unrepay", unitText + d->remainingText());
    set(L"label_deadline", d->dueText());
    if (CControlUI* c = set(L"label_status", d->repayStatusText())) c->SetAttribute(L"textcolor", L"#FF068814");
}

void UIBorrowHistoryList::openRepayRecordWindow(CControlUI* control) {
    if (!account) return;
    std::wstring borrowId, lendId;
    // Text that is not exactly one pair opens no window.
    if (!splitPair(control->GetUserData(), borrowId, lendId)) return;
    auto* window = new UIEntrustRepayRecordWnd(getName(), unitText, Util::wideToAnsi(borrowId),
                                               Util::wideToAnsi(lendId), true, actorText, account);
    window->Create(m_hWnd, L"UIEntrustRepayRecordWnd", kPopupStyle, WS_EX_TOPMOST, 0, 0, 0, 0);
    const POINT at = popupPosition();
    window->showAt(at.x, at.y);
}

void UIBorrowHistoryList::Notify(TNotifyUI& msg) {
    UIBorrowListBase::Notify(msg);
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender || !list) return;
    const std::wstring name = msg.pSender->GetName();
    if (name != L"button_repay_record" && name != L"button_loan_detail") return;
    const int row = rowIndexOf(msg.pSender);
    if (row < 0) return;
    // toggleDetails takes the clicked row from the list's selection, so the row must be selected
    // before it is called.
    list->SelectItem(row, false);
    if (name == L"button_repay_record") openRepayRecordWindow(msg.pSender);
    else toggleDetails(msg.pSender);
}
