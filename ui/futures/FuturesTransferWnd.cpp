#include "ui/futures/FuturesTransferWnd.h"

#include "chart/ui/NumericInputFilter.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "model/Frame.h"
#include "rest/requests/RequestKind.h"
#include "spot/SpotAccount.h"
#include "spot/SpotAccountManager.h"
#include "tasks/FuturesAccountTasks.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

namespace {
const wchar_t* const kTransferSourceWord = L"合约";
// A transferred sum is typed with at most four decimals.
const int kTransferDecimals = 4;
}  // namespace

FuturesTransferWnd::FuturesTransferWnd(const std::string& frameName)
    : FrameNamedObject(frameName), frame(FuturesUi::frameOf(frameName)) {
    spotCallback = [this](Util::Map<std::string, std::shared_ptr<NData::SpotAccount>>*, const std::string& key) {
        onSpotAccountsChanged(key);
    };
    futuresCallback = [this](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) { onFuturesAccountsChanged(); };
    transferCallback = [this](AccountTransfer::ItemChangeType code) { onTransferChanged(code); };
    taskCallback = [this](const OS::Task& t) { onTaskStateChanged(t); };
    frameCallback = [this](NData::Frame&) { Close(); };
}

FuturesTransferWnd::~FuturesTransferWnd() {
    if (task) task->stateChanged.remove(&taskCallback);
    unsubscribe();
    // The main frame shows again the order windows the opening hid.
    frame->popupClosed.notify(*frame);
}

void FuturesTransferWnd::InitWindow() {
    fromAccountName = m_PaintManager.FindControl(L"from_account_name");
    fromAccountValue = m_PaintManager.FindControl(L"from_account_value");
    toAccountName = m_PaintManager.FindControl(L"to_account_name");
    toAccountValue = m_PaintManager.FindControl(L"to_account_value");
    coinType = m_PaintManager.FindControl(L"coin_type");
    fromButton = m_PaintManager.FindControl(L"from_btn");
    submitButton = m_PaintManager.FindControl(L"submit_btn");
    amountLabel = m_PaintManager.FindControl(L"amount_label");
    amountEdit = FuturesUi::findControl<CEditUI>(m_PaintManager, L"amount_edit");
    alert = m_PaintManager.FindControl(L"alert");
    if (submitButton) submitColour = submitButton->GetBkColor();
    if (amountEdit) amountEdit->SetMaxChar(15);
    attachNumericInput(amountEdit, kTransferDecimals);
}

void FuturesTransferWnd::subscribe() {
    NData::Account2SpotAccount::getInstance()->replaced.add(&spotCallback);
    NData::FuturesAccountList::getInstance()->replaced.add(&futuresCallback);
    transfer.listeners().add(&transferCallback);
    frame->coinChanged.add(&frameCallback);
}

void FuturesTransferWnd::unsubscribe() {
    if (auto* spot = NData::Account2SpotAccount::peekInstance()) spot->replaced.remove(&spotCallback);
    if (auto* futures = NData::FuturesAccountList::peekInstance()) futures->replaced.remove(&futuresCallback);
    transfer.listeners().remove(&transferCallback);
    frame->coinChanged.remove(&frameCallback);
}

LRESULT FuturesTransferWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg != WM_SHOWWINDOW) return 0;
    unsubscribe();
    if (wParam) {
        subscribe();
        onShown();
    }
    return 0;
}

std::wstring FuturesTransferWnd::frameCoin() const {
    return FuturesUi::coinWordOf(*frame) == "BTC" ? L"BTC" : L"LTC";
}

void FuturesTransferWnd::onShown() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (account) {
        // Fresh amounts arrive later through the spot map's change list.
        std::shared_ptr<NData::SpotAccount> spot = NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
        transfer.setCoin(frameCoin());
        if (spot) {
            if (transfer.isBtc()) {
                transfer.setBtcSpotAvailable(spot->btcMaxText);
                transfer.setBtcFuturesAvailable(spot->btcFutureMaxText);
            } else {
                transfer.setLtcSpotAvailable(spot->ltcMaxText);
                transfer.setLtcFuturesAvailable(spot->ltcFutureMaxText);
            }
        }
    }
    if (amountEdit) amountEdit->SetText(L"");
    if (alert) alert->SetText(L"");
    updatePlaceholder();
}

bool FuturesTransferWnd::sourceIsFutures() const {
    return fromAccountName && std::wstring(fromAccountName->GetText()).find(kTransferSourceWord) != std::wstring::npos;
}

void FuturesTransferWnd::onTransferChanged(AccountTransfer::ItemChangeType code) {
    std::wstring text;
    switch (code) {
        case AccountTransfer::BtcSpotAvailable:
        case AccountTransfer::LtcSpotAvailable:
        case AccountTransfer::BtcFuturesAvailable:
        case AccountTransfer::LtcFuturesAvailable:
            text = L"可转: " + std::wstring(transfer.isBtc() ? L"\u0E3F" : L"\u0141") + transfer.availableText(code);
            break;
        case AccountTransfer::CoinChanged: text = transfer.getCoin(); break;
        case AccountTransfer::ErrorText: text = transfer.getErrorText(); break;
        default: break;
    }
    applyTransferChange(text, code);
}

