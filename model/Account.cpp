#include "model/Account.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "model/ExchangeList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Account);

namespace {
std::wstring makeDisplayName(const std::string& loginName, const std::string& site) {
    ExchangeList* sites = ExchangeList::getInstance();
    if (!sites) throw OS::Exception();
    return sites->get(site)->displayName + L" " + Util::ansiToWide(loginName);
}
}  // namespace

Account::Account(const std::string& loginName, const std::string& site)
    : AccountNamedObject(loginName, site),
      displayName(makeDisplayName(loginName, site)),
      cookieStore_(std::make_shared<API::CookieStore>()) {
    refresh_ = [this] { refresh(); };
}

Account::~Account() { handler_.removeCallbacks(); }

void Account::setCookieStore(const std::shared_ptr<API::CookieStore>& store) {
    if (store) cookieStore_->copyFrom(*store);
}

void Account::setLoggedIn(bool flag) {
    VELMOR_DCHECK_UI_THREAD();
    loggedIn = flag;
    // A logged-out account can still hold a refresh: the retry that its failed refresh
    // posted re-arms itself hourly, and a refresh request of the previous login may still
    // be under way. Logging in again must not leave a second chain beside the new one.
    handler_.removeCallbacks();
    if (flag) {
        unsubscribeRefresh();
        handler_.postDelayed(refresh_, REFRESH_INTERVAL_MS);
    }
}

void Account::refresh() {
    VELMOR_DCHECK_UI_THREAD();
    if (!loggedIn) {
        handler_.postDelayed(refresh_, REFRESH_INTERVAL_MS);
        return;
    }
    std::shared_ptr<OS::Task> task;
    if (const AccountManager* manager = AccountManager::peekInstance())
        task = manager->makeUserInfoTask(shared_from_this());
    if (!task) {
        handler_.postDelayed(refresh_, REFRESH_INTERVAL_MS);
        return;
    }
    refreshSucceeded_ = task->succeeded.subscribe([this](const OS::Task& t) { refreshSucceeded(t); });
    refreshFailed_ = task->failed.subscribe([this](const OS::Task& t) { refreshFailed(t); });
    OS::TaskManager::getInstance()->addTask(task);
}

void Account::refreshSucceeded(const OS::Task&) {
    unsubscribeRefresh();
    handler_.postDelayed(refresh_, REFRESH_INTERVAL_MS);
}

void Account::refreshFailed(const OS::Task&) {
    unsubscribeRefresh();
    handler_.postDelayed(refresh_, REFRESH_RETRY_MS);
}

void Account::unsubscribeRefresh() {
    refreshSucceeded_.reset();
    refreshFailed_.reset();
}

}  // namespace NData
}  // namespace Velmor
