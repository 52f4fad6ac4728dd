#pragma once
// One user-information call with a given cookie store. For a logged-in account it stores the
// account's trade-password requirement and setting flags (the hourly refresh and the order
// pages use it so); without an account it only fetches the information and the cookies the
// answer leaves (the two-step and QQ logins use it before the account exists).
//
// Outcomes: a reply the server accepted stores the flags and succeeds. A reply the server
// refused (an expired session) stores nothing, logs the account out and fails, as a transport
// failure does: writing the defaults such a reply carries would pass for real settings.
//
// Threading: UI thread only. A task destroyed while its request is in flight unsubscribes
// from the request and cancels it.
// The account is held weakly: the refresh task must not keep a logged-out account alive.

#include <memory>
#include <string>

#include "model/Account.h"
#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class UserInfoRequestTask : public RequestTask<API::UserInfoRequest> {
    VELMOR_CLASS_ID(UserInfoRequestTask, RequestTask<API::UserInfoRequest>)
public:
    // Without an account: sends the given cookies on the given site.
    UserInfoRequestTask(const std::string& site, std::shared_ptr<API::CookieStore> cookieStore);
    // For an account: its site, its cookies. A key without parts throws std::out_of_range.
    explicit UserInfoRequestTask(const std::shared_ptr<NData::Account>& account);

    // getResponse(): empty until a reply arrived.
    // The cookies sent; after an answer, the cookies the answer left (the sent ones and those
    // the server set), in a store of the task's own (an account's store is never written).
    const std::shared_ptr<API::CookieStore>& getCookieStore() const { return cookieStore; }
    const std::string& getSite() const { return site; }
    // The account, or empty (no account, or one that is gone).
    std::shared_ptr<NData::Account> getAccount() const { return account.lock(); }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    API::UserInfoRequest* makeRequest() override;
    void onResponse(const std::shared_ptr<API::UserInfoResponse>& r) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    // What the reply says still reaches the account.
    bool cancelWaitsForReply() const override { return true; }

private:
    void logOut();

    std::string site;
    bool hasAccount = false;
    std::weak_ptr<NData::Account> account;
    std::shared_ptr<API::CookieStore> cookieStore;
};

}  // namespace TASK
}  // namespace Velmor
