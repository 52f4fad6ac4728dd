/*
 * Loads spot balances, tracks which asks each load serves, and revalues the current account on
 * ticker changes. loadAssets numbers an ask and starts a load or marks a follow-up; onAssetsLoaded
 * stores the figures and records the asks they answer; onLoadEnded frees the slot and starts the
 * follow-up. An answer is credited only while its load is still on its way, so onAssetsLoaded has
 * to run before the task's end state reaches onLoadEnded.
 */
#include "spot/SpotAccountManager.h"

#include <algorithm>

#include "core/TaskManager.h"
#include "model/AccountKeys.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/TickerList.h"
#include "model/Account2Maps.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(SpotAccountManager);

namespace {

bool hasCurrentAccount(const AccountList& accounts) { return accounts.getCurrentIndex() >= 0; }

SpotAccount::Rate lastPrice(TickerList& tickers, const std::string& key) {
    const std::shared_ptr<Ticker> ticker = tickers.find(key);
    // A missing ticker gives an unknown rate rather than a price of zero, so revalue can name the
    // currency in its note.
    return ticker ? SpotAccount::Rate::of(ticker->last) : SpotAccount::Rate::unknown();
}

}  // namespace

SpotAccountManager::SpotAccountManager() {
    VELMOR_DCHECK_UI_THREAD();
    accountsSubscription_ = AccountList::getInstance()->currentChanged.subscribe(
        [this](Util::List<std::shared_ptr<Account>>*, const int&) { onCurrentAccountChanged(); });
    // An account may already be current, and the subscription reports only later changes.
    onCurrentAccountChanged();
}

SpotAccountManager::~SpotAccountManager() = default;

std::shared_ptr<SpotAccount> SpotAccountManager::requestSpotAccount(
    const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    Account2SpotAccount& map = *Account2SpotAccount::getInstance();
    const std::string key = accountKey(account);
    std::shared_ptr<SpotAccount> spot;
    if (map.containsKey(key)) {
        spot = map.get(key);
    } else {
        // A new key fires `added` only; `replaced` waits for the figures.
        spot = std::make_shared<SpotAccount>();
        map.put(key, spot);
    }
    loadAssets(account);
    return spot;
}

uint64_t SpotAccountManager::loadAssets(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !account->isLoggedIn()) return 0;
    // Both cases mean no load: a null pointer after detach, and an attached function that is
    // empty.
    if (!assetsTask_ || !*assetsTask_) return 0;
    // One counter serves all accounts and is raised before use, which leaves 0 free to mean that
    // no load was made.
    const uint64_t ask = ++asks_;
    const std::string key = accountKey(account);
    Loads& loads = loads_[key];
    loads.account = account;
    if (loads.onItsWay) {
        // What it answers may be older than what made this ask: another load follows it.
        loads.followUp = true;
        return ask;
    }
    return startLoad(key, loads) ? ask : 0;
}

bool SpotAccountManager::hasAnswered(const std::shared_ptr<Account>& account, uint64_t ask) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || ask == 0) return false;
    auto found = loads_.find(accountKey(account));
    // One load can answer several asks, so any number up to the recorded one counts as answered.
    return found != loads_.end() && found->second.answered >= ask;
}

bool SpotAccountManager::startLoad(const std::string& key, Loads& loads) {
    std::shared_ptr<OS::Task> task = (*assetsTask_)(loads.account);
    if (!task) {
        loads.account.reset();
        return false;
    }
    // Every ask made so far is served by balances fetched from now on. If this load covers 5 and
    // ask 6 arrives while it runs, its answer records 5 and hasAnswered stays false for 6 until
    // the follow-up, which covers 6, has answered.
    loads.covers = asks_;
    loads.followUp = false;
    loads.onItsWay = task;
    // Subscribed before the start: a load that cannot be sent ends inside it.
    loads.ended = task->stateChanged.subscribe([this, key](const OS::Task& t) {
        const OS::TaskState state = t.getState();
        // Failure and cancellation must free the slot too; otherwise later asks of this account
        // would only mark a follow-up that never starts.
        if (state == OS::TASK_SUCCEEDED || state == OS::TASK_FAILED || state == OS::TASK_CANCELLED) onLoadEnded(key);
    });
    if (OS::TaskManager::getInstance()->addTask(task)) return true;
    // The task was not accepted, so the slot is emptied and the next ask can start a load afresh.
    loads.ended.reset();
    loads.onItsWay.reset();
    loads.account.reset();
    return false;
}

