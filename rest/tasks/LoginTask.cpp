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

void LoginTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    send(nullptr);
}

void LoginTask::send(const std::shared_ptr<CookieStore>& cookies) {
    auto url = LoginRequest::Url::create(site, loginName, password);
    auto* rq = new LoginRequest();
    if (cookies) rq->setCookieStore(cookies);
    ++requestCount;
    request.send(
        rq, url, [this](const auto& answered, const auto& r) { onResponse(answered, r); },
        [this](const auto& answered, const auto& e) { onError(answered, e); });
}

void LoginTask::onCancel() {
    request.drop();
    forgetPassword();
    completeCancel();
}

void LoginTask::onResponse(const LoginRequest& rq, const std::shared_ptr<LoginResponse>& r) {
    if (!ending()) return;
    response = r;
    auto answered = std::make_shared<CookieStore>();
    answered->copyFrom(*rq.getCookieStore());
    cookieStore = answered;

    if (r->resultCode == LoginCode::kSendAgain) {
        if (requestCount <= kMaxSendAgain) {
            send(cookieStore);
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

void LoginTask::onError(const LoginRequest&, const std::shared_ptr<OS::Exception>& e) {
    if (!ending()) return;
    forgetPassword();
    fail(e);
}

}  // namespace API
}  // namespace Velmor