void FuturesTransferWnd::applyTransferChange(const std::wstring& text, AccountTransfer::ItemChangeType code) {
    auto put = [](CControlUI* c, const std::wstring& t) {
        if (c) c->SetText(t.c_str());
    };
    const bool futuresSource = sourceIsFutures();
    switch (code) {
        case AccountTransfer::BtcSpotAvailable:
        case AccountTransfer::LtcSpotAvailable:
            if (futuresSource) {
                put(toAccountValue, text);
            } else {
                put(fromAccountValue, text);
                put(amountLabel, text);
            }
            break;
        case AccountTransfer::BtcFuturesAvailable:
        case AccountTransfer::LtcFuturesAvailable:
            if (futuresSource) {
                put(fromAccountValue, text);
                put(amountLabel, text);
            } else {
                put(toAccountValue, text);
            }
            break;
        case AccountTransfer::CoinChanged: put(coinType, text); break;
        case AccountTransfer::FromSpot:
            put(fromAccountName, transfer.getSpotAccountName());
            put(toAccountName, transfer.getFuturesAccountName());
            break;
        case AccountTransfer::FromFutures:
            put(fromAccountName, transfer.getFuturesAccountName());
            put(toAccountName, transfer.getSpotAccountName());
            break;
        case AccountTransfer::ErrorText: put(alert, text); break;
    }
}

void FuturesTransferWnd::setSubmitEnabled(bool enabled) {
    if (!submitButton) return;
    submitButton->SetEnabled(enabled);
    // Grey while off: the layout's blue with a paler text does not tell the trader it is off.
    submitButton->SetBkColor(enabled ? submitColour : FuturesUi::kDisabledGrey);
}

void FuturesTransferWnd::updatePlaceholder() {
    // The source's transferable amount stands in the empty edit.
    if (amountLabel && amountEdit) amountLabel->SetVisible(std::wstring(amountEdit->GetText()).empty());
}

void FuturesTransferWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"click") {
        if (name == L"closebtn") Close();
        else if (name == L"from_btn") openAccountList();
        else if (name == L"submit_btn") submit(sourceIsFutures() ? "2" : "1");
    } else if (msg.sType == L"textchanged") {
        if (msg.pSender == amountEdit) {
            const wchar_t* reason = filterNumericEdit(amountEdit, kTransferDecimals).reason;
            if (const wchar_t* m = numericMessageAfterChange(reason, transfer.getErrorText()))
                transfer.setErrorText(m);
        }
        updatePlaceholder();
    }
}

void FuturesTransferWnd::openAccountList() {
    if (!fromButton) return;
    auto* list = new FuturesTransferAccountListWnd(getName(), transfer);
    HWND h = list->Create(m_hWnd, L"FuturesTransferAccountListWnd", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 240, 60);
    if (!h) return;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const RECT& button = fromButton->GetPos();
    ::MoveWindow(h, rc.left + button.left, rc.top + button.bottom + 1, 240, 60, TRUE);
    list->ShowWindow(true, true);
}

void FuturesTransferWnd::submit(const std::string& direction) {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    // One transfer at a time from this window: the button is off while one runs, and after
    // one whose outcome is not known until the balances say what it did.
    if (task || outcomeUnknown) return;
    // A text the edit cannot take as its number is no number: nothing goes out.
    if (const wchar_t* refused = refuseNumericEdit(amountEdit, kTransferDecimals)) {
        transfer.setErrorText(refused);
        return;
    }
    // What the edit holds now, also when it is empty: an earlier amount never goes out again.
    transfer.setAmount(amountEdit ? std::wstring(amountEdit->GetText()) : std::wstring());
    if (!transfer.validate(direction)) return;
    API::FuturesTransferParam params;
    params.site = "com";
    params.symbol = transfer.isBtc() ? "0" : "1";
    params.type = direction;
    params.amount = Util::wideToAnsi(transfer.getAmount());
    task = std::make_shared<TASK::FuturesTransferTask>(params, account);
    task->stateChanged.add(&taskCallback);
    setSubmitEnabled(false);
    if (!OS::TaskManager::getInstance()->addTask(task)) {
        // Another transfer of the account is still on its way: this one never started.
        task->stateChanged.remove(&taskCallback);
        task.reset();
        setSubmitEnabled(true);
        transfer.setErrorText(FuturesUi::kBusyText);
    }
}

