/*
 * Runs the code step of a login in two stages: submit the code, then fetch the user info with the
 * resulting cookies and log the account in through AccountManager. run starts the request,
 * onResponse starts the UserInfoRequestTask, and onUserInfoSucceeded finishes the task. Each
 * handler lets go of the step that ended and goes on only while the task is running or cancelling.
 * At most one of request and userInfoTask is set at a time.
 */
#include "rest/GoogleAuthTask.h"

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "model/AccountManager.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(GoogleAuthTask);

// When no store is given a new one is made, so run has one to put on the request.
GoogleAuthTask::GoogleAuthTask(const std::string& s, const std::string& c,
                               std::shared_ptr<CookieStore> store, bool r, const std::string& name)
    : site(s),
      code(c),
      cookieStore(store ? std::move(store) : std::make_shared<CookieStore>()),
      remember(r),
      loginName(name) {
    // The callbacks are members because listeners are added and removed by address, so the detach
    // methods need the same objects again. They capture this, which is why the destructor must
    // detach both steps.
    successCallback = [this](const GoogleAuthRequest& rq, const std::shared_ptr<GoogleAuthResponse>& resp) {
        onResponse(rq, resp);
    };
    failureCallback = [this](const GoogleAuthRequest& rq, const std::shared_ptr<OS::Exception>& e) {
        onError(rq, e);
    };
    userInfoSucceeded = [this](const OS::Task& t) { onUserInfoSucceeded(t); };
    userInfoEnded = [this](const OS::Task& t) { onUserInfoEnded(t); };
}

GoogleAuthTask::~GoogleAuthTask() {
    detachRequest();
    detachUserInfo();
}

// With resultCode -2, errorNum counts the tries left: 3 gives a text offering 3 more chances,
// while 0 or less gives the one asking to wait two hours. The other codes ignore errorNum.
std::wstring GoogleAuthTask::errorTextFor(int resultCode, int errorNum) {
    switch (resultCode) {
        case -1: return L"验证码格式不正确";
        case -2:
            if (errorNum < 1) return L"验证登录错误多次,请2小时后再试";
            return L"验证码输错,还有" + Util::intToWString(errorNum) + L"次机会";
        case -3: return L"验证码为空，或未登陆";
        case -4: return L"referer参数缺失";
        default: return L"登录失败";
    }
}

void GoogleAuthTask::detachRequest() {
    if (!request) return;
    // The listeners come off before the cancel, so that nothing it triggers can call back into
    // this task.
    request->successListeners.remove(&successCallback);
    request->failureListeners.remove(&failureCallback);
    request->cancel();
    request = nullptr;
}

void GoogleAuthTask::detachUserInfo() {
    if (!userInfoTask) return;
    userInfoTask->succeeded.remove(&userInfoSucceeded);
    userInfoTask->failed.remove(&userInfoEnded);
    userInfoTask->cancelled.remove(&userInfoEnded);
    userInfoTask.reset();
}

void GoogleAuthTask::run() {
    auto url = GoogleAuthRequest::Url::create(site, code);
    auto* rq = new GoogleAuthRequest();
    rq->successListeners.add(&successCallback);
    rq->failureListeners.add(&failureCallback);
    rq->setCookieStore(cookieStore);
    // Set before execute, so that a callback running inside execute clears the pointer and is not
    // overwritten afterwards.
    request = rq;
    rq->execute(url);
}

void GoogleAuthTask::onCancel() {
    // Completes at once only when no step is in flight. Otherwise the step's callback still runs,
    // since the handlers accept TASK_CANCELLING, and the task ends from there.
    if (!request && !userInfoTask) completeCancel();
}

void GoogleAuthTask::onResponse(const GoogleAuthRequest& rq, const std::shared_ptr<GoogleAuthResponse>& r) {
    request = nullptr;
    response = r;
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    if (r->resultCode != 0) {
        // Filled before fail, so the text is already there for whoever fail notifies.
        errorText = errorTextFor(r->resultCode, r->errorNum);
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // The request's own store now holds the session cookies the accepted code brought.
    userInfoTask = std::make_shared<TASK::UserInfoRequestTask>(site, rq.getCookieStore());
    userInfoTask->succeeded.add(&userInfoSucceeded);
    userInfoTask->failed.add(&userInfoEnded);
    // Nothing else cancels it, but a cancelled step must not leave the login waiting.
    userInfoTask->cancelled.add(&userInfoEnded);
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    OS::TaskManager::getInstance()->addTask(task);
}

void GoogleAuthTask::onError(const GoogleAuthRequest&, const std::shared_ptr<OS::Exception>& e) {
    request = nullptr;
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    fail(e);
}

void GoogleAuthTask::onUserInfoSucceeded(const OS::Task&) {
    // detachUserInfo resets the member, so this copy keeps the finished task alive while its
    // response and cookies are read below.
    std::shared_ptr<TASK::UserInfoRequestTask> task = userInfoTask;
    detachUserInfo();
    if (!task || (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING)) return;
    if (const auto& info = task->getResponse()) nickName = info->nickName;
    // The name given at login wins; with an empty loginName and the nickname "abc", the account is
    // logged in as "abc".
    const std::string name = loginName.empty() ? nickName : loginName;
    if (auto* manager = NData::AccountManager::getInstance())
        accountKey = manager->login(site, name, task->getCookieStore(), remember);
    finish();
}

// Serves both the failed and the cancelled listener, so either way the login fails with the same
// text.
void GoogleAuthTask::onUserInfoEnded(const OS::Task&) {
    detachUserInfo();
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    errorText = L"请求用户信息失败";
    fail(std::make_shared<OS::Exception>());
}

}  // namespace API
}  // namespace Velmor
