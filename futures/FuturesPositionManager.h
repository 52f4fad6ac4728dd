#pragma once
// Keeps the positions of every logged-in account per coin ("BTC", "LTC") in
// Account2FuturesPositionList and keeps them current: starts the position load, takes its
// result, merges position pushes, applies pushed margin changes, drops the positions of
// delivered contracts, and answers the sums the account valuation and the windows need.
//
// A stored list exists from the first request for its (account, coin) for the rest of the
// run; readers that find none create it and start its load, answering from the empty list
// meanwhile. Whether the positions are known yet (a load has ended since the list was made)
// is kept too, so that an action that must not run while positions exist can wait for them
// (whenPositionsKnown).
//
// The load task belongs to the task layer, which comes later in the build: the composition
// root hands its factory over (attach); without one nothing is loaded.
//
// Threading: UI thread only (task results, push deliveries, windows).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "futures/FuturesPositionList.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

class FuturesPositionManager : public OS::Object, public OS::Singleton<FuturesPositionManager> {
    VELMOR_CLASS_ID(FuturesPositionManager, OS::Object)
public:
    using TaskFactory =
        std::function<std::shared_ptr<OS::Task>(const std::string& coin, const std::shared_ptr<Account>&)>;

    struct Summary {
        double longContracts = 0;
        double shortContracts = 0;
        double netPerPrice = 0;  // long contracts over their average price, less the short ones
    };

    // Follows the coin list's removals (delivered contracts).
    FuturesPositionManager();
    ~FuturesPositionManager() override;

    // The stored list of (account, coin), made empty when missing, then its load. An empty
    // list that is not stored for a null account.
    std::shared_ptr<FuturesPositionList> requestPositions(const std::string& coin, const std::shared_ptr<Account>& account);
    // The stored list; when there is none, requestPositions.
    std::shared_ptr<FuturesPositionList> getPositions(const std::string& coin, const std::shared_ptr<Account>& account);
    // A load of (account, coin) when the account is logged in and none is running.
    void startPositionTask(const std::string& coin, const std::shared_ptr<Account>& account);
    // The load's success: the positions get the account's figures, then replace the stored
    // list's content; the map's `replaced` hears the key.
    void onPositionsLoaded(const std::string& coin, const std::shared_ptr<Account>& account,
                           const std::shared_ptr<FuturesPositionList>& list);
    // The exchange refused the load: the stored list is emptied (its `cleared` hears it).
    void clearPositions(const std::string& coin, const std::shared_ptr<Account>& account);

    // A position push for the account of the key: merged into its stored list (pushes never
    // make lists); pushes for accounts not in the account list are dropped.
    void onPositionPushed(const std::shared_ptr<FuturesPositionList>& pushed, const std::string& accountKey, bool isBtc);
    // Margin added (amount > 0) or taken from the position with that key; the list's
    // `replaced` hears the position's index.
    void onChangeBondPushed(const std::shared_ptr<Account>& account, const std::string& coin,
                            const std::string& positionKey, double amount);

    // Whether a position of (account, coin) can be closed (availableAmount > 0).
    bool hasPositions(const std::string& coin, const std::shared_ptr<Account>& account);
    std::shared_ptr<FuturesPosition> findPosition(const std::string& coin, const std::string& positionKey,
                                                  const std::shared_ptr<Account>& account);
    // Sums of getUnrealisedProfitByAvg (not known when one of them is not).
    double getContractUnrealisedProfit(const std::string& coin, const std::string& contractId,
                                       const std::shared_ptr<Account>& account);
    double getUnrealisedProfit(const std::string& coin, const std::shared_ptr<Account>& account);
    Summary summarizePositions(const std::string& coin, const std::shared_ptr<Account>& account);
    double getRealisedProfit(const std::string& coin, const std::shared_ptr<Account>& account);

    // A contract left the coin list: its positions leave every stored list.
    void onCoinRemoved(int index);

    // True once a load of (account, coin) has ended since its list was made.
    bool arePositionsKnown(const std::string& coin, const std::shared_ptr<Account>& account) const;
    // Calls `then` once the positions of (account, coin) are known: at once when they are,
    // else when the load (started now if none runs) ends, whatever its outcome. When no load
    // can run (the account is not logged in, no loader installed) it is called at once.
    void whenPositionsKnown(const std::string& coin, const std::shared_ptr<Account>& account,
                            std::function<void()> then);

    // Hands the manager the load task's factory, which its owner keeps alive until it
    // detaches it.
    void attach(const TaskFactory& positionTask) { positionTask_ = &positionTask; }
    void detach() { positionTask_ = nullptr; }

private:
    void loadEnded(const std::string& key);
    void runWaiters(const std::string& key);
    bool isLoading(const std::string& key) const { return loads_.count(key) != 0; }

    OS::Subscription coinRemoved_;
    // The running load of each key: the subscription to its task's end.
    std::map<std::string, OS::Subscription> loads_;
    std::set<std::string> known_;
    std::map<std::string, std::vector<std::function<void()>>> waiters_;
    const TaskFactory* positionTask_ = nullptr;
};

}  // namespace NData
}  // namespace Velmor
