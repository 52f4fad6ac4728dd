/*
 * Ties the stored position lists to the loads, pushes and coin removals that change them. One key,
 * made by futuresAccountKey from account and coin, links a list in the map with its entries in
 * loads_, known_ and waiters_. A load runs from startPositionTask to loadEnded, which releases the
 * waiting callbacks, while its result comes in separately through onPositionsLoaded. The query
 * methods read through getPositions, so a mere question can create a list and start a load.
 */
#include "futures/FuturesPositionManager.h"

#include <cmath>

#include "core/TaskManager.h"
#include "futures/FuturesNumbers.h"
#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesPositionManager);

namespace {

// The three final states count alike, so a failed or cancelled load releases its waiters just as a
// successful one does.
bool ended(const OS::Task& task) {
    const OS::TaskState s = task.getState();
    return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
}

}  // namespace

FuturesPositionManager::FuturesPositionManager() {
    VELMOR_DCHECK_UI_THREAD();
    // The callback captures this, so the subscription is kept in a member and ends with the
    // manager.
    coinRemoved_ = CoinList::getInstance()->removed.subscribe(
        [this](Util::List<std::shared_ptr<Coin>>*, const int& index) { onCoinRemoved(index); });
}

FuturesPositionManager::~FuturesPositionManager() = default;

std::shared_ptr<FuturesPositionList> FuturesPositionManager::requestPositions(
    const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return std::make_shared<FuturesPositionList>();
    Account2FuturesPositionList& map = *Account2FuturesPositionList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    std::shared_ptr<FuturesPositionList> list;
    if (map.containsKey(key)) {
        list = map.get(key);
    } else {
        list = std::make_shared<FuturesPositionList>();
        // Stored before the load starts: the caller keeps this same object, and onPositionsLoaded
        // later fills it in place.
        map.put(key, list);
    }
    // Asked for even when the list was already stored, which makes a repeated call a refresh;
    // getPositions does not do this.
    startPositionTask(coin, account);
    return list;
}

std::shared_ptr<FuturesPositionList> FuturesPositionManager::getPositions(const std::string& coin,
                                                                          const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return std::make_shared<FuturesPositionList>();
    Account2FuturesPositionList& map = *Account2FuturesPositionList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    if (map.containsKey(key)) return map.get(key);
    return requestPositions(coin, account);
}

void FuturesPositionManager::startPositionTask(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !account->isLoggedIn()) return;
    // Two cases: no factory is attached, or the attached std::function is empty and would throw
    // when called.
    if (!positionTask_ || !*positionTask_) return;
    std::shared_ptr<OS::Task> task = (*positionTask_)(coin, account);
    if (!task) return;
    OS::TaskManager& tasks = *OS::TaskManager::getInstance();
    // A load of the same list is on its way; its end is followed already.
    if (tasks.hasRunningDuplicate(task)) return;
    const std::string key = futuresAccountKey(account, coin);
    // Subscribed before addTask, so an end reported while the task is being added is not missed.
    loads_[key] = task->stateChanged.subscribe([this, key](const OS::Task& t) {
        if (ended(t)) loadEnded(key);
    });
    // Refused after all: no end will come, so nobody may wait for one.
    if (!tasks.addTask(task)) loads_.erase(key);
}

void FuturesPositionManager::loadEnded(const std::string& key) {
    // Inside the task's own notification: its subscription may end here.
    loads_.erase(key);
    // Marked known before the waiters run, so that a waiter asking arePositionsKnown gets true. It
    // records that a load has ended, not that it succeeded.
    known_.insert(key);
    runWaiters(key);
}

void FuturesPositionManager::runWaiters(const std::string& key) {
    auto it = waiters_.find(key);
    if (it == waiters_.end()) return;
    // The callbacks are moved out and the entry erased before the first call. One that calls
    // whenPositionsKnown again then queues into a new vector instead of changing the one being
    // walked, and each runs once.
    std::vector<std::function<void()>> waiting = std::move(it->second);
    waiters_.erase(it);
    for (auto& then : waiting) then();
}

