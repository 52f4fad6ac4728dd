#pragma once
// The open and finished futures trail orders of every account and coin, in their two maps,
// and the managers that load them (replacing a list only when its content changed) and
// cancel open ones. There is no push for trail orders: the lists change by reloads (the open
// list's window reloads every few seconds) and by cancels.
//
// Cancel states: 0 → 1 (cancelOrder) → removed (success) or 2 (refusal) → 0
// (clearCancelFailed, or a reload that brings new records); 1 → 4 (no answer that says how
// the cancel went) → 1 (the trader cancels again), or 0 (a reload shows it still open), or
// removed (a reload without it). A cancel whose contract left the coin list meanwhile still
// ends: its record is looked for in both coins' lists.
//
// The load and cancel tasks belong to the task layer: the composition root hands their
// factories over (attach).
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesTrailOrder.h"

namespace Velmor {
namespace NData {

// account key + "." + coin -> finished (open) trail orders.
class Account2FuturesTrailOrderHistoryList
    : public Util::HashMap<std::string, std::shared_ptr<FuturesTrailOrderList>>,
      public OS::Singleton<Account2FuturesTrailOrderHistoryList> {};
class Account2FuturesTrailOrderPendingList
    : public Util::HashMap<std::string, std::shared_ptr<FuturesTrailOrderList>>,
      public OS::Singleton<Account2FuturesTrailOrderPendingList> {};

using TrailOrderMap = Util::HashMap<std::string, std::shared_ptr<FuturesTrailOrderList>>;

// The shared behaviour of the two managers over their map.
class FuturesTrailOrderManagerBase : public OS::Object, public FuturesOrderTaskUser {
public:
    std::shared_ptr<FuturesTrailOrderList> request(const std::string& coin, const std::shared_ptr<Account>& account);
    std::shared_ptr<FuturesTrailOrderList> getOrders(const std::string& coin, const std::shared_ptr<Account>& account);
    void onOrdersLoaded(const std::string& coin, const std::shared_ptr<FuturesTrailOrderList>& loaded,
                        const std::shared_ptr<Account>& account);
    // Empties the list; the map's `replaced` hears the key.
    void clearOrders(const std::string& coin, const std::shared_ptr<Account>& account);

protected:
    virtual TrailOrderMap& map() = 0;
    virtual const FuturesListTaskFactory& loadFactory() = 0;
};

class FuturesTrailOrderHistoryManager : public FuturesTrailOrderManagerBase,
                                        public OS::Singleton<FuturesTrailOrderHistoryManager> {
protected:
    TrailOrderMap& map() override { return *Account2FuturesTrailOrderHistoryList::getInstance(); }
    const FuturesListTaskFactory& loadFactory() override { return orderTasks().trailHistory; }
};

class FuturesTrailOrderPendingManager : public FuturesTrailOrderManagerBase,
                                        public OS::Singleton<FuturesTrailOrderPendingManager> {
public:
    // A contract no coin holds: nothing happens.
    void cancelOrder(const std::string& orderId, const std::string& contractId, const std::shared_ptr<Account>& account);
    void onCancelResult(const std::string& orderId, const std::string& contractId, bool success,
                        const std::shared_ptr<Account>& account);
    // A cancel whose answer did not say how it went: the order, if still cancelling, goes to
    // CANCEL_UNKNOWN (replaced) until a reload tells where it stands.
    void onCancelOutcomeUnknown(const std::string& orderId, const std::string& contractId,
                                const std::shared_ptr<Account>& account);
    void removeOrder(const std::string& orderId, const std::string& coin, const std::shared_ptr<Account>& account);
    // A failed cancel (state 2) of the order becomes cancellable again (state 0); any other
    // state stays. A reload whose records equal the stored ones keeps the stored records,
    // so without this a failed cancel could never be tried again.
    void clearCancelFailed(const std::string& orderId, const std::string& coin, const std::shared_ptr<Account>& account);

protected:
    TrailOrderMap& map() override { return *Account2FuturesTrailOrderPendingList::getInstance(); }
    const FuturesListTaskFactory& loadFactory() override { return orderTasks().trailPending; }

private:
    // The stored list of the coin holding the order a cancel's result names, with the coin
    // and the order's index; null when no list holds it.
    std::shared_ptr<FuturesTrailOrderList> listHoldingCancel(const std::string& orderId, const std::string& contractId,
                                                             const std::shared_ptr<Account>& account,
                                                             std::string& coin, int& index);
};

}  // namespace NData
}  // namespace Velmor
