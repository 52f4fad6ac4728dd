#pragma once
// The second login step: submits the one-time code with the session cookies of the password
// step, then fetches the user information with the cookies the accepted code brought, and
// registers the logged-in account with the account manager.
//
// States: running its request; for an accepted code, waiting for its user-information task
// (owned by the task manager, followed here); then succeeded. A refused code ends it failed
// with the message for its result code; a transport failure with that exception and no text;
// a failed or cancelled user-information step with "请求用户信息失败".
//
// Threading: UI thread only. A task destroyed while its request is in flight unsubscribes
// from the request and cancels it; it also stops following its user-info task.

#include <memory>
#include <string>

#include "core/Task.h"
#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/PendingRequest.h"
#include "rest/tasks/UserInfoRequestTask.h"

namespace Velmor {
namespace API {

class GoogleAuthTask : public OS::Task {
    VELMOR_CLASS_ID(GoogleAuthTask, OS::Task)
public:
    GoogleAuthTask(const std::string& site, const std::string& code,
                   std::shared_ptr<CookieStore> cookieStore, bool remember,
                   const std::string& loginName);

    // After the task ended: the key the account manager gave the account ("" when that
    // account was logged in already), the nickname, and the message of a failure.
    const std::string& getAccountKey() const { return accountKey; }
    const std::string& getNickName() const { return nickName; }
    const std::wstring& getErrorText() const { return errorText; }
    const std::shared_ptr<GoogleAuthResponse>& getResponse() const { return response; }

    // The message for a refused code.
    static std::wstring errorTextFor(int resultCode, int errorNum);

protected:
    void run() override;
    // A cancel waits for the step in flight: an accepted code still registers the account.
    void onCancel() override;

private:
    void onResponse(const GoogleAuthRequest& rq, const std::shared_ptr<GoogleAuthResponse>& r);
    void onError(const GoogleAuthRequest& rq, const std::shared_ptr<OS::Exception>& e);
    void onUserInfoSucceeded();
    void onUserInfoEnded();
    void detachUserInfo();

    std::string site;
    std::string code;
    std::shared_ptr<CookieStore> cookieStore;
    std::string nickName;
    bool remember;
    std::string loginName;
    std::string accountKey;
    std::wstring errorText;
    std::shared_ptr<GoogleAuthResponse> response;
    std::shared_ptr<TASK::UserInfoRequestTask> userInfoTask;
    OS::Subscription userInfoSucceeded;
    OS::Subscription userInfoFailed;
    OS::Subscription userInfoCancelled;
    PendingRequest<GoogleAuthRequest> request;
};

}  // namespace API
}  // namespace Velmor
