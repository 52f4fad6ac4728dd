#pragma once
// The open plain spot orders of every account and coin (Account2PendingSpotOrderList):
// loaded over REST for a logged-in account, kept current between loads by the account's
// order push, and cancelled one by one with a visible cancel state per order.
//
// - A reload keeps the stored orders (and their cancel states) when the page holds the same
//   orders in the same state; any difference in id, amounts, prices or status replaces the
//   content, so a missed push is repaired by the next load.
// - A cancel is sent at most once while one is on its way; a failed cancel may be retried.
//
// Threading: UI thread only. Pushes are decoded on the push thread and delivered here on the
// UI thread (putOrder, removeOrder).

#include "core/Singleton.h"
#include "spot/SpotOrderManagerBase.h"

namespace Velmor {
namespace SIO {
class PushTargets;
}

namespace NData {

class SpotOrderPendingManager : public SpotOrderManagerBase, public OS::Singleton<SpotOrderPendingManager> {
    VELMOR_CLASS_ID(SpotOrderPendingManager, SpotOrderManagerBase)
public:
    // While it lives, the account push's open-order changes come here (putOrder,
    // removeOrder); afterwards they find no target and are dropped.
    SpotOrderPendingManager();
    ~SpotOrderPendingManager() override;

    // Loads only for a logged-in account: a private request without a session cannot
    // succeed.
    std::shared_ptr<SpotOrderList> requestOrders(const std::shared_ptr<Account>& account,
                                                 const std::string& coin) override;
    void onOrdersLoaded(const std::shared_ptr<Account>& account, int symbol,
                        const std::shared_ptr<SpotOrderList>& loaded) override;

    // Updates the stored order of that id in place (replaced) or inserts it at the top
    // (added). Nothing when the list was never requested.
    void putOrder(const std::shared_ptr<Account>& account, const std::string& coin,
                  const std::shared_ptr<SpotOrder>& order);
    // Points the account push's open-order deliveries of targets at the manager while it
    // lives (putOrder, removeOrder); a delivery after it is gone is dropped. An order pushed
    // as no longer open also reaches the finished orders (SpotOrderHistoryManager).
    static void putPushDeliveries(SIO::PushTargets& targets);
    // Removes the stored order of that id (removed). Nothing when it is not there.
    void removeOrder(const std::shared_ptr<Account>& account, const std::string& coin,
                     const std::shared_ptr<SpotOrder>& order);

    // The trader's cancel of the order with that id in `list` (the list the window shows):
    // marks it cancelling (replaced) and sends one cancel. Answers whether it sent one: not
    // for an id the list does not hold, nor while a cancel of it is on its way.
    bool cancelOrder(const std::wstring& orderId, const std::string& coin, const std::shared_ptr<Account>& account,
                     const std::shared_ptr<SpotOrderList>& list);
    // The cancel task's outcome, for the stored list of (account, coin).
    void onCancelResult(const std::shared_ptr<Account>& account, const std::string& coin,
                        const std::wstring& orderId, bool success);
    // The outcome applied to `list`: an order still cancelling is removed on success
    // (cancelled first) or marked failed.
    void onCancelResult(const std::wstring& orderId, bool success, const std::shared_ptr<SpotOrderList>& list);
    // A cancel whose answer did not say how it went: the order, if still cancelling, is
    // marked unknown (replaced), and the coin's open orders are asked for again; the page
    // that comes back tells whether it is still open.
    void onCancelOutcomeUnknown(const std::shared_ptr<Account>& account, const std::string& coin,
                                const std::wstring& orderId);
    // The window's reset of a shown failure: the order at `index` goes from failed back to
    // none. An index outside the list, or an order in another state, is left alone.
    void clearCancelFailed(int index, const std::shared_ptr<SpotOrderList>& list);

protected:
    std::shared_ptr<SpotOrderList> storedList(const std::string& key) const override;
    void announce(const std::string& key) override;
    std::shared_ptr<SpotOrderList> listOf(const std::string& key) override;

private:
    // The stored list a push for (account, coin) applies to (null when never requested), and
    // the index of the pushed order in it (-1 when absent).
    std::shared_ptr<SpotOrderList> pushTarget(const std::shared_ptr<Account>& account, const std::string& coin,
                                              const std::shared_ptr<SpotOrder>& order, int& index) const;
};

}  // namespace NData
}  // namespace Velmor
