/*
 * Drives one repayment from preview to close. When the window is shown it starts a RepayInfoTask,
 * whose result fills the balance label, the debt label and the amount edit; a click on the repay
 * button then sends a RepaySubmitTask with either the edit's text or the debt kept in the label's
 * user data. Both tasks report through member callbacks that compare the reporting task with
 * infoTask or submitTask, so these pointers are set before a task is added and cleared once it
 * ends. The outcome decides whether the button comes back and whether listeners are told before
 * the delayed close.
 */
#include "ui/spot/UIBorrowSubmitRepayWnd.h"

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/FrameManager.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/LabelUI.h"
#include "rest/requests/RequestKind.h"
#include "spot/RepayPendingManager.h"
#include "tasks/RepayTasks.h"
#include "ui/spot/UIBorrowListBase.h"

using namespace Velmor;

const wchar_t* const UIBorrowSubmitRepayWnd::kPreviewFailedText = L"获取还款信息失败,网络异常";
const wchar_t* const UIBorrowSubmitRepayWnd::kEmptyAmountText = L"还款金额为空";
const wchar_t* const UIBorrowSubmitRepayWnd::kInvalidAmountText = L"请输入大于0的还款金额";
const wchar_t* const UIBorrowSubmitRepayWnd::kRepaidText = L"还款成功";
const wchar_t* const UIBorrowSubmitRepayWnd::kRefusedPrefix = L"还款失败,";

namespace {

const wchar_t* const kSubmitRepayRed = L"#FFFF0000";
const wchar_t* const kSubmitRepayGreen = L"#FF068814";
// A repaid sum is typed with at most eight decimals.
const int kRepayDecimals = 8;

}  // namespace

// The base is built first, so getFirstNamePart() can already name the frame to look up. In the
// body the plain name account means the constructor's parameter, empty after the move; the lambdas
// go through this and reach the member instead.
UIBorrowSubmitRepayWnd::UIBorrowSubmitRepayWnd(const std::string& frameName, std::shared_ptr<NData::Account> account,
                                               const std::string& kind, const std::string& id,
                                               const std::string& currency)
    : NData::FrameNamedObject(frameName),
      account(std::move(account)),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())),
      currency(currency),
      id(id),
      kind(kind) {
    // The callbacks are members because they are added and removed by address: the same object
    // must be handed to remove() later.
    infoCallback = [this](const OS::Task& task) { onInfoChanged(task); };
    submitCallback = [this](const OS::Task& task) { onSubmitChanged(task); };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
    NData::AccountList::getInstance()->currentChanged.add(&accountCallback);
}

// Each callback captures this, so all of them are taken off before the members go. The delayed
// close posted after a success is dropped too; otherwise it would call Close() on a destroyed
// window.
UIBorrowSubmitRepayWnd::~UIBorrowSubmitRepayWnd() {
    if (infoTask) infoTask->stateChanged.remove(&infoCallback);
    if (submitTask) submitTask->stateChanged.remove(&submitCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
    handler.removeCallbacks();
}

// A control that is missing from the skin, or of another type, leaves its pointer null, which is
// why the other methods test these pointers before use.
void UIBorrowSubmitRepayWnd::InitWindow() {
    available = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"label_cur_available"));
    debt = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"label_cur_debt"));
    amountEdit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(L"edit_repay_price"));
    attachNumericInput(amountEdit, kRepayDecimals);
    unitLabel = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"label_repay_unit"));
    repayButton = m_PaintManager.FindControl(L"button_repay");
    amountRow = m_PaintManager.FindControl(L"horize_repay");
    errorInfo = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"label_Error_Info"));
}

void UIBorrowSubmitRepayWnd::showAt(int x, int y) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The extra 30 px make room for the amount row, which is hidden for kind "1": a 200 px high
    // window becomes 230 px for kind "0" and stays at 200 for "1".
    const int height = rc.bottom - rc.top + (kind == "0" ? 30 : 0);
    ::MoveWindow(m_hWnd, x, y, rc.right - rc.left, height, TRUE);
    CenterWindow();
    postShowModal();
    if (amountRow) amountRow->SetVisible(kind != "1");
    if (unitLabel) unitLabel->SetText(unitText.c_str());
}

LRESULT UIBorrowSubmitRepayWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // A nonzero wParam means the window is being shown, not hidden. Being shown again asks for a
    // new preview unless one is still running.
    if (uMsg == WM_SHOWWINDOW && wParam) requestPreview();
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// Compares the account objects themselves, so being logged in is not enough: the account must also
// be the selected one. A negative index means that none is selected.
bool UIBorrowSubmitRepayWnd::accountUsable() const {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    return account && account->isLoggedIn() && accounts->getCurrentIndex() >= 0 && accounts->getCurrent() == account;
}

void UIBorrowSubmitRepayWnd::onAccountChanged() {
    if (!accountUsable()) Close();
}

void UIBorrowSubmitRepayWnd::requestPreview() {
    if (infoTask || !accountUsable()) return;
    API::RepayInfoParam param;
    param.site = account->getFirstNamePart();
    param.id = id;
    param.symbol = currency;
    param.type = kind;
    auto task = std::make_shared<TASK::RepayInfoTask>(param, account);
    task->stateChanged.add(&infoCallback);
    // Set before addTask, because onInfoChanged ignores a task that is not the one held here.
    infoTask = task;
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // One preview of this loan is on its way already: its figures are the same.
        task->stateChanged.remove(&infoCallback);
        infoTask.reset();
    }
}

void UIBorrowSubmitRepayWnd::onInfoChanged(const OS::Task& task) {
    // A report from a task this window no longer holds must not overwrite what is shown.
    if (&task != infoTask.get()) return;
    const OS::TaskState state = task.getState();
    if (state == OS::TASK_SUCCEEDED) {
        // Unsubscribed while infoTask still keeps the task alive; the reset then lets
        // requestPreview start another.
        infoTask->stateChanged.remove(&infoCallback);
        infoTask.reset();
        const API::RepayInfo info = NData::RepayPendingManager::getInstance()->getRepayInfo(id, account);
        const std::wstring money = UIBorrowListBase::amountText(info.money);
        const std::wstring back = UIBorrowListBase::amountText(info.backMoney);
        if (available) available->SetText((unitText + money).c_str());
        if (debt) {
            debt->SetText((unitText + back).c_str());
            // The user data holds the bare number without the unit. For kind "1" submit() sends
            // exactly this text, so it has to stay free of unit and decoration.
            debt->SetUserData(back.c_str());
        }
        // The edit starts with the full debt; for a lend order the user may lower it before
        // repaying.
        if (amountEdit) amountEdit->SetText(back.c_str());
    } else if (state == OS::TASK_FAILED || state == OS::TASK_CANCELLED) {
        infoTask->stateChanged.remove(&infoCallback);
        infoTask.reset();
        // A cancelled preview ends silently; a failed one is reported.
        if (state == OS::TASK_FAILED) showError(kPreviewFailedText, kSubmitRepayRed);
    }
}

void UIBorrowSubmitRepayWnd::showError(const std::wstring& text, const wchar_t* colour) {
    if (!errorInfo) return;
    errorInfo->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    errorInfo->SetText(text.c_str());
    // A null colour keeps the current one, as when submit() clears the message with an empty text.
    if (colour) errorInfo->SetAttribute(L"textcolor", colour);
}

