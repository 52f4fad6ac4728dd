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

#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/RequestTask.h"
#include "rest/tasks/UserInfoRequestTask.h"

namespace Velmor {
namespace API {

class GoogleAuthTask : public TASK::RequestTask<GoogleAuthRequest> {
    VELMOR_CLASS_ID(GoogleAuthTask, TASK::RequestTask<GoogleAuthRequest>)
public:
    GoogleAuthTask(const std::string& site, const std::string& code,
                   std::shared_ptr<CookieStore> cookieStore, bool remember,
                   const std::string& loginName);

    // After the task ended: the key the account manager gave the account ("" when that
    // account was logged in already), the nickname, and the message of a failure.
    const std::string& getAccountKey() const { return accountKey; }
    const std::string& getNickName() const { return nickName; }
    const std::wstring& getErrorText() const { return errorText; }

    // The message for a refused code.
    static std::wstring errorTextFor(int resultCode, int errorNum);

protected:
    std::shared_ptr<Url> makeUrl() override;
    GoogleAuthRequest* makeRequest() override;
    void onResponse(const std::shared_ptr<GoogleAuthResponse>& r) override;
    // A cancel waits for the step in flight: an accepted code still registers the account.
    bool cancelWaitsForReply() const override { return true; }
    void onCancel() override;

private:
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
    std::shared_ptr<TASK::UserInfoRequestTask> userInfoTask;
    OS::Subscription userInfoSucceeded;
    OS::Subscription userInfoFailed;
    OS::Subscription userInfoCancelled;
};

}  // namespace API
}  // namespace Velmor
