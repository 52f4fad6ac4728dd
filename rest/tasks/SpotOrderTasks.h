#pragma once
// The two tasks of plain spot orders: loading one page of an account's orders and cancelling
// one order. Results go to the spot trading model through the SpotOrderTaskHooks each task is
// given.
//
// Threading: UI thread only. A task destroyed while its request is in flight unsubscribes
// from the request and cancels it.

#include <memory>

#include "rest/requests/RequestParams.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/tasks/RequestTask.h"
#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace TASK {

class RequestSpotOrdersTask : public RequestTask<API::SpotOrdersRequest> {
    VELMOR_CLASS_ID(RequestSpotOrdersTask, RequestTask<API::SpotOrdersRequest>)
public:
    RequestSpotOrdersTask(const NData::RequestSpotOrdersParam& param, std::shared_ptr<const SpotOrderTaskHooks> hooks);

    // Same task, or same account object with equal symbol, page, page length and status.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const NData::RequestSpotOrdersParam& getParam() const { return param; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::SpotOrdersResponse>& r) override;
    // A load that got no answer: the list keeps what it shows.
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    void onNothingSent() override;
    // The orders still reach their manager.
    bool cancelWaitsForReply() const override { return true; }

private:
    void handOver(const std::shared_ptr<NData::SpotOrderList>& orders);
    void reportUnavailable();

    NData::RequestSpotOrdersParam param;
    const std::shared_ptr<const SpotOrderTaskHooks> hooks_;
};

class RequestCancelSpotOrderTask : public RequestTask<API::CancelSpotOrderRequest> {
    VELMOR_CLASS_ID(RequestCancelSpotOrderTask, RequestTask<API::CancelSpotOrderRequest>)
public:
    // The request acts for the record's account; the outcome is reported for `account`.
    RequestCancelSpotOrderTask(const NData::RequestCancelSpotOrderParam& param, std::shared_ptr<NData::Account> account,
                               std::shared_ptr<const SpotOrderTaskHooks> hooks);

    // Same task, or same account object, coin and order id.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const NData::RequestCancelSpotOrderParam& getParam() const { return param; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::CancelSpotOrderResponse>& r) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    // Nothing was sent: the order is cancellable again.
    void onNothingSent() override { report(false); }
    // No answer that says how the cancel went: the order's manager hears so (its row says the
    // outcome is unknown) and reloads the coin's open orders, which show where it stands.
    void reloadAfterUnknownOutcome() override;
    // The order's manager learns the outcome.
    bool cancelWaitsForReply() const override { return true; }

private:
    void report(bool success);

    NData::RequestCancelSpotOrderParam param;
    std::shared_ptr<NData::Account> account;
    const std::shared_ptr<const SpotOrderTaskHooks> hooks_;
};

}  // namespace TASK
}  // namespace Velmor