void UIBorrowSubmitRepayWnd::submit() {
    // One repayment at a time, and none once the outcome of one is unknown.
    if (submitTask || !repayButton || !repayButton->IsEnabled()) return;
    if (!accountUsable()) return;
    std::wstring text;
    if (kind != "1") {
        // A text the edit cannot take as its number is no number: nothing goes out.
        if (const wchar_t* refused = refuseNumericEdit(amountEdit, kRepayDecimals)) {
            showError(refused, kSubmitRepayRed);
            return;
        }
        text = amountEdit ? std::wstring(amountEdit->GetText()) : std::wstring();
        // Written as a negated comparison so that a value that is not a number is refused along
        // with zero. An empty text passes here and gets its own message below.
        if (!text.empty() && !(readNumericText(text) > 0)) {
            showError(kInvalidAmountText, kSubmitRepayRed);
            return;
        }
    } else {
        text = debt ? std::wstring(debt->GetUserData()) : std::wstring();
    }
    // Kept in a member because the listeners are told this same text after success, when the edit
    // may already show something else.
    amount = Util::wideToAnsi(text);
    // Covers both kinds: an empty edit, and a debt label whose user data holds no figure.
    if (amount.empty()) {
        showError(kEmptyAmountText, kSubmitRepayRed);
        return;
    }
    API::RepaySubmitParam param;
    param.site = account->getFirstNamePart();
    param.id = id;
    param.type = kind;
    param.money = amount;
    auto task = std::make_shared<TASK::RepaySubmitTask>(param, account);
    task->stateChanged.add(&submitCallback);
    submitTask = task;
    // Disabled before the task is added, so the state is already right if the task reports at
    // once.
    repayButton->SetEnabled(false);
    showError(std::wstring(), nullptr);
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // A repayment of this loan is already on its way (from another window): this click
        // sends nothing, and that one's outcome shows in the lists.
        task->stateChanged.remove(&submitCallback);
        submitTask.reset();
        repayButton->SetEnabled(true);
    }
}

void UIBorrowSubmitRepayWnd::onSubmitChanged(const OS::Task& task) {
    if (&task != submitTask.get()) return;
    const OS::TaskState state = task.getState();
    // These two states are not an end: the task stays held and the button stays off until a final
    // state arrives.
    if (state == OS::TASK_RUNNING || state == OS::TASK_CANCELLING) return;
    const auto& ended = static_cast<const TASK::RepaySubmitTask&>(task);
    // Copied first, since the reset below may release the last reference to the task that ended
    // refers to.
    const std::wstring errorText = ended.getErrorText();
    submitTask->stateChanged.remove(&submitCallback);
    submitTask.reset();
    if (state == OS::TASK_SUCCEEDED) {
        showError(kRepaidText, kSubmitRepayGreen);
        if (repayButton) repayButton->SetEnabled(false);
        // Listeners are told at once, while the window stays open for kCloseDelayMs so that the
        // success text can be read.
        repaidListeners.notify(amount);
        handler.postDelayed([this] { Close(); }, kCloseDelayMs);
    } else if (state == OS::TASK_FAILED && errorText == API::kOutcomeUnknownText) {
        // It may have been made: the button stays off, so this window never repays twice.
        showError(errorText, kSubmitRepayRed);
    } else {
        // A cancelled repayment lands here as well as a refused one, and both give the button
        // back.
        showError(kRefusedPrefix + errorText, kSubmitRepayRed);
        if (repayButton) repayButton->SetEnabled(true);
    }
}

void UIBorrowSubmitRepayWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn") Close();
        else if (name == L"button_repay") submit();
    } else if (msg.sType == DUI_MSGTYPE_TEXTCHANGED && msg.pSender == amountEdit) {
        const wchar_t* reason = filterNumericEdit(amountEdit, kRepayDecimals).reason;
        const std::wstring shown = errorInfo ? errorInfo->GetText() : std::wstring();
        // A null message leaves the text on screen as it is; the text shown is passed in because
        // the choice depends on it.
        if (const wchar_t* m = numericMessageAfterChange(reason, shown)) showError(m, kSubmitRepayRed);
    }
}

// Escape closes the window like the close button. A right click is marked as handled, so it goes
// no further.
LRESULT UIBorrowSubmitRepayWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close();
        bHandled = true;
    } else if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
    }
    return 0;
}
