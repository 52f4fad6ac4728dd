/*
 * Runs a password login one request at a time, the cookies of each answer feeding the next
 * request. onResponse takes over those cookies first, then either sends again or erases the
 * password and ends the task. The password has to survive a resend because makeUrl builds the
 * login from it; the destructor erases it once more for a task that never reached an end.
 */
#include "rest/tasks/LoginTask.h"

#include "core/StringUtil.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(LoginTask);

LoginTask::LoginTask(const std::string& s, const std::string& name, const std::string& pwd, bool r)
    : site(s), loginName(name), password(pwd), remember(r), cookieStore(std::make_shared<CookieStore>()) {}

LoginTask::~LoginTask() { forgetPassword(); }

void LoginTask::forgetPassword() { Util::secureErase(password); }

std::shared_ptr<Url> LoginTask::makeUrl() { return LoginRequest::Url::create(site, loginName, password); }

LoginRequest* LoginTask::makeRequest() {
    auto* rq = new LoginRequest();
    rq->setCookieStore(cookieStore);
    ++requestCount;
    return rq;
}

void LoginTask::onCancel() {
    forgetPassword();
    RequestTask::onCancel();
}

void LoginTask::onResponse(const std::shared_ptr<LoginResponse>& r) {
    // Copies into a new store instead of changing the one the answered request was given.
    auto answered = std::make_shared<CookieStore>();
    answered->copyFrom(*answerCookies());
    cookieStore = answered;

    if (r->resultCode == LoginCode::kSendAgain) {
        // requestCount includes the first login: after request 10 the test still passes and an
        // 11th goes out; if that is also told to send again, 11 <= 10 fails and the login is
        // refused.
        if (requestCount <= kMaxSendAgain) {
            send();
            return;
        }
        forgetPassword();
        fail(std::make_shared<LoginRefusedException>(r->resultCode));
        return;
    }
    forgetPassword();
    if (r->resultCode == LoginCode::kAccepted) {
        if (auto* manager = NData::AccountManager::getInstance())
            accountKey = manager->login(site, loginName, remember, cookieStore);
        // An empty key means nothing was registered, so the futures setting is left alone.
        if (!accountKey.empty())
            if (auto* settings = NData::AccountSettingsManager::getInstance())
                settings->setFuturesEnabled(accountKey, r->isFuture);
        finish();
        return;
    }
    std::shared_ptr<OS::Exception> failure = loginFailureFor(r->resultCode, r->errorNum);
    // A code the client does not know registered nothing: it is a refusal, not a success.
    fail(failure ? failure : std::make_shared<LoginRefusedException>(r->resultCode));
}

void LoginTask::onError(const std::shared_ptr<OS::Exception>& e) {
    forgetPassword();
    fail(e);
}

}  // namespace API
}  // namespace Velmor