void FuturesTransferWnd::onTaskStateChanged(const OS::Task& t) {
    if (!task || &t != task.get()) return;
    const OS::TaskState state = t.getState();
    if (state == OS::TASK_FAILED || state == OS::TASK_CANCELLED) {
        std::shared_ptr<TASK::FuturesTransferTask> ended = std::move(task);
        ended->stateChanged.remove(&taskCallback);
        // A transfer whose answer was lost (or no longer awaited) may have moved the money: the
        // button stays off until the reloaded balances show what it did.
        outcomeUnknown = state == OS::TASK_CANCELLED || ended->getErrorText() == API::kOutcomeUnknownText;
        if (outcomeUnknown) {
            // Only balances asked for now can show what it did: a load already on its way may
            // have been answered before the transfer was carried out.
            outcomeAccount = ended->getAccount();
            balancesAsk = NData::SpotAccountManager::getInstance()->loadAssets(outcomeAccount);
        }
        setSubmitEnabled(!outcomeUnknown);
        transfer.setErrorText(outcomeUnknown ? std::wstring(API::kOutcomeUnknownText)
                                             : FuturesUi::failureText(L"转账失败,", *ended));
    } else if (state == OS::TASK_SUCCEEDED) {
        std::shared_ptr<TASK::FuturesTransferTask> ended = std::move(task);
        ended->stateChanged.remove(&taskCallback);
        // Both accounts changed: load them again, then go.
        NData::SpotAccountManager::getInstance()->requestSpotAccount(ended->getAccount());
        NData::FuturesAccountManager::getInstance()->requestFuturesAccount(ended->getAccount());
        Close();
    }
}

void FuturesTransferWnd::onSpotAccountsChanged(const std::string& accountKey) {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account || accountKey != account->getName()) return;
    NData::Account2SpotAccount* map = NData::Account2SpotAccount::getInstance();
    if (!map->containsKey(accountKey)) return;
    std::shared_ptr<NData::SpotAccount> spot = map->get(accountKey);
    transfer.setCoin(frameCoin());
    transfer.setBtcSpotAvailable(spot->btcMaxText);
    transfer.setLtcSpotAvailable(spot->ltcMaxText);
    // The balances asked for after a transfer of unknown outcome are in: they show whether it
    // went through, and the trader may decide again, with an amount typed anew: the one in
    // the edit may have moved already, and one more press must not send it a second time.
    if (outcomeUnknown && !task && account == outcomeAccount &&
        NData::SpotAccountManager::getInstance()->hasAnswered(account, balancesAsk)) {
        outcomeUnknown = false;
        outcomeAccount.reset();
        balancesAsk = 0;
        // The same answer carries what may leave the futures account.
        transfer.setBtcFuturesAvailable(spot->btcFutureMaxText);
        transfer.setLtcFuturesAvailable(spot->ltcFutureMaxText);
        if (amountEdit) amountEdit->SetText(L"");
        updatePlaceholder();
        setSubmitEnabled(true);
    }
}

void FuturesTransferWnd::onFuturesAccountsChanged() {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    NData::Account2SpotAccount* map = NData::Account2SpotAccount::getInstance();
    if (!map->containsKey(account->getName())) return;
    std::shared_ptr<NData::SpotAccount> spot = map->get(account->getName());
    transfer.setCoin(frameCoin());
    // What may leave the futures account is answered with the spot balances.
    transfer.setBtcFuturesAvailable(spot->btcFutureMaxText);
    transfer.setLtcFuturesAvailable(spot->ltcFutureMaxText);
}

// ---- the drop list ----

FuturesTransferAccountListWnd::FuturesTransferAccountListWnd(const std::string& frameName, const AccountTransfer& copy)
    : FrameNamedObject(frameName), transfer(copy) {}

FuturesTransferAccountListWnd::~FuturesTransferAccountListWnd() = default;

void FuturesTransferAccountListWnd::InitWindow() {
    itemValue1 = m_PaintManager.FindControl(L"item_value_1");
    itemValue2 = m_PaintManager.FindControl(L"item_value_2");
}

LRESULT FuturesTransferAccountListWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_SHOWWINDOW && wParam) {
        const std::wstring sign = transfer.isBtc() ? L"\u0E3F" : L"\u0141";
        const std::wstring& spot = transfer.isBtc() ? transfer.getBtcSpotAvailable() : transfer.getLtcSpotAvailable();
        const std::wstring& futures =
            transfer.isBtc() ? transfer.getBtcFuturesAvailable() : transfer.getLtcFuturesAvailable();
        if (itemValue1) itemValue1->SetText((L"可转: " + sign + spot).c_str());
        if (itemValue2) itemValue2->SetText((L"可转: " + sign + futures).c_str());
    }
    return 0;
}

void FuturesTransferAccountListWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"focus_btn_1") transfer.selectFromSpot();
    else if (name == L"focus_btn_2") transfer.selectFromFutures();
    Close();
}

LRESULT FuturesTransferAccountListWnd::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close();
    bHandled = TRUE;
    return 0;
}
