// The hourly USD/CNY rate against the loopback exchange, on the loop's virtual clock: the
// rate is kept up to date, an answer without it keeps the one in use, and a failed request
// is asked again after a growing pause, never at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/TaskManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "store/PropertyManager.h"
#include "tasks/TickerInfoRequestTask.h"
#include "tests/support/NetTestSupport.h"

using namespace Velmor;
using namespace Velmor::Testing;
using Velmor::Platform::MessageLoopClock;
using Velmor::Platform::TestLoop;
using TASK::TickerInfoRequestTask;

namespace {

// Each test starts from a reset simulator and a virtual clock, so an hour's wait passes by
// advancing the clock.
class TickerInfoRequestTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSim();
        // Set before start(), so the task's waits are measured on virtual time from the beginning.
        MessageLoopClock::useVirtualTime(1000000);
        properties = NData::PropertyManager::getInstance();
    }
    void TearDown() override {
        // The task keeps running after answers and failures alike, so it is cancelled here, and
        // the loop drained, before the real clock returns.
        if (task) task->cancel();
        drainLoop();
        MessageLoopClock::useRealTime();
    }

    int rateRequests() const {
        int n = 0;
        // The comparison adds 1 for a matching path and 0 for any other.
        for (const SeenRequest& r : seenRequests()) n += r.path == "future/api/allTicker.do";
        return n;
    }
    void start() {
        task = std::make_shared<TickerInfoRequestTask>();
        OS::TaskManager::getInstance()->addTask(task);
    }

    std::shared_ptr<TickerInfoRequestTask> task;
    NData::PropertyManager* properties = nullptr;
};

TEST_F(TickerInfoRequestTaskTest, TheRateIsStoredHourlyAndAnAnswerWithoutItKeepsTheRateInUse) {
    script("future/api/allTicker.do", R"({"json":{"usdCnyRate":6.5}})");
    start();
    pumpUntil([&] { return task->getAnswers() == 1; });
    EXPECT_DOUBLE_EQ(properties->getDouble("usdCnyRate"), 6.5);
    EXPECT_EQ(task->getState(), OS::TASK_RUNNING) << "it keeps running";

    script("future/api/allTicker.do", R"({"json":{"result":true}})");
    // Stopping one millisecond short and then adding the last one pins the repeat to exactly
    // kRepeatMs.
    TestLoop::advance(TickerInfoRequestTask::kRepeatMs - 1);
    EXPECT_EQ(rateRequests(), 1) << "not before the hour is up";
    TestLoop::advance(1);
    pumpUntil([&] { return task->getAnswers() == 2; });
    EXPECT_EQ(rateRequests(), 2);
    EXPECT_DOUBLE_EQ(properties->getDouble("usdCnyRate"), 6.5) << "no rate in the answer: the old one stays";
}

TEST_F(TickerInfoRequestTaskTest, AFailedRequestIsAskedAgainAfterAPauseThatGrowsTo60s) {
    // Twenty scripted failures outlast the eight requests made here: the first and one after each
    // of the seven pauses.
    script("future/api/allTicker.do", R"({"status":500,"body":"busy","times":20})");
    start();
    pumpUntil([&] { return task->getFailures() == 1; });
    // The pauses before each new try: doubling from 2 s, then 60 s each.
    const unsigned pauses[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000};
    int tries = 1;
    // For the first pause, 1999 ms leave the count at 1; one more millisecond brings request 2 and
    // failure 2.
    for (unsigned pause : pauses) {
        TestLoop::advance(pause - 1);
        drainLoop();
        EXPECT_EQ(rateRequests(), tries) << "never before the pause of " << pause << " ms is over";
        TestLoop::advance(1);
        // Raised before pumping, because the condition waits for the failure of the new try.
        ++tries;
        pumpUntil([&] { return task->getFailures() == tries; });
        EXPECT_EQ(rateRequests(), tries);
    }
    // Doubling 32000 would give 64000, so the delay stays at the 60000 limit.
    EXPECT_EQ(task->getRetryDelayMs(), TickerInfoRequestTask::kLongestRetryMs);
    EXPECT_EQ(task->getState(), OS::TASK_RUNNING) << "one task keeps trying";
}

}  // namespace
