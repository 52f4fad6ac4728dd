#include "rest/tasks/GoogleAuthTask.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GoogleAuthTask);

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

void GoogleAuthTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    auto url = GoogleAuthRequest::Url::create(site, code);
    auto* rq = new GoogleAuthRequest();
    rq->setCookieStore(cookieStore);
    request.send(
        rq, url, [this](const auto& answered, const auto& r) { onResponse(answered, r); },
        [this](const auto& answered, const auto& e) { onError(answered, e); });
}

void GoogleAuthTask::onCancel() {
    if (!request.inFlight() && !userInfoTask) completeCancel();
}

void GoogleAuthTask::onResponse(const GoogleAuthRequest& rq, const std::shared_ptr<GoogleAuthResponse>& r) {
    response = r;
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    if (r->resultCode != Code::kTotpAccepted) {
        errorText = errorTextFor(r->resultCode, r->errorNum);
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // The request's own store now holds the session cookies the accepted code brought.
    userInfoTask = std::make_shared<TASK::UserInfoRequestTask>(site, rq.getCookieStore());
    userInfoSucceeded = userInfoTask->succeeded.subscribe([this](const OS::Task&) { onUserInfoSucceeded(); });
    userInfoFailed = userInfoTask->failed.subscribe([this](const OS::Task&) { onUserInfoEnded(); });
    // Nothing else cancels it, but a cancelled step must not leave the login waiting.
    userInfoCancelled = userInfoTask->cancelled.subscribe([this](const OS::Task&) { onUserInfoEnded(); });
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    OS::TaskManager::getInstance()->addTask(task);
}

void GoogleAuthTask::onError(const GoogleAuthRequest&, const std::shared_ptr<OS::Exception>& e) {
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    fail(e);
}

void GoogleAuthTask::onUserInfoSucceeded() {
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    detachUserInfo();
    if (!task || (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING)) return;
    if (const auto& info = task->getResponse()) nickName = info->nickName;
    const std::string name = loginName.empty() ? nickName : loginName;
    if (auto* manager = NData::AccountManager::getInstance())
        accountKey = manager->login(site, name, remember, task->getCookieStore());
    finish();
}

void GoogleAuthTask::onUserInfoEnded() {
    detachUserInfo();
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    errorText = L"请求用户信息失败";
    fail(std::make_shared<OS::Exception>());
}

}  // namespace API
}  // namespace Velmor
