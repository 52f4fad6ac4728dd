/*
 * Moves margin into or out of one position through an editor object that holds the figures.
 * InitWindow finds the controls and joins the change lists; the show message then binds the
 * position to the editor. Notify writes the chosen mode and the typed amount into the editor,
 * whose change codes come back through onEditorChanged and repaint the labels. confirm turns the
 * editor's state into an add or a reduce task, and onTaskStateChanged deals with its end. The
 * position is looked up again by key before its figures are followed or a change is sent, so the
 * current account and the frame's coin decide what is found.
 */
#include "ui/futures/FuturesChangeBondWnd.h"

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionManager.h"
#include "rest/requests/RequestKind.h"
#include "tasks/FuturesAccountTasks.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

using NData::FuturesChangeBondEditor;

namespace {
// A margin change is typed with at most four decimals.
const int kChangeBondDecimals = 4;
}  // namespace

// WS_VISIBLE makes the show message, and with it bindPosition, arrive during Create. A Close
// posted from there waits for the message loop, so the calls below still have a window to work on.
// The result is null when creation fails.
FuturesChangeBondWnd* openChangeBondWindow(HWND owner, const std::string& positionKey, const std::string& frameName) {
    auto* w = new FuturesChangeBondWnd(frameName, positionKey);
    if (!w->Create(owner, L"FuturesChangeBondWnd",
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE,
                   WS_EX_TOOLWINDOW, 2, 20, 800, 200))
        return nullptr;
    w->CenterWindow();
    w->postShowModal();
    return w;
}

FuturesChangeBondWnd::FuturesChangeBondWnd(const std::string& frameName, const std::string& positionKey)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)), positionKey(positionKey) {
    // The constructor builds the callbacks without joining a list. InitWindow adds them by the
    // address of these members, and the destructor removes them by the same addresses.
    editorCallback = [this](FuturesChangeBondEditor::EEditorType code) { onEditorChanged(code); };
    addCallback = [this](const OS::Task& t) { onTaskStateChanged(t, true); };
    subCallback = [this](const OS::Task& t) { onTaskStateChanged(t, false); };
    // findPosition searches under the frame's current coin, so after a coin change the stored key
    // would be looked up among the wrong coin's positions; the window closes instead.
    coinCallback = [this](NData::Frame&) { Close(); };
    // The arguments are ignored here and in the accounts callback: whichever entry was replaced,
    // followFigures looks the position up again for the current account.
    positionsCallback = [this](Util::Map<std::string, std::shared_ptr<NData::FuturesPositionList>>*,
                               const std::string&) { followFigures(); };
    accountsCallback = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) { followFigures(); };
}

FuturesChangeBondWnd::~FuturesChangeBondWnd() {
    // Closures waiting in the handler, such as the delayed close after a success, hold this
    // window's pointer, so they are dropped before the rest is taken down.
    handler.removeCallbacks();
    if (addTask) addTask->stateChanged.remove(&addCallback);
    if (subTask) subTask->stateChanged.remove(&subCallback);
    editor.listeners.remove(&editorCallback);
    frame->coinChanged.remove(&coinCallback);
    // peekInstance can answer null, and then there is no list to leave.
    if (auto* positions = NData::Account2FuturesPositionList::peekInstance()) positions->replaced.remove(&positionsCallback);
    if (auto* accounts = NData::FuturesAccountList::peekInstance()) accounts->replaced.remove(&accountsCallback);
    // The main frame shows again the order windows the opening hid.
    frame->popupClosed.notify(*frame);
}

void FuturesChangeBondWnd::InitWindow() {
    add = FuturesUi::findControl<COptionUI>(m_PaintManager, L"add");
    reduce = FuturesUi::findControl<COptionUI>(m_PaintManager, L"reduce");
    coin = m_PaintManager.FindControl(L"coin");
    side = m_PaintManager.FindControl(L"type");
    action = m_PaintManager.FindControl(L"action");
    amount = FuturesUi::findControl<CEditUI>(m_PaintManager, L"amount");
    amountUnit = m_PaintManager.FindControl(L"amount_unit");
    limit = m_PaintManager.FindControl(L"limit");
    forcePrice = m_PaintManager.FindControl(L"force_price");
    alert = m_PaintManager.FindControl(L"alert");
    confirmButton = m_PaintManager.FindControl(L"confirm_btn");
    if (amount) amount->SetMaxChar(15);
    attachNumericInput(amount, kChangeBondDecimals);
    editor.listeners.add(&editorCallback);
    // Paired with popupClosed in the destructor: an opening told to the frame must be followed by
    // a closing.
    frame->popupOpened.notify(*frame);
    frame->coinChanged.add(&coinCallback);
    NData::Account2FuturesPositionList::getInstance()->replaced.add(&positionsCallback);
    NData::FuturesAccountList::getInstance()->replaced.add(&accountsCallback);
}

