#pragma once
// Loads the deals of one futures order ("future/api/entrustDetail.do") for the order-detail
// window: on success the program's one detail list (kept by the futures order history) is
// emptied and refilled with them, and its own notifications tell the window. A refusal
// takes the futures table's message; the expired-session code also logs the account out.
//
// The detail list belongs to the futures order history manager; without one the deals are
// dropped.
//
// Threading: UI thread only.

#include <functional>
#include <memory>

#include "rest/requests/FuturesRequests.h"
#include "rest/requests/RequestParams.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class FuturesEntrustDetailTask : public RequestTask<API::FuturesEntrustDetailRequest> {
    VELMOR_CLASS_ID(FuturesEntrustDetailTask, RequestTask<API::FuturesEntrustDetailRequest>)
public:
    FuturesEntrustDetailTask(const API::FuturesOrderQuery& query, std::shared_ptr<NData::Account> account);

    // Class and account: a second order's detail waits until the first has loaded.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::FuturesOrderQuery& getQuery() const { return query_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesEntrustDetailResponse>& response) override;

private:
    const API::FuturesOrderQuery query_;
};

}  // namespace TASK
}  // namespace Velmor
