#pragma once
// The two tasks of plain spot orders: loading one page of an account's orders and cancelling
// one order. Results go to the spot trading model through SpotOrderTaskHooks.
//
// Threading: UI thread only. A task destroyed while its request is in flight unsubscribes
// from the request and cancels it.

#include <memory>

#include "core/Task.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/tasks/PendingRequest.h"

namespace Velmor {
namespace TASK {

class RequestSpotOrdersTask : public OS::Task {
    VELMOR_CLASS_ID(RequestSpotOrdersTask, OS::Task)
public:
    explicit RequestSpotOrdersTask(const NData::RequestSpotOrdersParam& param);

    // Same task, or same account object with equal symbol, page, page length and status.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const NData::RequestSpotOrdersParam& getParam() const { return param; }
    const std::shared_ptr<API::SpotOrdersResponse>& getResponse() const { return response; }

protected:
    void run() override;
    // A cancel waits for the reply in flight, so that the orders still reach their manager.
    void onCancel() override;

private:
    void onResponse(const API::SpotOrdersRequest&, const std::shared_ptr<API::SpotOrdersResponse>& r);
    void onError(const API::SpotOrdersRequest&, const std::shared_ptr<OS::Exception>& e);
    void handOver(const std::shared_ptr<NData::SpotOrderList>& orders);

    NData::RequestSpotOrdersParam param;
    std::shared_ptr<API::SpotOrdersResponse> response;
    API::PendingRequest<API::SpotOrdersRequest> request;
};

class RequestCancelSpotOrderTask : public OS::Task {
    VELMOR_CLASS_ID(RequestCancelSpotOrderTask, OS::Task)
public:
    RequestCancelSpotOrderTask(const NData::RequestCancelSpotOrderParam& param,
                               std::shared_ptr<NData::Account> account);

    // Same task, or same account object, coin and order id.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const NData::RequestCancelSpotOrderParam& getParam() const { return param; }
    const std::shared_ptr<API::CancelSpotOrderResponse>& getResponse() const { return response; }

protected:
    void run() override;
    // A cancel waits for the reply in flight, so that the order's manager learns the outcome.
    void onCancel() override;

private:
    void onResponse(const API::CancelSpotOrderRequest&,
                    const std::shared_ptr<API::CancelSpotOrderResponse>& r);
    void onError(const API::CancelSpotOrderRequest&, const std::shared_ptr<OS::Exception>& e);
    void report(bool success);

    NData::RequestCancelSpotOrderParam param;
    std::shared_ptr<NData::Account> account;
    std::shared_ptr<API::CancelSpotOrderResponse> response;
    API::PendingRequest<API::CancelSpotOrderRequest> request;
};

}  // namespace TASK
}  // namespace Velmor
