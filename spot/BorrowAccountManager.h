#pragma once
// Loads what each account may borrow into its BorrowAccount (BorrowAccountList): all three
// currencies when an account becomes current and whenever its spot balances change, one
// currency when the borrow window asks.
//
// At most one full load runs per account: a request while one runs is remembered and
// answered by one more load when it ends, so a burst of balance pushes costs two loads, not
// three requests per push.
//
// Threading: UI thread only.

#include <map>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "rest/requests/LendingRequests.h"
#include "spot/BorrowAccount.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace NData {

class BorrowAccountManager : public OS::Object, public OS::Singleton<BorrowAccountManager>, public LendingTaskUser {
    VELMOR_CLASS_ID(BorrowAccountManager, OS::Object)
public:
    // The account's record (made when missing), and a load of all three currencies when the
    // account is logged in. Null for a null account.
    std::shared_ptr<BorrowAccount> requestBorrowAccount(const std::shared_ptr<Account>& account);
    // The record, and a load of one currency (0 or 3 cash, 1 BTC, 2 LTC) when logged in.
    std::shared_ptr<BorrowAccount> requestBorrowAccountCurrency(int currency, const std::shared_ptr<Account>& account);
    // The stored record without a load; when there is none, requestBorrowAccount.
    std::shared_ptr<BorrowAccount> getBorrowAccount(const std::shared_ptr<Account>& account);
    // A borrows reply: copies its figures into the record's currency and fires the list's
    // `replaced`. False (nothing changed) for a reply of a currency the client does not know.
    bool onBorrowsLoaded(const std::shared_ptr<API::BorrowsResponse>& response, const std::shared_ptr<Account>& account);
    // The spot balances of the current account changed (the account push): reload its
    // figures. Nothing without a current account.
    void refreshCurrentAccount();

    // Whether a full load of the account runs now (tests, diagnostics).
    bool isLoading(const std::string& accountKey) const { return loads_.count(accountKey) != 0; }

private:
    std::shared_ptr<BorrowAccount> getOrCreate(const std::shared_ptr<Account>& account);
    void loadAll(const std::shared_ptr<Account>& account);
    void onLoadEnded(const std::string& key);

    struct Load {
        std::weak_ptr<Account> account;
        bool again = false;  // asked for while it ran
        OS::Subscription ended;
    };
    std::map<std::string, Load> loads_;
};

}  // namespace NData
}  // namespace Velmor