void FuturesPositionManager::onPositionsLoaded(const std::string& coin, const std::shared_ptr<Account>& account,
                                               const std::shared_ptr<FuturesPositionList>& list) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !list) return;
    Account2FuturesPositionList& map = *Account2FuturesPositionList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    if (!map.containsKey(key)) map.put(key, std::make_shared<FuturesPositionList>());
    // What decoding left for the UI thread: the figures of the account they belong to.
    for (const auto& p : list->positions()) p->finishDecoding(account);
    // Comes after finishDecoding, since the stored list takes over these very objects and must not
    // show them without the account's figures.
    map.get(key)->replaceAll(*list);
    // Set before the notification, so a listener of the map already finds the positions known.
    known_.insert(key);
    map.replaced.notify(&map, key);
}

void FuturesPositionManager::clearPositions(const std::string& coin, const std::shared_ptr<Account>& account) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) return;
    Account2FuturesPositionList& map = *Account2FuturesPositionList::getInstance();
    const std::string key = futuresAccountKey(account, coin);
    // A refusal counts as an answer: the key becomes known even when no list is stored for it.
    known_.insert(key);
    if (map.containsKey(key)) map.get(key)->clear();
}

void FuturesPositionManager::onPositionPushed(const std::shared_ptr<FuturesPositionList>& pushed,
                                              const std::string& accountKey, bool isBtc) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pushed) return;
    const std::shared_ptr<Account> account = AccountList::getInstance()->find(accountKey);
    if (!account) return;  // logged out meanwhile
    Account2FuturesPositionList& map = *Account2FuturesPositionList::getInstance();
    const std::string key = futuresAccountKey(account, isBtc ? "BTC" : "LTC");
    if (!map.containsKey(key)) return;  // pushes never make lists
    for (const auto& p : pushed->positions()) p->finishDecoding(account);
    // Shares the pushed objects with the stored list, hence finishDecoding first. known_ stays as
    // it is, because a push speaks only for the contracts it names and does not stand in for a
    // load.
    map.get(key)->mergePush(*pushed);
    map.replaced.notify(&map, key);
}

void FuturesPositionManager::onChangeBondPushed(const std::shared_ptr<Account>& account, const std::string& coin,
                                                const std::string& positionKey, double amount) {
    VELMOR_DCHECK_UI_THREAD();
    if (!account || !isKnown(amount)) return;
    // With no stored list this creates an empty one and asks for its load. The loop then finds
    // nothing to change, and the margin is left to the exchange's answer.
    const std::shared_ptr<FuturesPositionList> list = getPositions(coin, account);
    const auto& positions = list->positions();
    // Walked by index because the notification carries the position's place. The return after the
    // first match also ends the use of positions, which a listener may have changed by then.
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i]->positionKey != positionKey) continue;
        positions[i]->addBond(amount);
        list->replaced.notify(list.get(), static_cast<int>(i));
        // The push is a change, not a state: a positions answer that already held it may have
        // been taken in just before, and the margin would then count twice. The exchange's own
        // figures have the last word.
        startPositionTask(coin, account);
        return;
    }
}

// False also while the list is still waiting for its first load, so a caller that must tell "none"
// from "not loaded yet" has to go through whenPositionsKnown.
bool FuturesPositionManager::hasPositions(const std::string& coin, const std::shared_ptr<Account>& account) {
    for (const auto& p : getPositions(coin, account)->positions())
        if (p->availableAmount > 0) return true;
    return false;
}

// Null when no position has the key, which includes a list still empty because its load is
// running.
std::shared_ptr<FuturesPosition> FuturesPositionManager::findPosition(const std::string& coin,
                                                                      const std::string& positionKey,
                                                                      const std::shared_ptr<Account>& account) {
    for (const auto& p : getPositions(coin, account)->positions())
        if (p->positionKey == positionKey) return p;
    return nullptr;
}

