#pragma once
// Loads the time left until the delivery of one futures contract ("future/api/deliveryTimer.do",
// public: no account, no cookies) and gives it to the contract's coin, which shows the
// countdown. The coin list starts one for every contract it adds.
//
// A contract delivered while its answer is on the way is not written (no other coin is);
// the task then fails.
//
// Threading: UI thread only. A task cancelled or destroyed while its request is in flight
// drops the answer.

#include <cstdint>
#include <memory>
#include <string>

#include "rest/requests/FuturesRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class DeliveryTimerTask : public RequestTask<API::DeliveryTimerRequest> {
    VELMOR_CLASS_ID(DeliveryTimerTask, RequestTask<API::DeliveryTimerRequest>)
public:
    explicit DeliveryTimerTask(std::string coinKey);

    // Queues a task for a coin of the coin list; a key the list does not hold starts
    // nothing. Answers whether a task started.
    static bool start(const std::string& coinKey);

    // Class and coin key: one fetch per contract at a time.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const std::string& getCoinKey() const { return coinKey_; }
    // The reply's milliseconds to delivery; 0 until one arrived.
    int64_t getTimer() const { return timer_; }
    const std::wstring& getErrorText() const { return errorText_; }

protected:
    // None for a key that names no futures contract (any more): the task fails.
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::DeliveryTimerResponse>& response) override;

private:
    const std::string coinKey_;
    std::wstring errorText_;
    int64_t timer_ = 0;
};

}  // namespace TASK
}  // namespace Velmor
