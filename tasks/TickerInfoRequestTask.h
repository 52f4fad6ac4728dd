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
#include "core/Task.h"

namespace Velmor {
namespace TASK {

class TickerInfoRequestTask : public OS::Task {
    VELMOR_CLASS_ID(TickerInfoRequestTask, OS::Task)
public:
    static constexpr unsigned kRepeatMs = 3600000;
    static constexpr unsigned kFirstRetryMs = 2000;
    static constexpr unsigned kLongestRetryMs = 60000;

    TickerInfoRequestTask();
    ~TickerInfoRequestTask() override;

    // A new task handed to the task manager.
    static void startNew();

    // The pause before the next retry after a failure.
    unsigned getRetryDelayMs() const { return retryDelayMs_; }
    int getAnswers() const { return answers_; }
    int getFailures() const { return failures_; }

protected:
    void run() override;
    void onCancel() override;

private:
    struct Pending;
    void ask();
    void onAnswer(bool hasRate, double rate);
    void onError();

    std::unique_ptr<Pending> pending_;
    unsigned retryDelayMs_ = kFirstRetryMs;
    int answers_ = 0;
    int failures_ = 0;
    // Dies with the task, and with it the next request still waiting.
    OS::Handler handler_;
};

}  // namespace TASK
}  // namespace Velmor
