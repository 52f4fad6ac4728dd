// The end of the process never waits on the network: a download and a request that the
// exchange holds unanswered are told to stop when the pools stop at exit, and the exit goes
// on at once. The stop is process-wide, so the scenario runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/ExitRegistry.h"
#include "core/ProcessStop.h"
#include "rest/requests/AssetRequests.h"
#include "tasks/DownloadTask.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/NetTestSupport.h"

using namespace Velmor;
using namespace Velmor::Testing;

namespace {

bool seen(const std::string& path) {
    for (const SeenRequest& r : seenRequests())
        if (r.path == path) return true;
    return false;
}

void endWhileTheExchangeHoldsAnswers() {
    ChildChecks checks;
    resetSim();
    serveFile("held.bin", std::string(100000, 'x'));
    script("held.bin", R"({"hold":"download"})");
    script("future/api/allTicker.do", R"({"hold":"request"})");

    bool downloadEnded = false, requestEnded = false;
    auto* download = new TASK::DownloadTask(simUrl("held.bin"), freshFolder("stop") + "/held.bin");
    auto d1 = download->successListeners.subscribe([&](TASK::DownloadTask&) { downloadEnded = true; });
    auto d2 = download->failureListeners.subscribe(
        [&](TASK::DownloadTask&, const std::shared_ptr<OS::Exception>&) { downloadEnded = true; });
    download->execute(0);
    auto* request = new API::TickerInfoRequest();
    auto r1 = request->successListeners.subscribe([&](const auto&, const auto&) { requestEnded = true; });
    auto r2 = request->failureListeners.subscribe([&](const auto&, const auto&) { requestEnded = true; });
    request->execute(API::TickerInfoRequest::Url::create(API::TickerInfoParam("cn")));
    pumpUntil([] { return seen("held.bin") && seen("future/api/allTicker.do"); });

    ::testing::internal::CaptureStderr();
    OS::runExitCallbacks();  // the pools stop first, as at the program's exit
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::fputs(said.c_str(), stderr);
    checks.expect(OS::processStopRequested(), "the exchanges were not told to stop");
    // Woken, they left before the pool stopped waiting for them: none was left running.
    checks.expect(said.find("did not stop") == std::string::npos, "the exit waited on the held answers: " + said);
    checks.expect(!downloadEnded && !requestEnded, "a result was delivered during the exit");
    checks.doneAbruptly();
}

}  // namespace

TEST(ProcessStopTest, AHeldDownloadAndRequestDoNotHoldTheExitUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileTheExchangeHoldsAnswers(), ::testing::ExitedWithCode(0), "checks: all passed");
}
