/*
 * Carries a login from the one-time code to a registered account in two chained steps. An accepted
 * code starts a user-info task with the cookies of that answer; its success handler takes the
 * nickname and registers the account, while failure and cancellation share a handler that fails
 * the login. The follow-up runs in the task manager, so this object follows it through three
 * subscriptions, and both handlers drop them before they end the login.
 */
#include "rest/tasks/GoogleAuthTask.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GoogleAuthTask);

// A null store is replaced by an empty one, so makeRequest has a store to hand over.
GoogleAuthTask::GoogleAuthTask(const std::string& s, const std::string& c,
                               std::shared_ptr<CookieStore> store, bool r, const std::string& name)
    : site(s),
      code(c),
      cookieStore(store ? std::move(store) : std::make_shared<CookieStore>()),
      remember(r),
      loginName(name) {}

std::wstring GoogleAuthTask::errorTextFor(int resultCode, int errorNum) {
    switch (resultCode) {
        case Code::kTotpBadFormat: return L"验证码格式不正确";
        case Code::kTotpWrongCode:
            // errorNum is the number of tries left: 2 gives "还有2次机会", while 0 or less selects the
            // two-hour lockout text.
            if (errorNum < 1) return L"验证登录错误多次,请2小时后再试";
            return L"验证码输错,还有" + Util::intToWString(errorNum) + L"次机会";
        case Code::kTotpMissing: return L"验证码为空，或未登陆";
        case Code::kTotpNoReferer: return L"referer参数缺失";
        default: return L"登录失败";
    }
}

void GoogleAuthTask::detachUserInfo() {
    userInfoSucceeded.reset();
    userInfoFailed.reset();
    userInfoCancelled.reset();
    userInfoTask.reset();
}

std::shared_ptr<Url> GoogleAuthTask::makeUrl() { return GoogleAuthRequest::Url::create(site, code); }

GoogleAuthRequest* GoogleAuthTask::makeRequest() {
    auto* rq = new GoogleAuthRequest();
    rq->setCookieStore(cookieStore);
    return rq;
}

void GoogleAuthTask::onCancel() {
    // The user-info step ends the task when it ends.
    if (!userInfoTask) RequestTask::onCancel();
}

void GoogleAuthTask::onResponse(const std::shared_ptr<GoogleAuthResponse>& r) {
    if (r->resultCode != Code::kTotpAccepted) {
        // Set before fail(), so that whoever hears of the failure can already read the text.
        errorText = errorTextFor(r->resultCode, r->errorNum);
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // The request's own store now holds the session cookies the accepted code brought.
    userInfoTask = std::make_shared<TASK::UserInfoRequestTask>(site, answerCookies());
    // Subscribing comes before addTask, so an end during the add is not missed.
    userInfoSucceeded = userInfoTask->succeeded.subscribe([this](const OS::Task&) { onUserInfoSucceeded(); });
    userInfoFailed = userInfoTask->failed.subscribe([this](const OS::Task&) { onUserInfoEnded(); });
    // Nothing else cancels it, but a cancelled step must not leave the login waiting.
    userInfoCancelled = userInfoTask->cancelled.subscribe([this](const OS::Task&) { onUserInfoEnded(); });
    // This copy keeps the task alive should a handler reset the member while addTask is still
    // running.
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    OS::TaskManager::getInstance()->addTask(task);
}

void GoogleAuthTask::onUserInfoSucceeded() {
    // Holds the task past detachUserInfo(), which drops the member; its response and cookies are
    // read below.
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    detachUserInfo();
    if (!task || !running()) return;
    if (const auto& info = task->getResponse()) nickName = info->nickName;
    // The nickname stands in only when no login name was given.
    const std::string name = loginName.empty() ? nickName : loginName;
    if (auto* manager = NData::AccountManager::getInstance())
        accountKey = manager->login(site, name, remember, task->getCookieStore());
    finish();
}

void GoogleAuthTask::onUserInfoEnded() {
    detachUserInfo();
    if (!running()) return;
    errorText = L"请求用户信息失败";
    fail(std::make_shared<OS::Exception>());
}

}  // namespace API
}  // namespace Velmor
