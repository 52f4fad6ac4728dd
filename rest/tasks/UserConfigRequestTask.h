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

#include "model/Account.h"
#include "model/CookieStore.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace API {

class UserConfigRequestTask : public TASK::RequestTask<UserConfigRequest> {
    VELMOR_CLASS_ID(UserConfigRequestTask, TASK::RequestTask<UserConfigRequest>)
public:
    UserConfigRequestTask(const std::string& site, std::shared_ptr<NData::Account> account,
                          std::shared_ptr<CookieStore> cookieStore);

    const std::string& getSite() const { return site; }
    // getAccount(); getResponse(): empty until an answer arrived.

protected:
    // Without an account nothing can be sent: the task fails at once.
    std::shared_ptr<Url> makeUrl() override;
    UserConfigRequest* makeRequest() override;
    void onResponse(const std::shared_ptr<UserConfigResponse>& r) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    // A cancelled step leaves a registered account that never finished its login.
    void onCancel() override;

private:
    void logOut();

    std::string site;
    std::shared_ptr<CookieStore> cookieStore;
};

}  // namespace API
}  // namespace Velmor
