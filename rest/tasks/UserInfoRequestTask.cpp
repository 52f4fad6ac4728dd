/*
 * Runs one user-information call for a cookie store or a logged-in account, and passes the reply
 * on to the account's settings. The constructors fix the site and cookies, from which makeUrl and
 * makeRequest build the call. Its outcome arrives in onResponse or onError, and both failure paths
 * go through logOut before fail.
 */
#include "rest/tasks/UserInfoRequestTask.h"

#include <stdexcept>

#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(UserInfoRequestTask);

UserInfoRequestTask::UserInfoRequestTask(const std::string& s, std::shared_ptr<API::CookieStore> store)
    : site(s), cookieStore(store ? std::move(store) : std::make_shared<API::CookieStore>()) {}

namespace {
const NData::Account& existing(const std::shared_ptr<NData::Account>& a) {
    if (!a) throw std::out_of_range("no account");
    return *a;
}
}  // namespace

// The null check runs while the delegated constructor's arguments are evaluated, so a null account
// throws before any member is set.
UserInfoRequestTask::UserInfoRequestTask(const std::shared_ptr<NData::Account>& a)
    : UserInfoRequestTask(existing(a).getFirstNamePart(), existing(a).getCookieStore()) {
    hasAccount = true;
    account = a;
}

std::shared_ptr<API::Url> UserInfoRequestTask::makeUrl() { return API::UserInfoRequest::Url::create(site); }

API::UserInfoRequest* UserInfoRequestTask::makeRequest() {
    auto* rq = new API::UserInfoRequest();
    rq->setCookieStore(cookieStore);
    return rq;
}

void UserInfoRequestTask::logOut() {
    // hasAccount stays true after the account is gone, so the weak pointer must still be locked
    // and tested.
    if (!hasAccount) return;
    std::shared_ptr<NData::Account> a = account.lock();
    if (!a) return;
    if (auto* manager = NData::AccountManager::getInstance()) manager->logout(a->getName());
}

void UserInfoRequestTask::onResponse(const std::shared_ptr<API::UserInfoResponse>& r) {
    // The answer's cookies, in a store of the task's own.
    auto answered = std::make_shared<API::CookieStore>();
    // Done before the success test, so a refused reply replaces the cookies too.
    answered->copyFrom(*answerCookies());
    cookieStore = answered;
    if (!r->success) {
        logOut();
        fail(std::make_shared<OS::Exception>());
        return;
    }
    if (hasAccount) {
        // If the account has gone, the settings are skipped and the task still finishes as a
        // success.
        if (std::shared_ptr<NData::Account> a = account.lock()) {
            if (auto* settings = NData::AccountSettingsManager::getInstance()) {
                settings->setTradePasswordRequired(a->getName(), r->tradePasswordRequired);
                settings->setSettingFlags(a->getName(), r->settingFlag);
            }
        }
    }
    finish();
}

void UserInfoRequestTask::onError(const std::shared_ptr<OS::Exception>& e) {
    logOut();
    fail(e);
}

}  // namespace TASK
}  // namespace Velmor
