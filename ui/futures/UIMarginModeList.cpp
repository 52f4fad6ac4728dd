/*
 * Turns a click on cross or fixed into a request to switch the current account's margin mode. The
 * wanted mode is compared with the one in the account's settings, then the guard is asked for a
 * blocking reason, and only an empty reason lets the request task start.
 */
#include "ui/futures/UIMarginModeList.h"

#include "model/Account.h"
#include "model/AccountSettingsManager.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/FuturesSwitchGuard.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

UIMarginModeList::UIMarginModeList() = default;

UIMarginModeList::~UIMarginModeList() = default;

void UIMarginModeList::InitWindow() {
    current = m_PaintManager.FindControl(L"current");
    cross = m_PaintManager.FindControl(L"cross");
    fixed = m_PaintManager.FindControl(L"fixed");
}

void UIMarginModeList::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click") return;
    if (msg.pSender && msg.pSender == cross) switchMarginMode(1);
    else if (msg.pSender && msg.pSender == fixed) switchMarginMode(2);
    Close();
}

// Expects 1 or 2. The present mode is looked up by account name and is not changed here; this
// method just starts the request.
void UIMarginModeList::switchMarginMode(int mode) {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account) return;
    std::shared_ptr<NData::AccountSettings> settings =
        NData::AccountSettingsManager::getInstance()->getSettings(account->getName());
    if (mode == settings->futuresMarginMode) return;
    const bool toCross = mode == 1;
    const std::wstring blocker = FuturesUi::switchBlocker(account, toCross ? L"全仓" : L"逐仓");
    if (!blocker.empty()) {
        FuturesUi::showSwitchRefusal(blocker);
        return;
    }
    // The task takes the mode as text, so 1 is sent as "1" and 2 as "2".
    TASK::FuturesMarginModeRequestTask::start(toCross ? "1" : "2", account);
}

LRESULT UIMarginModeList::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close();
    bHandled = TRUE;
    return 0;
}
