/*
 * Loads the deals of one order through a task and shows them as list rows. Each showing adds a
 * loading row and starts the task; the task's state change then leads to fillRows, which replaces
 * the rows with deals or with an empty message. A refused start is retried on a timer while the
 * window stays shown. The task and account listeners are members whose addresses are registered,
 * so the destructor removes both.
 */
#include "ui/futures/UIEntrustDetailWnd.h"

#include "app/controls/CListContainerElementUIEx.h"
#include "core/TaskManager.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/DisplaySigns.h"
#include "rest/requests/FuturesDetailItem.h"
#include "store/PropertyManager.h"
#include "tasks/FuturesEntrustDetailTask.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

namespace {
// Both arrays and the texts in addDealRow share one column order: index 1 is the price header, the
// price cell and the price text. Change all three together.
const wchar_t* const kEntrustDetailHeaders[5] = {L"lhi_createdate", L"lhi_price", L"lhi_amount", L"lhi_deal_price",
                                                 L"lhi_fee"};
const wchar_t* const kEntrustDetailCells[5] = {L"label_createdate", L"label_price", L"label_amount", L"lhi_deal_price",
                                               L"label_fee"};
}  // namespace

UIEntrustDetailWnd::UIEntrustDetailWnd(const std::string& frameName, const API::FuturesOrderQuery& query,
                                       std::shared_ptr<NData::Account> account, std::wstring coinSign)
    : FrameNamedObject(frameName), query(query), account(std::move(account)), coinSign(std::move(coinSign)) {
    // The account parameter has already been moved from, so the task must be built from the
    // member.
    task = std::make_shared<TASK::FuturesEntrustDetailTask>(this->query, this->account);
    taskCallback = [this](const OS::Task& t) { onTaskChanged(t); };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
}

UIEntrustDetailWnd::~UIEntrustDetailWnd() {
    // A load that ends after the window has gone reaches nothing.
    task->stateChanged.remove(&taskCallback);
    // Peeking copes with an account list that no longer exists when the window is destroyed.
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void UIEntrustDetailWnd::InitWindow() {
    list = FuturesUi::findControl<CListUI>(m_PaintManager, L"vqlistorder");
    for (int i = 0; i < 5; ++i) headers[i] = m_PaintManager.FindControl(kEntrustDetailHeaders[i]);
    NData::AccountList::getInstance()->currentChanged.add(&accountCallback);
}

void UIEntrustDetailWnd::onAccountChanged() {
    // The deals of an account that logged out, or is no longer the one the lists show, go.
    NData::AccountList* accounts = NData::AccountList::getInstance();
    // The index is tested first because getCurrent is meaningful only when an account is selected.
    const bool current = accounts->getCurrentIndex() >= 0 && accounts->getCurrent() == account;
    if (!account || !account->isLoggedIn() || !current) Close(IDCANCEL);
}

LRESULT UIEntrustDetailWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // The message stays marked as unhandled, so showing and hiding still get their normal
    // processing.
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    shown = wParam != 0;
    if (shown) {
        addMessageRow(L"正在加载数据");
        startLoading();
    } else if (list) {
        list->SelectItem(-1, false);
    }
    return 0;
}

void UIEntrustDetailWnd::startLoading() {
    // The listener is added before the state is read and the task queued, so a load already under
    // way or one that starts now reports to onTaskChanged.
    task->stateChanged.add(&taskCallback);
    const OS::TaskState state = task->getState();
    if (state == OS::TASK_RUNNING || state == OS::TASK_CANCELLING) return;
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // Another order's deals are loading (one at a time per account): ask again shortly.
        handler.postDelayed([this] {
            // The window may have been hidden during the wait; a retry then would load deals for
            // nobody.
            if (shown) startLoading();
        }, kRetryMs);
    }
}

void UIEntrustDetailWnd::onTaskChanged(const OS::Task& t) {
    // Results that arrive while the window is hidden are dropped; the next showing starts a load
    // again.
    if (&t != task.get() || !shown) return;
    if (t.getState() == OS::TASK_SUCCEEDED) {
        fillRows(NData::FuturesOrderHistoryManager::getInstance()->getDetails().get());
    } else if (t.getState() == OS::TASK_FAILED) {
        // Nothing to show for an order the exchange no longer answers for.
        fillRows(nullptr);
    }
}

