#pragma once
// Keeps one SpotAccount per account in Account2SpotAccount, reloads it from the exchange
// when asked (through the assets task, which writes the answer back with onAssetsLoaded),
// and revalues the current account's SpotAccount whenever a ticker changes. Windows learn
// of every change through Account2SpotAccount's `replaced` list.
//
// The assets task belongs to the task layer, which comes later in the build order: the
// composition root's data-layer part hands its factory over at start-up (attach), and makes
// the account manager request the spot account of every account that becomes current.
// While it lives, the account channels' pushes (a balance change, a transfer) reload the
// spot account of the account whose connection delivered them.
//
// One load per account is on its way at a time. A load asked for while one is on its way is
// not dropped: the balances may have changed after that one was sent (a transfer whose answer
// was lost, a push), so one more load follows when it ends, and serves every ask made
// meanwhile. Each ask has a number; hasAnswered tells whether the record holds balances from
// a load sent at or after an ask, which no earlier load can stand in for.
//
// Threading: UI thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "model/Account.h"
#include "rest/requests/AssetRequests.h"
#include "spot/SpotAccount.h"

namespace Velmor {
namespace NData {

class SpotAccountManager : public OS::Object, public OS::Singleton<SpotAccountManager> {
    VELMOR_CLASS_ID(SpotAccountManager, OS::Object)
public:
    using AssetsTaskFactory = std::function<std::shared_ptr<OS::Task>(const std::shared_ptr<Account>&)>;

    // Subscribes to the account list's current selection, and to the tickers while an
    // account is current.
    SpotAccountManager();
    ~SpotAccountManager() override;

    // The stored SpotAccount of the account (a zeroed one is stored first when there is
    // none, without a change signal), then loadAssets. Null for a null account.
    std::shared_ptr<SpotAccount> requestSpotAccount(const std::shared_ptr<Account>& account);
    // Asks for an assets load when the account is logged in: starts one, or, while one of the
    // account is on its way, has one more follow it. The ask's number (never 0), or 0 when no
    // load can be made (not logged in, no task factory).
    uint64_t loadAssets(const std::shared_ptr<Account>& account);
    // Whether the account's record holds balances from a load sent at or after the ask
    // numbered `ask` (a load on its way before it never counts). False for 0.
    bool hasAnswered(const std::shared_ptr<Account>& account, uint64_t ask) const;
    // requestSpotAccount of the current account, if any.
    void refreshCurrentAccount();
    // The stored SpotAccount without a reload; when there is none, requestSpotAccount.
    std::shared_ptr<SpotAccount> getSpotAccount(const std::shared_ptr<Account>& account);
    // The assets task's success: copies the figures into the account's SpotAccount and
    // fires Account2SpotAccount's `replaced`. An account without a stored SpotAccount (it
    // was never requested) gets one now.
    void onAssetsLoaded(const std::shared_ptr<API::GetAssetsResponse>& response,
                        const std::shared_ptr<Account>& account);

    // Follows the tickers while an account is current.
    void onCurrentAccountChanged();
    // Revalues the current account's SpotAccount at the last BTC, LTC (and ETH, when the
    // site lists it) prices of its site and fires `replaced`.
    void onTickersChanged();

    // Hands the manager the assets task's factory, which its owner keeps alive until it
    // detaches it; without one, loadAssets starts nothing. A task of the factory must not
    // count as a duplicate of a new one once it has ended: the load that follows it starts
    // while the task manager still holds it.
    void attach(const AssetsTaskFactory& assetsTask) { assetsTask_ = &assetsTask; }
    void detach() { assetsTask_ = nullptr; }

private:
    // The loads of one account.
    struct Loads {
        std::shared_ptr<Account> account;  // while a load is on its way
        std::shared_ptr<OS::Task> onItsWay;
        OS::Subscription ended;
        uint64_t covers = 0;    // the last ask made before the load on its way was sent
        uint64_t answered = 0;  // the same of the load whose balances the record holds
        bool followUp = false;  // asked for while one was on its way
    };

    // Starts the account's next load; false when none could be started.
    bool startLoad(const std::string& key, Loads& loads);
    void onLoadEnded(const std::string& endedKey);

    const AssetsTaskFactory* assetsTask_ = nullptr;
    uint64_t asks_ = 0;
    std::map<std::string, Loads> loads_;
    OS::Subscription accountsSubscription_;
    OS::Subscription tickersSubscription_;
};

}  // namespace NData
}  // namespace Velmor
