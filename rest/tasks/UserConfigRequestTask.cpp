#include "rest/tasks/UserConfigRequestTask.h"

#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(UserConfigRequestTask);

UserConfigRequestTask::UserConfigRequestTask(const std::string& s, std::shared_ptr<NData::Account> a,
                                             std::shared_ptr<CookieStore> store)
    : site(s), account(std::move(a)), cookieStore(store ? std::move(store) : std::make_shared<CookieStore>()) {}

void UserConfigRequestTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    if (!account) {
        fail(std::make_shared<OS::Exception>());
        return;
    }
    auto url = UserConfigRequest::Url::create(site);
    auto* rq = new UserConfigRequest(account);
    // The account's own store (a copy of the same session) replaces it when the request runs.
    rq->setCookieStore(cookieStore);
    request.send(
        rq, url, [this](const auto& answered, const auto& r) { onResponse(answered, r); },
        [this](const auto& answered, const auto& e) { onError(answered, e); });
}

void UserConfigRequestTask::onCancel() {
    // A cancelled step leaves a registered account that never finished its login.
    if (request.inFlight()) {
        request.drop();
        logOut();
    }
    completeCancel();
}

void UserConfigRequestTask::logOut() {
    if (auto* manager = NData::AccountManager::getInstance()) manager->logout(account->getName());
}

void UserConfigRequestTask::onResponse(const UserConfigRequest&, const std::shared_ptr<UserConfigResponse>& r) {
    if (!ending()) return;
    response = r;
    if (r->success) {
        if (auto* settings = NData::AccountSettingsManager::getInstance())
            settings->setTradePasswordEnabled(account->getName(), r->tradePasswordEnabled);
        finish();
        return;
    }
    logOut();
    fail(std::make_shared<OS::Exception>());
}

void UserConfigRequestTask::onError(const UserConfigRequest&, const std::shared_ptr<OS::Exception>& e) {
    if (!ending()) return;
    logOut();
    fail(e);
}

}  // namespace API
}  // namespace Velmor
