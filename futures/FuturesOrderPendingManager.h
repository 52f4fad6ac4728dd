#pragma once
// Keeps the open futures orders of every account and coin in
// Account2FuturesOrderPendingList: loads them, applies pushed changes, cancels single
// orders and hears how each cancel ended, drops the orders of a delivered contract, and
// answers the frozen margin, the ids of a batch cancel and whether orders exist.
//
// A cancel runs once per order: an order whose cancel is on its way (state 1) or failed
// (state 2, until the window clears it) sends nothing more. A refused cancel leaves the order
// in state 2 and tells `cancelFailed` why; clearCancelFailed makes it cancellable again. A
// cancel without an answer that says how it went leaves it in state 4 (unknown), cancellable
// by the trader, until a reload or a push brings its record.
//
// The load and cancel tasks belong to the task layer: the composition root hands their
// factories over (attach).
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "futures/FuturesOrderHistoryManager.h"

namespace Velmor {
namespace NData {

class FuturesOrderPendingManager : public OS::Object,
                                   public OS::Singleton<FuturesOrderPendingManager>,
                                   public FuturesOrderTaskUser {
    VELMOR_CLASS_ID(FuturesOrderPendingManager, OS::Object)
public:

    // Follows the coin list's removals (delivered contracts).
    FuturesOrderPendingManager();
    ~FuturesOrderPendingManager() override;

    std::shared_ptr<FuturesOrderList> request(const std::string& coin, const std::shared_ptr<Account>& account);
    // The stored list without loading; request when there is none.
    std::shared_ptr<FuturesOrderList> getOrders(const std::string& coin, const std::shared_ptr<Account>& account);
    void onOrdersLoaded(const std::string& coin, const std::shared_ptr<FuturesOrderList>& loaded,
                        const std::shared_ptr<Account>& account);
    void clearOrders(const std::string& coin, const std::shared_ptr<Account>& account);

    // An open order pushed for the account: replaces the stored record of its id in place,
    // or goes to the front; the map's `replaced` hears the key.
    void onOrderPushed(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order);
    // A finished order pushed for the account leaves the list; `replaced` hears the key.
    void onOrderPushedRemove(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order);

    void cancelOrder(const std::string& orderId, const std::string& site, const std::string& contractId,
                     const std::shared_ptr<FuturesOrderList>& list, const std::shared_ptr<Account>& account);
    // How a cancel ended. Success keeps state 1 until the push or a reload brings the
    // order's new record; failure sets state 2 and tells `cancelFailed`. A contract that
    // left the coin list meanwhile is looked for in both coins' lists.
    void onCancelResult(const std::string& orderId, const std::string& contractId, bool success,
                        const std::wstring& errorText, const std::shared_ptr<Account>& account);
    // A cancel whose answer did not say how it went: an order still cancelling goes to
    // CANCEL_UNKNOWN (cancellable again by the trader) until a reload or a push brings its
    // record.
    void onCancelOutcomeUnknown(const std::string& orderId, const std::string& contractId,
                                const std::shared_ptr<Account>& account);
    void clearCancelFailed(int index, const std::shared_ptr<FuturesOrderList>& list);
    void onCoinRemoved(int index);

    double getPendingBond(const std::string& coin, const std::shared_ptr<Account>& account);
    std::string joinPendingOrderIds(const std::string& coin, const std::string& contractId,
                                    const std::shared_ptr<Account>& account);
    bool hasPendingOrders(const std::string& coin, const std::shared_ptr<Account>& account);

    // (order id, the message of the refusal; empty for a transport failure).
    OS::ListenerList<void(const std::string&, const std::wstring&)> cancelFailed;

private:
    // The stored list holding the order a cancel's result names, with its index; null when
    // no list holds it.
    std::shared_ptr<FuturesOrderList> listHoldingCancel(const std::string& orderId, const std::string& contractId,
                                                        const std::shared_ptr<Account>& account, int& index) const;
    void applyPush(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order, bool remove);

    OS::Subscription coinRemoved_;
};

// What the account's order push does with a decoded order: a cancelled or filled order
// moves from the open list to the history; any other goes into the open list unless the
// history already has it. Pushes for accounts no longer in the account list are dropped, and
// a manager not made yet is left out (it loads its lists when first asked).
void applyFuturesOrderPush(const std::string& accountKey, bool isBtc, const std::shared_ptr<FuturesOrder>& order);

}  // namespace NData
}  // namespace Velmor