LRESULT FuturesChangeBondWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // A non-zero wParam means that the window is being shown, not hidden. bHandled stays false so
    // that the message also gets its normal handling.
    if (uMsg == WM_SHOWWINDOW && wParam) bindPosition();
    return 0;
}

// Null without a current account as well as for a key that is not found. Callers ask anew rather
// than keep a record, because the position lists are replaced as reports come in.
std::shared_ptr<NData::FuturesPosition> FuturesChangeBondWnd::findPosition() const {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return nullptr;
    return NData::FuturesPositionManager::getInstance()->findPosition(FuturesUi::coinWordOf(*frame), positionKey, account);
}

void FuturesChangeBondWnd::bindPosition() {
    std::shared_ptr<NData::FuturesPosition> position = findPosition();
    // The close is posted because this runs inside the show message; the window goes after that
    // message has been dealt with.
    if (!position) {
        // Closed meanwhile: there is nothing to adjust.
        handler.post([this] { Close(); });
        return;
    }
    editor.setPosition(position, FuturesUi::currentAccount());
}

void FuturesChangeBondWnd::followFigures() {
    // Before the window is bound, or once its position is gone, there is nothing to follow.
    if (!editor.position) return;
    // A lookup that finds nothing leaves the last figures on the screen. confirm makes the same
    // lookup before it sends, and closes the window if the position is still missing.
    if (std::shared_ptr<NData::FuturesPosition> position = findPosition()) editor.refreshPosition(position);
}

void FuturesChangeBondWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    if (msg.sType == L"click") {
        if (msg.pSender->GetName() == L"closebtn") Close();
        else if (msg.pSender == confirmButton) confirm();
    } else if (msg.sType == L"selectchanged") {
        if (msg.pSender == add) editor.setMode(NData::CHANGE_BOND_ADD);
        else if (msg.pSender == reduce) editor.setMode(NData::CHANGE_BOND_REDUCE);
    } else if (msg.sType == L"textchanged" && msg.pSender == amount) {
        // The trader has seen the unknown outcome and changed the amount: the choice is his again.
        if (outcomeUnknown) {
            // This is the way out of an unknown outcome: the flag and the button change together,
            // since confirm tests the flag itself and an enabled button alone would not send.
            outcomeUnknown = false;
            if (confirmButton) confirmButton->SetEnabled(true);
        }
        // takeNumericEdit reports through refusal why a text was not taken as a number. The reason
        // is put on the message line after setAmount, because an amount change repaints that line
        // from the editor. A null from numericMessageAfterChange keeps the present message.
        NumericRefusal refusal = NumericRefusal::None;
        editor.setAmount(takeNumericEdit(amount, kChangeBondDecimals, &refusal));
        // The setter leaves the message alone when the value stays (0 while refused).
        const wchar_t* reason = numericRefusalText(refusal, kChangeBondDecimals);
        if (const wchar_t* m = numericMessageAfterChange(reason, editor.errorMessage)) editor.setErrorMessage(m);
    }
}

void FuturesChangeBondWnd::confirm() {
    // One change at a time: addTask or subTask is set from the press until the task's end state,
    // and outcomeUnknown lasts until the amount is edited.
    if (addTask || subTask || outcomeUnknown) return;
    if (!editor.position) return;
    // A text the edit cannot take as its number is no number: nothing goes out.
    if (const wchar_t* refused = refuseNumericEdit(amount, kChangeBondDecimals)) {
        editor.setErrorMessage(refused);
        return;
    }
    if (!editor.validate()) return;
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    // The position must still be there: a change for one that is gone is never sent.
    std::shared_ptr<NData::FuturesPosition> position = findPosition();
    if (!account || !position) {
        Close();
        return;
    }
    API::FuturesFixedBondParam params;
    params.site = "com";
    params.type = Util::intToString(position->direction);
    params.contractId = position->contractId;
    // Four decimals match kChangeBondDecimals, the limit of the edit, so the amount sent has the
    // precision that could be typed.
    params.amount = Util::doubleToString(editor.amount, 4, false);
    params.leverRate = Util::intToString(NData::truncatedInt(position->leverRate));
    std::shared_ptr<OS::Task> task;
    if (editor.mode == NData::CHANGE_BOND_ADD) {
        // The callback is added, and the member set, before the task is handed over:
        // onTaskStateChanged ignores a task that is not the one held here, so a state reported
        // early would otherwise be lost.
        addTask = std::make_shared<TASK::FuturesAddFixedBondTask>(params, account);
        addTask->stateChanged.add(&addCallback);
        task = addTask;
    } else {
        subTask = std::make_shared<TASK::FuturesSubFixedBondTask>(params, account);
        subTask->stateChanged.add(&subCallback);
        task = subTask;
    }
    // Switched off before addTask, so that an end state reported during that call has the last
    // word on the button.
    if (confirmButton) confirmButton->SetEnabled(false);
    // The manager did not take the task, so no end state can be counted on to tidy up. The
    // callback, the task and the button are put back here, and the amount stays for another press.
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        if (addTask) addTask->stateChanged.remove(&addCallback);
        if (subTask) subTask->stateChanged.remove(&subCallback);
        addTask.reset();
        subTask.reset();
        if (confirmButton) confirmButton->SetEnabled(true);
        editor.setErrorMessage(FuturesUi::kBusyText);
    }
}

