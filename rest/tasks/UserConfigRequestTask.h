#pragma once
// The second step of a login: the account's configuration, sent with the session of the
// login that just registered the account. An accepted answer stores whether the account
// uses a trade password; a refused answer or a transport failure logs the new account out
// again, so that no half-made login stays behind, and ends the task failed.
//
// Threading: UI thread only. The task holds its account until it is destroyed. A task
// destroyed while its request is in flight unsubscribes from it.

#include <memory>
#include <string>

#include "core/Task.h"
#include "model/Account.h"
#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/PendingRequest.h"

namespace Velmor {
namespace API {

class UserConfigRequestTask : public OS::Task {
    VELMOR_CLASS_ID(UserConfigRequestTask, OS::Task)
public:
    UserConfigRequestTask(const std::string& site, std::shared_ptr<NData::Account> account,
                          std::shared_ptr<CookieStore> cookieStore);

    const std::shared_ptr<NData::Account>& getAccount() const { return account; }
    const std::string& getSite() const { return site; }
    // Empty until an answer arrived.
    const std::shared_ptr<UserConfigResponse>& getResponse() const { return response; }

protected:
    // Without an account nothing can be sent: the task fails at once.
    void run() override;
    void onCancel() override;

private:
    void onResponse(const UserConfigRequest& rq, const std::shared_ptr<UserConfigResponse>& r);
    void onError(const UserConfigRequest& rq, const std::shared_ptr<OS::Exception>& e);
    void logOut();
    bool ending() const { return getState() == OS::TASK_RUNNING || getState() == OS::TASK_CANCELLING; }

    std::string site;
    std::shared_ptr<NData::Account> account;
    std::shared_ptr<CookieStore> cookieStore;
    std::shared_ptr<UserConfigResponse> response;
    PendingRequest<UserConfigRequest> request;
};

}  // namespace API
}  // namespace Velmor
