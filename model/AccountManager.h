#pragma once
// The one place that changes which accounts are logged in and which one is current. It
// orders the effects of each change on the account, its push connection, its data
// managers, the remembered logins and the login window; the accounts and the selection
// live in the account list.
//
// The subsystems it drives are reached through Services, which each of them fills in at
// start-up (push connections, spot/futures/borrow data, remembered logins, the login
// window); an empty service is skipped.
//
// Threading: UI thread only (task callbacks, windows, handler deliveries).

#include <functional>
#include <memory>
#include <string>

#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "model/CookieStore.h"

namespace Velmor {
namespace NData {

class AccountList;

class AccountManager : public OS::Object, public OS::Singleton<AccountManager> {
public:
    struct Services {
        // Account push connections: open (or re-subscribe) one, close one by key, turn its
        // account channels on or off.
        std::function<void(const std::shared_ptr<Account>&)> openPush;
        std::function<void(const std::string& accountKey)> closePush;
        std::function<void(const std::string& accountKey, bool subscribed)> setPushSubscribed;
        // Make sure the account's model entries exist and start loading them.
        std::function<void(const std::shared_ptr<Account>&)> requestSpotAccount;
        std::function<void(const std::shared_ptr<Account>&)> requestFuturesAccount;
        std::function<void(const std::shared_ptr<Account>&)> requestBorrowAccount;
        // Drops the remembered login of an account key.
        std::function<void(const std::string& accountKey)> forgetRememberedLogin;
        // Opens the login window over the main window, modal from the next loop turn.
        std::function<void()> openLoginWindow;
    };

    explicit AccountManager(AccountList& accounts);
    static AccountManager* createInstance();

    // Registers (or reuses) the account, copies the accepted login's cookies into it, marks
    // it logged in and arms its refresh; returns its key, or "" (and changes nothing) when
    // it is logged in already. A site other than "cn"/"com" throws OS::Exception.
    std::string login(const std::string& site, const std::string& loginName, bool remember,
                      const std::shared_ptr<API::CookieStore>& cookies);
    // Makes an element of the account list current, opens or re-subscribes its push
    // channels and requests its spot, futures and borrow data. An account that is not in
    // the list throws OS::Exception.
    void setCurrentAccount(const std::shared_ptr<Account>& account);
    void clearCurrentAccount();
    // Ends the login of a logged-in account; when it was current, the first other
    // logged-in account becomes current (with its channels and data) or none.
    void logout(const std::string& accountKey);
    // logout, then the login window; nothing for an unknown or logged-out account.
    void handleSessionExpired(const std::string& accountKey);
    // Adds an account (not logged in, remembered) for each remembered login not in the
    // list yet.
    void loadRememberedAccounts();

    Services services;

private:
    AccountList& accounts_;
};

}  // namespace NData
}  // namespace Velmor
