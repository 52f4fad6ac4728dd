/*
 * Carries out the lever-rate and margin-mode switches in two stages. A static start() goes through
 * startSwitch, which waits for the positions, checks them and only then makes and queues the task.
 * The queued task sends the request, and onResponse either updates the futures account or passes
 * the error code to refused(). The positions are therefore judged locally before sending, and the
 * exchange can still refuse afterwards.
 */
#include "tasks/FuturesSwitchTasks.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "platform/win32/ThreadCheck.h"
#include "tasks/FuturesSwitchMessages.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(FuturesCrossLeverRequestTask);
VELMOR_DEFINE_CLASS_ID(FuturesMarginModeRequestTask);

namespace {

// Runs `then` once the positions of every coin named are known (at once when they are).
void whenKnown(std::vector<std::string> coins, const std::shared_ptr<NData::Account>& account,
               std::function<void()> then) {
    // End of the recursion: no coin is left to wait for, so the continuation runs.
    if (coins.empty()) {
        then();
        return;
    }
    // Coins are taken from the back, one at a time: {"BTC", "LTC"} waits for LTC, then BTC, then
    // runs `then`.
    const std::string coin = coins.back();
    coins.pop_back();
    // The lambda owns its copies because the answer may come after the caller has returned. It is
    // mutable so that it can move them on to the next round, which makes it good for one call
    // only.
    NData::FuturesPositionManager::getInstance()->whenPositionsKnown(
        coin, account, [coins = std::move(coins), account, then = std::move(then)]() mutable {
            whenKnown(std::move(coins), account, std::move(then));
        });
}

// Meaningful only once whenKnown has run for the same coins; startSwitch calls it from that
// continuation.
bool holdsPositions(const std::vector<std::string>& coins, const std::shared_ptr<NData::Account>& account) {
    NData::FuturesPositionManager& positions = *NData::FuturesPositionManager::getInstance();
    for (const std::string& coin : coins)
        if (positions.hasPositions(coin, account)) return true;
    return false;
}

// The switch's task, once the positions of `coins` are known: refused with `refusal` while
// any is held, else queued.
void startSwitch(const std::vector<std::string>& coins, const std::shared_ptr<NData::Account>& account,
                 std::function<std::shared_ptr<OS::Task>()> make, std::wstring refusal) {
    VELMOR_DCHECK_UI_THREAD();
    // Without an account the request is dropped without a message.
    if (!account) return;
    whenKnown(coins, account, [coins, account, make = std::move(make), refusal = std::move(refusal)] {
        // Logged out meanwhile: nothing to switch.
        if (!account->isLoggedIn()) return;
        // Checked after the wait, not before it, so that the decision rests on loaded positions.
        if (holdsPositions(coins, account)) {
            showFuturesSwitchMessage(futuresSwitchRefusal(refusal));
            return;
        }
        // The task is made only here, so a switch refused locally never creates one.
        OS::TaskManager::getInstance()->addTask(make());
    });
}

}  // namespace

// ---- lever rate ----

FuturesCrossLeverRequestTask::FuturesCrossLeverRequestTask(int leverRate, int symbol,
                                                           std::shared_ptr<NData::Account> account)
    : FuturesSwitchTask(std::move(account)), leverRate_(leverRate), symbol_(symbol) {}

void FuturesCrossLeverRequestTask::start(int leverRate, int symbol, const std::shared_ptr<NData::Account>& account) {
    // Symbol 0 waits for BTC and any other value for LTC. For example, start(20, 1, account)
    // checks the LTC positions alone, and its refusal names "20倍杠杆".
    startSwitch({symbol == 0 ? "BTC" : "LTC"}, account,
                [leverRate, symbol, account] {
                    return std::make_shared<FuturesCrossLeverRequestTask>(leverRate, symbol, account);
                },
                Util::intToWString(leverRate) + L"倍杠杆");
}

// Has to match the wording start() passes to startSwitch, so that local and exchange refusals name
// the switch alike.
std::wstring FuturesCrossLeverRequestTask::asked() const { return Util::intToWString(leverRate_) + L"倍杠杆"; }

std::shared_ptr<API::Url> FuturesCrossLeverRequestTask::makeUrl() {
    API::FuturesCrossLeverParam param;
    param.site = getAccount()->getFirstNamePart();
    param.symbol = symbol_;
    param.leverRate = leverRate_;
    return API::FuturesCrossLeverRequest::Url::create(param);
}

void FuturesCrossLeverRequestTask::onResponse(const std::shared_ptr<API::FuturesCrossLeverResponse>& response) {
    if (response->success) {
        // The rate that was asked for is stored directly, with no reload of the account.
        NData::FuturesAccountManager::getInstance()->setLeverRate(symbol_, leverRate_, getAccount());
        finish();
        return;
    }
    refused(response->errorCode);
}

// ---- margin mode ----

FuturesMarginModeRequestTask::FuturesMarginModeRequestTask(std::string direction,
                                                           std::shared_ptr<NData::Account> account)
    : FuturesSwitchTask(std::move(account)), direction_(std::move(direction)) {}

void FuturesMarginModeRequestTask::start(const std::string& direction, const std::shared_ptr<NData::Account>& account) {
    // The mode applies to the whole account, so a position in either coin blocks it.
    startSwitch({"BTC", "LTC"}, account,
                [direction, account] { return std::make_shared<FuturesMarginModeRequestTask>(direction, account); },
                direction == "1" ? L"全仓" : L"逐仓");
}

// Only "1" reads as cross margin; any other direction gets the fixed-margin text, as in start().
std::wstring FuturesMarginModeRequestTask::asked() const { return direction_ == "1" ? L"全仓" : L"逐仓"; }

std::shared_ptr<API::Url> FuturesMarginModeRequestTask::makeUrl() {
    API::FuturesMarginModeParam param;
    param.site = getAccount()->getFirstNamePart();
    param.direction = direction_;
    return API::FuturesMarginModeRequest::Url::create(param);
}

void FuturesMarginModeRequestTask::onResponse(const std::shared_ptr<API::FuturesMarginModeResponse>& response) {
    if (response->success) {
        // The new mode reaches the settings with the reloaded account.
        NData::FuturesAccountManager::getInstance()->requestFuturesAccount(getAccount());
        finish();
        return;
    }
    refused(response->errorCode);
}

}  // namespace TASK
}  // namespace Velmor