double FuturesPositionManager::getContractUnrealisedProfit(const std::string& coin, const std::string& contractId,
                                                           const std::shared_ptr<Account>& account) {
    double sum = 0;
    for (const auto& p : getPositions(coin, account)->positions())
        if (p->contractId == contractId) sum += p->getUnrealisedProfitByAvg();
    return sum;
}

double FuturesPositionManager::getUnrealisedProfit(const std::string& coin, const std::shared_ptr<Account>& account) {
    double sum = 0;
    for (const auto& p : getPositions(coin, account)->positions()) sum += p->getUnrealisedProfitByAvg();
    return sum;
}

// Adds up both sides in one pass. 10 long contracts at an average of 500 and 4 short at 400 give
// longContracts 10, shortContracts 4 and netPerPrice 10/500 - 4/400 = 0.01.
FuturesPositionManager::Summary FuturesPositionManager::summarizePositions(const std::string& coin,
                                                                           const std::shared_ptr<Account>& account) {
    Summary s;
    for (const auto& p : getPositions(coin, account)->positions()) {
        const bool isLong = p->direction == POSITION_LONG;
        (isLong ? s.longContracts : s.shortContracts) += p->amount;
        // Keeps a zero or unknown average price out of the division; such a position still counts
        // in the contract totals.
        if (std::fabs(p->priceAvg) >= 1e-7 && isKnown(p->priceAvg))
            s.netPerPrice += (isLong ? 1 : -1) * p->amount / p->priceAvg;
    }
    return s;
}

// Reads the total that the list last worked out, which is 0 until a load or a push has been taken
// in.
double FuturesPositionManager::getRealisedProfit(const std::string& coin, const std::shared_ptr<Account>& account) {
    return getPositions(coin, account)->realisedProfit;
}

void FuturesPositionManager::onCoinRemoved(int index) {
    VELMOR_DCHECK_UI_THREAD();
    CoinList& coins = *CoinList::getInstance();
    if (index < 0 || index >= coins.size()) return;
    // Told before the coin leaves: it is still at the index.
    const std::string coinKey = coins.get(index)->getKey();
    // Goes through the lists of every account and coin, because the match is made on each
    // position's own coinKey. realisedByContract is not touched, so profits of the removed
    // contract stay in the total until a later load replaces them.
    const auto lists = Account2FuturesPositionList::getInstance()->values();
    for (int l = 0; l < lists->size(); ++l) {
        const std::shared_ptr<FuturesPositionList> list = lists->get(l);
        // Downwards, so that a removal does not shift positions still to be checked.
        for (int i = list->size() - 1; i >= 0; --i)
            if (list->get(i)->coinKey == coinKey) list->removeAt(i);
    }
}

// Only looks the key up: unlike the query methods it neither creates a list nor starts a load. A
// null account is never known.
bool FuturesPositionManager::arePositionsKnown(const std::string& coin, const std::shared_ptr<Account>& account) const {
    return account && known_.count(futuresAccountKey(account, coin)) != 0;
}

// The callback runs exactly once per call, possibly before this method returns. When no load can
// start, known_ stays unset, so `then` may run while arePositionsKnown is still false; the waiters
// released in that case are all those queued under the key.
void FuturesPositionManager::whenPositionsKnown(const std::string& coin, const std::shared_ptr<Account>& account,
                                                std::function<void()> then) {
    VELMOR_DCHECK_UI_THREAD();
    if (!then) return;
    if (!account || arePositionsKnown(coin, account)) {
        then();
        return;
    }
    const std::string key = futuresAccountKey(account, coin);
    // Queued before a load is started, so a load that ends during its own start already finds the
    // callback.
    waiters_[key].push_back(std::move(then));
    getPositions(coin, account);
    // getPositions starts a load only for a missing list. One that exists without a load, for
    // example made while the account was logged out, needs this explicit start.
    if (!isLoading(key)) startPositionTask(coin, account);
    // No load could start: the positions cannot be known now; do not keep the caller waiting.
    if (!isLoading(key)) runWaiters(key);
}

}  // namespace NData
}  // namespace Velmor
