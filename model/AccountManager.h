#pragma once
// The one place that changes which accounts are logged in and which one is current. It
// orders the effects of each change on the account, its push connection, its data
// managers, the remembered logins and the login window; the accounts and the selection
// live in the account list.
//
// The subsystems it drives are reached through Services, filled at start-up by the parts of
// the program's composition root (push connections, spot/futures/borrow data) and by the
// remembered logins and the login window; an empty service is skipped. The accounts' hourly
// refresh makes its task with the factory attached here.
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
    // No account is current any more; the one that was is remembered (lastClearedAccount).
    void clearCurrentAccount();
    // The account that was current when the selection was last cleared (Esc back to the
    // market board, the trade panel closed), while it is still in the list; null otherwise.
    std::shared_ptr<Account> lastClearedAccount() const;
    // Ends the login of a logged-in account; when it was current, the first other
    // logged-in account becomes current (with its channels and data) or none.
    void logout(const std::string& accountKey);
    // logout, then the login window; nothing for an unknown or logged-out account.
    void handleSessionExpired(const std::string& accountKey);
    // Adds an account (not logged in, remembered) for each remembered login not in the
    // list yet.
    void loadRememberedAccounts();

    Services services;

    // The accounts' hourly refresh makes its task with this factory from now on, until
    // detached; the owner keeps it alive while attached.
    void attach(const Account::UserInfoTaskFactory& userInfoTask) { userInfoTask_ = &userInfoTask; }
    void detach() { userInfoTask_ = nullptr; }
    // The refresh task of the account, or null while no factory is attached.
    std::shared_ptr<OS::Task> makeUserInfoTask(const std::shared_ptr<Account>& account) const;

private:
    AccountList& accounts_;
    const Account::UserInfoTaskFactory* userInfoTask_ = nullptr;
    std::string lastClearedKey_;
};

}  // namespace NData
}  // namespace Velmor
