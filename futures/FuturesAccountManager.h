#pragma once
// Keeps one FuturesAccount per logged-in account in FuturesAccountList: loads it from the
// exchange (through the user-information task, which answers with onUserInfoLoaded),
// applies the futures account pushes and settings changes, and keeps the current account's
// margin figures current while prices move (the valuation: unrealised profits and held
// margin on every ticker change of the currency the main frame shows, the liquidation
// estimate and the free margin on request).
//
// Windows never poll it: they read getFuturesAccount and listen to FuturesAccountList's
// `replaced`, which hears (list, index) after every change of a record's content; a new
// record is announced by `added`.
//
// The user-information task belongs to the task layer and the pending orders' margin to
// the futures order manager, both later in the build: the composition root's parts hand the
// task's factory over (attach) and the margin's source (attachPendingBond); without them
// nothing is loaded and pending orders hold no margin.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "core/Task.h"
#include "futures/FuturesAccount.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

class FuturesAccountList;

class FuturesAccountManager : public OS::Object, public OS::Singleton<FuturesAccountManager> {
    VELMOR_CLASS_ID(FuturesAccountManager, OS::Object)
public:
    using TaskFactory = std::function<std::shared_ptr<OS::Task>(const std::shared_ptr<Account>&)>;
    // The margin held by the account's pending orders of "BTC" or "LTC".
    using PendingBondSource = std::function<double(const std::string& coin, const std::shared_ptr<Account>&)>;

    // Follows the tickers while an account is current, and the account list's selection.
    FuturesAccountManager();
    ~FuturesAccountManager() override;

    // The stored record of the account; when there is none, requestFuturesAccount. Null for
    // a null account.
    std::shared_ptr<FuturesAccount> getFuturesAccount(const std::shared_ptr<Account>& account);
    // The stored record (an empty one is made and added first), then a load when the
    // account is logged in.
    std::shared_ptr<FuturesAccount> requestFuturesAccount(const std::shared_ptr<Account>& account);
    // requestFuturesAccount of the current account, if any.
    void refreshCurrentAccount();
    // An account's own push connection said its futures account changed (a balance, a
    // transfer, a margin change): reloads the account of that key, current or not. A key
    // the account list does not hold (logged out meanwhile) changes nothing.
    void onFuturesAccountPushed(const std::string& accountKey);
    void startUserInfoTask(const std::shared_ptr<Account>& account);
    // The load's success: the decoded record's content goes into the stored one.
    void onUserInfoLoaded(const std::shared_ptr<FuturesAccount>& decoded, const std::shared_ptr<Account>& account);

    // Pushes and setting tasks. coinIndex 0 is BTC, anything else LTC. A value equal to the
    // stored one changes and tells nothing. The margin mode and the automatic margin also
    // go into the account's settings.
    void setLeverRate(int coinIndex, int rate, const std::shared_ptr<Account>& account);
    void setBondType(int bondType, const std::shared_ptr<Account>& account);
    void setAutoConvert(int flag, const std::shared_ptr<Account>& account);

    // ---- valuation ----
    // A ticker of the list changed: when it is of the currency of the main frame's contract,
    // the current account's unrealised profits and held margin of both coins are recomputed
    // and FuturesAccountList's `replaced` hears the account.
    void onTickersChanged(int index);
    void onCurrentAccountChanged(int index);
    void recomputeUnrealisedProfits(const std::shared_ptr<Account>& account, FuturesAccount& futuresAccount);
    // The margin held by the account's positions and pending orders of "BTC" or "LTC", stored
    // as that coin's cross keepDeposit and answered.
    double recomputeKeepDeposit(const std::string& coin, const std::shared_ptr<Account>& account);
    // Margin held by one contract's positions at its last price (0 without positions).
    double getContractMargin(const std::string& contractCoinKey, const std::string& contractId,
                             const std::string& coin, const std::shared_ptr<Account>& account);
    // The account's free margin for a contract, in the account's own margin mode.
    double getFreeMargin(const std::string& coin, const std::string& contractId, const std::shared_ptr<Account>& account);
    double getEstimatedLiquidationPrice(const std::string& coin, const std::shared_ptr<Account>& account);

    bool followsTickers() const { return tickers_.active(); }

    // Hands the manager the user-information task's factory, which its owner keeps alive
    // until it detaches it.
    void attach(const TaskFactory& userInfoTask) { userInfoTask_ = &userInfoTask; }
    void detach() { userInfoTask_ = nullptr; }
    // Hands the manager the pending orders' margin, which its owner keeps alive until it
    // detaches it.
    void attachPendingBond(const PendingBondSource& source) { pendingBond_ = &source; }
    void detachPendingBond() { pendingBond_ = nullptr; }

private:
    // The stored record and its index, or null.
    std::shared_ptr<FuturesAccount> stored(const std::shared_ptr<Account>& account, int* index = nullptr) const;
    void notifyChanged(const std::shared_ptr<Account>& account);

    OS::Subscription tickers_;
    OS::Subscription accounts_;
    const TaskFactory* userInfoTask_ = nullptr;
    const PendingBondSource* pendingBond_ = nullptr;
};

}  // namespace NData
}  // namespace Velmor