void FuturesChangeBondWnd::onTaskStateChanged(const OS::Task& t, bool isAdd) {
    const OS::TaskState state = t.getState();
    // Intermediate states are passed over. The state is copied first because the reset below may
    // release the task that t refers to.
    if (state != OS::TASK_FAILED && state != OS::TASK_SUCCEEDED && state != OS::TASK_CANCELLED) return;
    std::wstring failure;
    // A cancelled task counts as unknown, since its request may already have gone out. A failed
    // one counts so when its error text is exactly kOutcomeUnknownText.
    bool unknown = state == OS::TASK_CANCELLED;
    if (isAdd) {
        if (!addTask || &t != addTask.get()) return;
        // The failure text is read from the task and so must be taken before the reset.
        failure = FuturesUi::failureText(L"操作失败,", *addTask);
        unknown = unknown || addTask->getErrorText() == API::kOutcomeUnknownText;
        addTask->stateChanged.remove(&addCallback);
        addTask.reset();
    } else {
        if (!subTask || &t != subTask.get()) return;
        failure = FuturesUi::failureText(L"操作失败,", *subTask);
        unknown = unknown || subTask->getErrorText() == API::kOutcomeUnknownText;
        subTask->stateChanged.remove(&subCallback);
        subTask.reset();
    }
    if (state != OS::TASK_SUCCEEDED) {
        // A lost or unreadable answer: the change may have gone through. It stays said over
        // the figures that follow, and nothing is sent until the trader changes the amount.
        outcomeUnknown = unknown;
        editor.setOutcomeMessage(unknown ? std::wstring(API::kOutcomeUnknownText) : failure);
        // A plain failure gives the button back for another try with the same amount; an unknown
        // outcome keeps it off.
        if (confirmButton) confirmButton->SetEnabled(!unknown);
        return;
    }
    editor.setAmount(0);
    // The amount went out: the edit no longer holds it (cleared before the message, which an
    // edit's change would replace).
    if (amount) amount->SetText(L"");
    editor.setErrorMessage(isAdd ? L"装入保证金成功" : L"装出保证金成功");
    // Clearing the edit does not turn the button on again: Notify does that while outcomeUnknown
    // is set, and confirm starts no task with that flag set.
    if (confirmButton) confirmButton->SetEnabled(false);
    // What the exchange has already reported of the change; later reports follow.
    followFigures();
    // If the trader closes the window sooner, the destructor's removeCallbacks drops this closure.
    handler.postDelayed([this] { Close(); }, kCloseAfterSuccessMs);
}

void FuturesChangeBondWnd::showMode() {
    if (action) action->SetText(editor.getModeText().c_str());
    // Selecting an option reports selectchanged, which Notify turns into setMode. The IsSelected
    // test spares that round trip when the option already matches the editor's mode.
    if (editor.mode == NData::CHANGE_BOND_ADD && add && !add->IsSelected()) add->Selected(true);
    if (editor.mode == NData::CHANGE_BOND_REDUCE && reduce && !reduce->IsSelected()) reduce->Selected(true);
}

void FuturesChangeBondWnd::onEditorChanged(FuturesChangeBondEditor::EEditorType code) {
    auto put = [](CControlUI* c, const std::wstring& t) {
        if (c) c->SetText(t.c_str());
    };
    // POSITION repaints the whole window. MODE and AMOUNT repaint the limit and the liquidation
    // price too, as both are worked out from the editor's state, while coin, side and unit depend
    // on the position alone.
    switch (code) {
        case FuturesChangeBondEditor::ERROR_MESSAGE: put(alert, editor.errorMessage); break;
        case FuturesChangeBondEditor::POSITION:
            showMode();
            put(alert, editor.errorMessage);
            put(coin, FuturesUi::coinWordOf(editor.coinKey) == "BTC" ? L"BTC" : L"LTC");
            put(side, editor.sideText);
            put(amountUnit, editor.coinSign);
            put(limit, editor.getMaxAdjustableText());
            put(forcePrice, editor.getEstimatedLiquidationPriceText());
            break;
        case FuturesChangeBondEditor::MODE:
            put(alert, editor.errorMessage);
            showMode();
            put(limit, editor.getMaxAdjustableText());
            put(forcePrice, editor.getEstimatedLiquidationPriceText());
            break;
        case FuturesChangeBondEditor::AMOUNT:
            put(alert, editor.errorMessage);
            put(limit, editor.getMaxAdjustableText());
            put(forcePrice, editor.getEstimatedLiquidationPriceText());
            break;
    }
}

LRESULT FuturesChangeBondWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close();
        bHandled = true;
        return 1;
    }
    // A right press ends here and does not reach the base class.
    if (uMsg == WM_RBUTTONDOWN) {
        bHandled = true;
        return 1;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}
