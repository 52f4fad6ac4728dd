#pragma once
// One exchange login of the user on one site: key, login name, display name, session
// cookies, whether it is logged in now and whether its login is remembered. While logged
// in it refreshes its user data once an hour on its own handler.
//
// Threading: UI thread only. The account's Handler belongs to the UI thread; REST requests
// copy the cookie store on the UI thread before they run.

#include <functional>
#include <memory>
#include <string>

#include "core/Handler.h"
#include "core/Task.h"
#include "model/AccountNamedObject.h"
#include "model/CookieStore.h"

namespace Velmor {
namespace NData {

class Account : public AccountNamedObject, public std::enable_shared_from_this<Account> {
    VELMOR_CLASS_ID(Account, AccountNamedObject)
public:
    static const unsigned REFRESH_INTERVAL_MS = 3600000;
    static const unsigned REFRESH_RETRY_MS = 2000;

    // Makes the task that reloads an account's user information (the task layer's, attached
    // to the account manager). While none is attached the hourly refresh only re-arms itself.
    using UserInfoTaskFactory = std::function<std::shared_ptr<OS::Task>(const std::shared_ptr<Account>&)>;

    // A site code other than "cn" and "com" throws OS::Exception.
    Account(const std::string& loginName, const std::string& site);
    ~Account() override;

    std::shared_ptr<API::CookieStore> getCookieStore() const { return cookieStore_; }
    // The account's own store takes copies of the given store's cookies.
    void setCookieStore(const std::shared_ptr<API::CookieStore>& store);
    // true arms the hourly refresh (replacing any refresh still pending, so a logged-in
    // account always has exactly one); false removes every pending refresh.
    void setLoggedIn(bool flag);
    void setRemember(bool flag) { remember = flag; }
    bool isLoggedIn() const { return loggedIn; }

    void refresh();
    void refreshSucceeded(const OS::Task& task);
    void refreshFailed(const OS::Task& task);

    const std::wstring displayName;
    bool loggedIn = false;
    bool remember = false;

private:
    void unsubscribeRefresh();

    std::shared_ptr<API::CookieStore> cookieStore_;
    OS::Handler handler_;
    std::function<void()> refresh_;
    // The running refresh task's succeeded and failed lists, while the account waits for it.
    OS::Subscription refreshSucceeded_;
    OS::Subscription refreshFailed_;
};

}  // namespace NData
}  // namespace Velmor
