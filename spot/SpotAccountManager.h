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
// Threading: UI thread only.

#include <functional>
#include <memory>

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
    // Starts an assets load when the account is logged in (the task manager's duplicate
    // rule decides whether a second one runs).
    void loadAssets(const std::shared_ptr<Account>& account);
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
    // detaches it; without one, loadAssets starts nothing.
    void attach(const AssetsTaskFactory& assetsTask) { assetsTask_ = &assetsTask; }
    void detach() { assetsTask_ = nullptr; }

private:
    const AssetsTaskFactory* assetsTask_ = nullptr;
    OS::Subscription accountsSubscription_;
    OS::Subscription tickersSubscription_;
};

}  // namespace NData
}  // namespace Velmor
