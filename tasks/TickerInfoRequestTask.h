#pragma once
// Keeps the USD/CNY display rate (the setting "usdCnyRate") up to date from the "com" site:
// asks at once, then every hour for the life of the process. A failed request is asked
// again after a pause that doubles from 2 s up to 60 s, never at once, so an unreachable
// site is not hammered; a reply without "usdCnyRate" keeps the rate in use. The task stays
// running: it never ends by itself.
//
// Threading: UI thread only; the transfer runs on the request pool.

#include <memory>

#include "core/Handler.h"
#include "rest/requests/AssetRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class TickerInfoRequestTask : public RequestTask<API::TickerInfoRequest> {
    VELMOR_CLASS_ID(TickerInfoRequestTask, RequestTask<API::TickerInfoRequest>)
public:
    static constexpr unsigned kRepeatMs = 3600000;
    static constexpr unsigned kFirstRetryMs = 2000;
    static constexpr unsigned kLongestRetryMs = 60000;

    // A new task handed to the task manager.
    static void startNew();

    // The pause before the next retry after a failure.
    unsigned getRetryDelayMs() const { return retryDelayMs_; }
    int getAnswers() const { return answers_; }
    int getFailures() const { return failures_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::TickerInfoResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    void onCancel() override;

private:
    void ask();

    unsigned retryDelayMs_ = kFirstRetryMs;
    int answers_ = 0;
    int failures_ = 0;
    // Dies with the task, and with it the next request still waiting.
    OS::Handler handler_;
};

}  // namespace TASK
}  // namespace Velmor
