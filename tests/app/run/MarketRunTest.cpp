// The run's Ctrl+C: one call on the UI thread, and the quit it starts closes every push
// connection before the loop ends.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/InterruptWatcher.h"
#include "app/MarketRun.h"
#include "app/PushRunReport.h"
#include "model/TickerList.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "push/ExchangeSioClientMap.h"
#include "tasks/PushWiring.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;

namespace {

Testing::ExchangeSim& sim() { return Testing::SimEnvironment::sim(); }

// The sites' connections as the program's push wiring makes them, the market managers
// subscribing through them; one set for the process, as in the program.
SIO::ExchangeSioClientMap* sitesOfTheProgram() {
    static TASK::PushWiring wiring;
    static const bool made = [] {
        wiring.createSiteConnections();
        wiring.attachMarketChannels();
        return true;
    }();
    (void)made;
    return SIO::ExchangeSioClientMap::getInstance();
}

// Runs the UI loop until the count reaches n or a wake-up posted after it.
void pumpUntilCalled(const std::atomic<int>& calls, int n) {
    while (calls.load() < n) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
}

}  // namespace

TEST(InterruptWatcherTest, ASignalBecomesOneCallOnTheUiThread) {
    std::atomic<int> calls{0};
    std::thread::id where;
    {
        InterruptWatcher watcher([&] {
            where = std::this_thread::get_id();
            ++calls;
        });
        ::raise(SIGINT);
        ::raise(SIGTERM);  // with the first: the same interruption
        pumpUntilCalled(calls, 1);
        Platform::TestLoop::runUntilIdle();
    }
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(MarketRunTest, CtrlCClosesEveryPushConnectionAndEndsTheLoop) {
    sim().control("push/reset");
    sitesOfTheProgram();
    // Ctrl+C once both sites have subscribed their standing channels and the followed
    // coin's book and trades.
    std::thread interrupter([] {
        sim().control("push/wait", R"({"channel":"vq_btc_deal","subscribers":1,"timeoutMs":20000})");
        sim().control("push/wait", R"({"channel":"vq_btc_depth_driven_200","subscribers":1,"timeoutMs":20000})");
        ::kill(::getpid(), SIGINT);
    });
    testing::internal::CaptureStdout();
    followMarketUntilInterrupted("cn.BTC");
    const std::string out = testing::internal::GetCapturedStdout();
    interrupter.join();

    EXPECT_NE(out.find("Stopping: closing the push connections"), std::string::npos) << out;
    for (const char* site : {"cn", "com"})
        EXPECT_EQ(sitesOfTheProgram()->get(site)->getState(), SIO::SIO_CLOSED) << site;
    sim().control("push/wait", R"({"connected":0,"websocketCloses":2,"timeoutMs":10000})");
    rapidjson::Document closes;
    closes.Parse(sim().control("push/closes").c_str());
    for (const auto& c : closes["websocketCloses"].GetArray()) EXPECT_EQ(c["code"].GetInt(), 1000);
    // Each site took its channels back before it closed.
    rapidjson::Document log;
    log.Parse(sim().control("push/log").c_str());
    int removed = 0;
    for (const auto& e : log["events"].GetArray()) removed += std::string(e["event"].GetString()) == "removePushType";
    EXPECT_EQ(removed, 2 + 14 + 2);  // the standing channels, the book and the trades
}

TEST(MarketRunTest, TheReportUsesTheCoinsBookAndTradesWhileItLives) {
    SIO::ExchangeSioClientMap* sites = sitesOfTheProgram();
    auto book = sites->get("cn")->getHandler("cn.LTC.orderBook_Dot01");
    auto trades = sites->get("cn")->getHandler("cn.LTC.tradeHistory");
    {
        PushRunReport report("cn.LTC");
        EXPECT_TRUE(book->isSubscribed());
        EXPECT_TRUE(trades->isSubscribed());
        const auto lines = report.describe();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].compare(0, 5, "Push:"), 0) << lines[0];
        EXPECT_NE(lines[0].find(" cn "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(" com "), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].compare(0, 8, "Tickers:"), 0) << lines[1];
        EXPECT_EQ(lines[2], "Book cn.LTC Dot01: no levels yet");
        EXPECT_EQ(lines[3], "Trades cn.LTC: none yet");
    }
    EXPECT_FALSE(book->isSubscribed());
    EXPECT_FALSE(trades->isSubscribed());
}

TEST(MarketRunTest, TheFirstLiveTickerIsReportedAtOnceThenEveryFiveSeconds) {
    NData::TickerList* tickers = NData::TickerList::getInstance();
    ASSERT_NE(tickers->find("cn.LTC"), nullptr);
    auto arrive = [&](double last, const wchar_t* text) {
        auto ticker = std::make_shared<NData::Ticker>("cn.LTC");
        ticker->copyValues(*tickers->find("cn.LTC"));
        ticker->last = last;
        ticker->lastText = text;
        tickers->applySpotTicker(ticker);
    };
    auto reports = [](const std::string& out) {
        int n = 0;
        for (size_t at = out.find("Tickers:"); at != std::string::npos; at = out.find("Tickers:", at + 1)) ++n;
        return n;
    };
    arrive(0, L"");  // a ticker without a price yet is not a live one
    PushRunReport report("cn.LTC");
    testing::internal::CaptureStdout();
    arrive(0, L"");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports(out), 0) << out;

    testing::internal::CaptureStdout();
    arrive(81.25, L"81.25");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports(out), 1) << out;
    EXPECT_NE(out.find("cn.LTC 81.25"), std::string::npos) << out;

    // Later tickers wait for the report, which now runs every five seconds from the first.
    testing::internal::CaptureStdout();
    arrive(82.5, L"82.50");
    Platform::TestLoop::advance(PushRunReport::kReportEveryMs - 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports(out), 0) << out;
    testing::internal::CaptureStdout();
    Platform::TestLoop::advance(1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports(out), 1) << out;
    EXPECT_NE(out.find("cn.LTC 82.50"), std::string::npos) << out;
}
