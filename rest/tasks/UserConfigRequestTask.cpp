/*
 * Sends one configuration request through RequestTask, whose send() calls makeUrl and then
 * makeRequest. An accepted answer goes to the account settings; a refusal, an error or a cancel in
 * flight goes through logOut before the task ends.
 */
#include "rest/tasks/UserConfigRequestTask.h"

#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(UserConfigRequestTask);

// A null store is replaced by an empty one, so makeRequest has a store to set.
UserConfigRequestTask::UserConfigRequestTask(const std::string& s, std::shared_ptr<NData::Account> a,
                                             std::shared_ptr<CookieStore> store)
    : RequestTask(std::move(a)), site(s), cookieStore(store ? std::move(store) : std::make_shared<CookieStore>()) {}

std::shared_ptr<Url> UserConfigRequestTask::makeUrl() { return UserConfigRequest::Url::create(site); }

UserConfigRequest* UserConfigRequestTask::makeRequest() {
    auto* rq = new UserConfigRequest(getAccount());
    // The account's own store (a copy of the same session) replaces it when the request runs.
    rq->setCookieStore(cookieStore);
    return rq;
}

void UserConfigRequestTask::onCancel() {
    // With no request in flight the account stays logged in and only the task ends.
    if (requestInFlight()) {
        dropRequest();
        logOut();
    }
    completeCancel();
}

// Needs a non-null account: callers get here only after a request went out, which send() refuses
// without one.
void UserConfigRequestTask::logOut() {
    if (auto* manager = NData::AccountManager::getInstance()) manager->logout(getAccount()->getName());
}

void UserConfigRequestTask::onResponse(const std::shared_ptr<UserConfigResponse>& r) {
    if (r->success) {
        if (auto* settings = NData::AccountSettingsManager::getInstance())
            settings->setTradePasswordEnabled(getAccount()->getName(), r->tradePasswordEnabled);
        finish();
        return;
    }
    logOut();
    fail(std::make_shared<OS::Exception>());
}

void UserConfigRequestTask::onError(const std::shared_ptr<OS::Exception>& e) {
    logOut();
    fail(e);
}

}  // namespace API
}  // namespace Velmor