void UIEntrustDetailWnd::fillRows(const API::FuturesDetailList* deals) {
    if (!list) return;
    // Clears the loading row as well as rows left from an earlier showing, so deals never mix with
    // a message.
    list->RemoveAll();
    if (!deals || deals->isEmpty()) {
        setHeaderDragable(false);
        addMessageRow(L"暂无数据");
        return;
    }
    fitHeight(deals->size());
    setHeaderDragable(true);
    for (int i = 0; i < deals->size(); ++i) addDealRow(*deals->get(i));
}

void UIEntrustDetailWnd::addDealRow(API::FuturesDetailItem& item) {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    // This fills the item's display texts for the currency chosen in the settings, so it must run
    // before priceDisplayText is read below.
    item.formatPriceText(static_cast<int>(settings->getInt64("showCurrencyType")), NData::getDisplayCurrencySign(*settings));
    CDialogBuilder builder;
    CControlUI* row = builder.Create(L"future_entrust_detail_wnd_item.xml", STRINGorID(), this, &m_PaintManager);
    if (!row) return;
    row->SetFixedHeight(kRowHeight);
    if (!list->Add(row)) {
        // The list takes over the row only when Add succeeds; a rejected row still belongs to this
        // method.
        delete row;
        return;
    }
    const std::wstring texts[5] = {item.dateText, item.priceDisplayText, item.amountText, coinSign + item.coinAmountText,
                                   coinSign + item.feeText};
    for (int i = 0; i < 5; ++i) {
        CControlUI* cell = m_PaintManager.FindSubControlByName(row, kEntrustDetailCells[i]);
        if (!cell) continue;
        // A header that has not been laid out yet has width 0; the cell then keeps the width from
        // its skin instead of vanishing.
        if (headers[i] && headers[i]->GetWidth() > 0) cell->SetFixedWidth(headers[i]->GetWidth());
        cell->SetText(texts[i].c_str());
        // The date column keeps the text style of its skin; the other four are centred.
        if (i > 0)
            if (auto* label = dynamic_cast<CLabelUI*>(cell)) label->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// Builds the row in code, with one label as wide as the row, because the deal skin is split into
// columns. It appends without clearing, so a caller that wants the message alone empties the list
// first.
void UIEntrustDetailWnd::addMessageRow(const std::wstring& text) {
    if (!list) return;
    auto* row = new CListContainerElementUIEx();
    row->SetFixedHeight(kMessageRowHeight);
    auto* layout = new CHorizontalLayoutUI();
    layout->SetName(L"nil");
    auto* label = new CLabelUI();
    label->SetText(text.c_str());
    label->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    label->SetTextPadding(RECT{240, 0, 0, 0});
    label->SetTextColor(0xFF444444);
    label->SetBkColor(0xFFFFFFFF);
    layout->Add(label);
    row->Add(layout);
    list->Add(row);
}

void UIEntrustDetailWnd::fitHeight(int deals) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int height = rc.bottom - rc.top;
    // The 100 pixels are room beyond the rows. Ten deals want 10 * 30 + 100 = 400: a window 300
    // high grows to 400, while one already 500 high stays so. The window never shrinks here, even
    // when a later load brings fewer deals.
    const int wanted = deals * kRowHeight + 100;
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, height > wanted ? height : wanted, TRUE);
    CenterWindow();
}

// Column dragging is on only while deal rows are shown; fillRows turns it off for the empty
// message, which has no columns to resize.
void UIEntrustDetailWnd::setHeaderDragable(bool dragable) {
    if (!list || !list->GetHeader()) return;
    CListHeaderUI* header = list->GetHeader();
    for (int i = 0; i < header->GetCount(); ++i)
        header->GetItemAt(i)->SetAttribute(L"dragable", dragable ? L"true" : L"false");
}

void UIEntrustDetailWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"killfocus") {
        if (list) list->SelectItem(-1, false);
    } else if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"closebtn") {
        Close(IDOK);
    }
}
