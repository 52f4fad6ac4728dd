#pragma once
// The password login: one public request with the login name and the password. An accepted
// login registers the account with the account manager, which takes the session cookies the
// answer set; a refusal ends the task failed with the failure of its result code
// (LoginFailures.h), and the two-step code the exchange may ask for is a refusal too (the
// login window then asks for it).
//
// The exchange may answer "send it again" (it set fresh cookies): the task then sends the same
// login once more with those cookies, up to kMaxSendAgain times; an exchange that keeps asking
// ends it failed, so the login window never waits without end. A login lost in transit is
// never sent again: the task fails with the transport's failure and the user starts over.
//
// Secrets: the password lives in the task only while a request may still need it; it is
// overwritten when the task ends (and by the request's Url when that goes).
//
// Threading: UI thread only. A task destroyed while its request is in flight unsubscribes
// from the request; its answer is then dropped.

#include <memory>
#include <string>

#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/LoginFailures.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace API {

class LoginTask : public TASK::RequestTask<LoginRequest> {
    VELMOR_CLASS_ID(LoginTask, TASK::RequestTask<LoginRequest>)
public:
    static constexpr int kMaxSendAgain = 10;

    LoginTask(const std::string& site, const std::string& loginName, const std::string& password, bool remember);
    ~LoginTask() override;

    // After an accepted login: the key of the registered account; "" when that account was
    // logged in already (nothing was registered).
    const std::string& getAccountKey() const { return accountKey; }
    const std::string& getSite() const { return site; }
    const std::string& getLoginName() const { return loginName; }
    bool getRemember() const { return remember; }
    // The cookies of the last answer (the session of an accepted login, or of one that waits
    // for its two-step code); an empty store before any answer.
    const std::shared_ptr<CookieStore>& getCookieStore() const { return cookieStore; }
    // getResponse(): the last answer; empty before one arrived.
    // How many requests the task sent.
    int getRequestCount() const { return requestCount; }
    // Whether the password is still held (only while a request may need it).
    bool holdsPassword() const { return !password.empty(); }

protected:
    std::shared_ptr<Url> makeUrl() override;
    // Carries the cookies of the answer before (none for the first login).
    LoginRequest* makeRequest() override;
    void onResponse(const std::shared_ptr<LoginResponse>& r) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    void onNothingSent() override { forgetPassword(); }
    // Drops the request in flight: its answer registers nothing.
    void onCancel() override;

private:
    void forgetPassword();

    std::string site;
    std::string loginName;
    std::string password;
    bool remember;
    std::string accountKey;
    int requestCount = 0;
    std::shared_ptr<CookieStore> cookieStore;
};

}  // namespace API
}  // namespace Velmor
