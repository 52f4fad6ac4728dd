#pragma once
// Places one plain spot order (limit or market, buy or sell) for the account of its record
// through "api/trade_v2.do". While one is registered with the task manager every further
// one is dropped (addTask answers false): a second order of an impatient click never goes
// out. The task feeds no model: the order reaches the lists through the account's order
// channel and the lists' reloads.
//
// The trade password lives in the record only until the request's form is built; the task
// keeps no copy of it after its run step.
//
// An answer that does not say how the order went (none at all, a cut or unreadable one, one
// without an explicit outcome) fails the task with the outcome-unknown text: the order may
// stand. The account's balances and the coin's open orders are reloaded so the trader sees
// whether it does before ordering again.
//
// Threading: UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "rest/ProtocolCodes.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

// The task's own code for a connection that failed (not a code of the exchange's).
constexpr int32_t kSpotConnectionFailed = 10219;

// The message of a spot-order error code; 10218 counts the tries left ("" for unknown codes).
std::wstring spotTradeErrorMessage(int32_t code, int32_t remainingTries);

class SpotTradeRequestTask : public RequestTask<API::SpotTradeRequest> {
    VELMOR_CLASS_ID(SpotTradeRequestTask, RequestTask<API::SpotTradeRequest>)
public:
    explicit SpotTradeRequestTask(const API::SpotTradeRequestParam& param);
    ~SpotTradeRequestTask() override;

    // Always: any registered order task blocks a new one.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const API::SpotTradeRequestParam& getParam() const { return param_; }
    // 0 until a refusal (its code) or a connection failure (10219).
    int32_t getErrorCode() const { return errorCode_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::SpotTradeResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    void reloadAfterUnknownOutcome() override;

private:
    API::SpotTradeRequestParam param_;
    int32_t errorCode_ = 0;
};

}  // namespace TASK
}  // namespace Velmor
