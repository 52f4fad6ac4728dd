/*
 * Turns a click on one of two rates into a request to switch the leverage of the frame's coin for
 * the current account. Notify picks the rate, and switchLeverRate passes through a row of checks,
 * each of which can end the attempt, before it starts the request task. The list closes after a
 * click whatever the outcome.
 */
#include "ui/futures/UILeverageList.h"

#include "core/StringUtil.h"
#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "tasks/FuturesSwitchTasks.h"
#include "ui/futures/FuturesSwitchGuard.h"
#include "ui/futures/FuturesWindowSupport.h"

using namespace Velmor;

UILeverageList::UILeverageList() : frame(FuturesUi::frameOf("frame0")) {}

UILeverageList::~UILeverageList() = default;

void UILeverageList::InitWindow() {
    current = m_PaintManager.FindControl(L"current");
    tenfold = m_PaintManager.FindControl(L"tenfold");
    twentyfold = m_PaintManager.FindControl(L"twentyfold");
}

void UILeverageList::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click") return;
    // The pointer tests also guard against a control missing from the layout: a null sender never
    // matches a null tenfold or twentyfold.
    if (msg.pSender && msg.pSender == tenfold) switchLeverRate(10);
    else if (msg.pSender && msg.pSender == twentyfold) switchLeverRate(20);
    Close();
}

void UILeverageList::switchLeverRate(int rate) {
    std::shared_ptr<NData::Account> account = FuturesUi::currentAccount();
    if (!account || frame->getCoinKey().empty()) return;
    std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return;
    std::shared_ptr<NData::FuturesAccount> funds = NData::FuturesAccountManager::getInstance()->getFuturesAccount(account);
    if (!funds) return;
    const bool btc = coin->isBtc();
    // Leverage is kept per coin, so the comparison uses the record of the frame's coin: 10 may be
    // the present rate for one coin and a real change for the other.
    if (rate == funds->funds(btc).leverRate) return;
    const std::wstring blocker = FuturesUi::switchBlocker(account, Util::intToWString(rate) + L"倍杠杆");
    if (!blocker.empty()) {
        FuturesUi::showSwitchRefusal(blocker);
        return;
    }
    // The second argument selects the coin: 0 for BTC, 1 otherwise.
    TASK::FuturesCrossLeverRequestTask::start(rate, btc ? 0 : 1, account);
}

LRESULT UILeverageList::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    Close();
    bHandled = TRUE;
    return 0;
}
