#pragma once
// The tasks that load the futures order lists of one account and coin ("BTC", "LTC") and
// hand them to their managers: open and finished orders ("future/api/getorder.do", status
// "1" and "2") and open and finished trail orders ("future/api/listTrack.do").
//
// - A load of the same kind for the same account and coin while one runs is its duplicate;
//   the other coin's load runs.
// - A refusal empties the shown list; an expired session (20000 or 10000) logs the account
//   out and leaves the order lists as they were; a transport failure leaves every list as it
//   was.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "rest/requests/FuturesRequests.h"
#include "rest/requests/RequestParams.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class FuturesOrderListTask : public RequestTask<API::FuturesOrderRequest> {
public:
    const std::string& getCoin() const { return coin_; }
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    FuturesOrderListTask(std::string coin, std::shared_ptr<NData::Account> account, const char* status);
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesOrderResponse>& response) override;

    virtual void loaded(const std::shared_ptr<OS::Object>& orders) = 0;
    virtual void refused() = 0;

    const std::string coin_;
    const char* const status_;
};

class FuturesOrderPendingTask : public FuturesOrderListTask {
    VELMOR_CLASS_ID(FuturesOrderPendingTask, RequestTask<API::FuturesOrderRequest>)
public:
    FuturesOrderPendingTask(std::string coin, std::shared_ptr<NData::Account> account);

protected:
    void loaded(const std::shared_ptr<OS::Object>& orders) override;
    void refused() override;
};

class FuturesOrderHistoryTask : public FuturesOrderListTask {
    VELMOR_CLASS_ID(FuturesOrderHistoryTask, RequestTask<API::FuturesOrderRequest>)
public:
    FuturesOrderHistoryTask(std::string coin, std::shared_ptr<NData::Account> account);

protected:
    void loaded(const std::shared_ptr<OS::Object>& orders) override;
    void refused() override;
};

class FuturesTrailListTask : public RequestTask<API::FuturesTrailOrdersRequest> {
public:
    const API::FuturesTrailOrdersParam& getParam() const { return param_; }
    // "BTC" when the record's symbol is "0", else "LTC".
    std::string getCoin() const { return param_.symbol == "0" ? "BTC" : "LTC"; }
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    FuturesTrailListTask(const API::FuturesTrailOrdersParam& param, std::shared_ptr<NData::Account> account);
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesTrailOrdersResponse>& response) override;

    virtual bool history() const = 0;

    API::FuturesTrailOrdersParam param_;
};

class FuturesTrailPendingTask : public FuturesTrailListTask {
    VELMOR_CLASS_ID(FuturesTrailPendingTask, RequestTask<API::FuturesTrailOrdersRequest>)
public:
    FuturesTrailPendingTask(const API::FuturesTrailOrdersParam& param, std::shared_ptr<NData::Account> account)
        : FuturesTrailListTask(param, std::move(account)) {}

protected:
    bool history() const override { return false; }
};

class FuturesTrailHistoryTask : public FuturesTrailListTask {
    VELMOR_CLASS_ID(FuturesTrailHistoryTask, RequestTask<API::FuturesTrailOrdersRequest>)
public:
    FuturesTrailHistoryTask(const API::FuturesTrailOrdersParam& param, std::shared_ptr<NData::Account> account)
        : FuturesTrailListTask(param, std::move(account)) {}

protected:
    bool history() const override { return true; }
};

// The record a trail manager loads (account, coin) with: the account's site, page 1 of 20,
// the coin's symbol and the list's status ("1" history, "0" open).
API::FuturesTrailOrdersParam makeTrailListParam(const std::string& coin, const std::shared_ptr<NData::Account>& account,
                                                bool history);

}  // namespace TASK
}  // namespace Velmor
