#pragma once
// Loads one account's futures account from "future/api/userinfo.do": its margin mode and
// automatic margin go into the account's settings first (so that settings listeners see
// the new mode before the account's figures change), then the figures into the futures
// account model. The futures account manager starts it and does not listen: a failure
// changes nothing, and an expired session logs the account out.
//
// Threading: UI thread only.

#include <memory>

#include "rest/requests/FuturesRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class UserInfoFuturesRequestTask : public RequestTask<API::UserInfoFuturesRequest> {
    VELMOR_CLASS_ID(UserInfoFuturesRequestTask, RequestTask<API::UserInfoFuturesRequest>)
public:
    explicit UserInfoFuturesRequestTask(std::shared_ptr<NData::Account> account);

    // Class and account: one load per account at a time.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::UserInfoFuturesResponse>& response) override;
};

}  // namespace TASK
}  // namespace Velmor