void SpotAccountManager::onLoadEnded(const std::string& endedKey) {
    // The key lives in the callback that runs now, which the reset below retires.
    const std::string key = endedKey;
    auto found = loads_.find(key);
    if (found == loads_.end()) return;
    Loads& loads = found->second;
    loads.onItsWay.reset();
    loads.ended.reset();
    // Held only while it has a load on its way.
    std::shared_ptr<Account> account = std::move(loads.account);
    if (!loads.followUp) return;
    loads.followUp = false;
    // After a logout or a detach the follow-up is dropped, and its asks stay unanswered until a
    // later load succeeds.
    if (!account || !account->isLoggedIn() || !assetsTask_ || !*assetsTask_) return;
    loads.account = std::move(account);
    // One load serves all asks that waited: if 6, 7 and 8 came in meanwhile, it covers at least 8.
    startLoad(key, loads);
}

void SpotAccountManager::refreshCurrentAccount() {
    VELMOR_DCHECK_UI_THREAD();
    AccountList& accounts = *AccountList::getInstance();
    if (hasCurrentAccount(accounts)) requestSpotAccount(accounts.getCurrent());
}

std::shared_ptr<SpotAccount> SpotAccountManager::getSpotAccount(const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return nullptr;
    Account2SpotAccount& map = *Account2SpotAccount::getInstance();
    const std::string key = accountKey(account);
    if (map.containsKey(key)) return map.get(key);
    return requestSpotAccount(account);
}

void SpotAccountManager::onAssetsLoaded(const std::shared_ptr<API::GetAssetsResponse>& response,
                                        const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!response || !account) return;
    Account2SpotAccount& map = *Account2SpotAccount::getInstance();
    const std::string key = accountKey(account);
    if (!map.containsKey(key)) map.put(key, std::make_shared<SpotAccount>());
    map.get(key)->copyFrom(response->assets);
    // The answer of the load on its way: the record now holds what was asked before it left.
    auto found = loads_.find(key);
    // Figures that arrive with no load on its way are still stored, but they answer no ask. The
    // maximum keeps the recorded number from going back.
    if (found != loads_.end() && found->second.onItsWay)
        found->second.answered = std::max(found->second.answered, found->second.covers);
    // Fired after the number is recorded, so a listener that calls hasAnswered already sees this
    // answer.
    map.replaced.notify(&map, key);
}

void SpotAccountManager::onCurrentAccountChanged() {
    VELMOR_DCHECK_UI_THREAD();
    if (!hasCurrentAccount(*AccountList::getInstance())) {
        tickersSubscription_.reset();
        return;
    }
    // One subscription serves whichever account is current, because onTickersChanged looks the
    // account up each time; a switch between accounts needs no new one.
    if (tickersSubscription_.active()) return;
    tickersSubscription_ = TickerList::getInstance()->replaced.subscribe(
        [this](Util::List<std::shared_ptr<Ticker>>*, const int&) { onTickersChanged(); });
}

void SpotAccountManager::onTickersChanged() {
    VELMOR_DCHECK_UI_THREAD();
    AccountList& accounts = *AccountList::getInstance();
    if (!hasCurrentAccount(accounts)) return;
    const std::shared_ptr<Account> account = accounts.getCurrent();
    Account2SpotAccount& map = *Account2SpotAccount::getInstance();
    const std::string key = accountKey(account);
    // Prices alone make no record; one appears through a request or an assets answer.
    if (!map.containsKey(key)) return;
    TickerList& tickers = *TickerList::getInstance();
    const std::string& site = account->getFirstNamePart();
    map.get(key)->revalue(lastPrice(tickers, site + ".BTC"), lastPrice(tickers, site + ".LTC"),
                          lastPrice(tickers, site + ".ETH"));
    map.replaced.notify(&map, key);
}

}  // namespace NData
}  // namespace Velmor
