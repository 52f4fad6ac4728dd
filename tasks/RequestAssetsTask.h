#pragma once
// Loads one account's balances and user flags from "api/getAssets.do" and writes them into
// the spot account model and the account's settings (whether futures are enabled). The spot
// account manager starts it and follows only its end (to send a load asked for meanwhile):
// failures are silent, the next trigger (a trade, a push, an account switch) asks again. An
// expired session logs the account out.
//
// Threading: UI thread only.

#include <memory>

#include "rest/requests/AssetRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class RequestAssetsTask : public RequestTask<API::GetAssetsRequest> {
    VELMOR_CLASS_ID(RequestAssetsTask, RequestTask<API::GetAssetsRequest>)
public:
    explicit RequestAssetsTask(std::shared_ptr<NData::Account> account);

    // Class and account: one load per account at a time (an ended one no longer counts).
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::GetAssetsResponse>& response) override;
};

}  // namespace TASK
}  // namespace Velmor
