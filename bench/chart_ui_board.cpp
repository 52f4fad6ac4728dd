// The market board over the ticker list, on the headless back end:
//   TickerPushToRepaintedRow   one pushed ticker from its delivery on the UI thread to its row
//                              painted (the texts rewritten, the row's rectangle repainted);
//   TwoHundredTickersOneTurn   200 tickers delivered in one loop turn, then the one paint they
//                              cost (the counter "paints" says how many paints that took).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "chart/ui/UIMarketBoard.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/TickerList.h"
#include "platform/dui/UIlib.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"

using namespace Velmor;
using Velmor::Platform::TestLoop;

namespace {

// A bare parent window whose skin is given inline as XML, so it needs no skin file of its own; the
// board is created as its child.
class BenchHost : public WindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorBenchHost"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF000000\"/></Window>"; }
};

// The constructor's order matters: clock and skin path first, then the model singletons and the
// frame "frame0", then the host window, whose handle the board's Create takes as parent.
struct Board {
    BenchHost host;
    UIMarketBoard* board = nullptr;
    Board() {
        Platform::MessageLoopClock::useVirtualTime(1000000);
        CPaintManagerUI::SetResourceZip(L"");
        CPaintManagerUI::SetResourcePath(L"" VELMOR_SKIN_DIR);
        NData::ExchangeList::getInstance();
        NData::CoinList::getInstance();
        NData::TickerList::getInstance();
        NData::AccountList::getInstance();
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        host.Create(nullptr, L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1280, 600);
        board = new UIMarketBoard("frame0");
        board->Create(host.GetHWND(), L"UIMarketBoard", 0x56000000, 0, 0, 0, 1280, 600);
        // Handles the messages left by creating the windows here, so that the first timed
        // iteration does not pay for them.
        TestLoop::runUntilIdle();
    }
};

// Built on the first call and never deleted, so both benchmarks share one board and its rows. They
// call this before their loops, which keeps the construction out of the timing.
Board& board() {
    static Board* b = new Board;
    return *b;
}

// Prices repeat every 100 values of n while the volume keeps growing: n = 250 gives last 3050.00,
// buy 3049.50, sell 3050.50 and volume 100250.1234. Consecutive tickers therefore always differ in
// their texts.
std::shared_ptr<NData::Ticker> ticker(const std::string& key, int n) {
    auto t = std::make_shared<NData::SpotTicker>(key);
    t->last = 3000 + n % 100;
    t->lastText = std::to_wstring(3000 + n % 100) + L".00";
    t->buyText = std::to_wstring(2999 + n % 100) + L".50";
    t->sellText = std::to_wstring(3000 + n % 100) + L".50";
    t->highText = L"3120.00";
    t->lowText = L"2980.00";
    t->volText = std::to_wstring(100000 + n) + L".1234";
    return t;
}

void TickerPushToRepaintedRow(benchmark::State& state) {
    Board& b = board();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    int n = 0;
    for (auto _ : state) {
        tickers->applySpotTicker(ticker("cn.BTC", ++n));
        TestLoop::runUntilIdle();
    }
    benchmark::DoNotOptimize(b.board);
}
BENCHMARK(TickerPushToRepaintedRow)->Unit(benchmark::kMicrosecond);

void TwoHundredTickersOneTurn(benchmark::State& state) {
    Board& b = board();
    NData::TickerList* tickers = NData::TickerList::getInstance();
    const char* keys[] = {"cn.BTC", "cn.LTC", "com.BTC", "com.LTC"};
    int n = 0;
    int paints = 0, turns = 0;
    Platform::setMessageLogging(true);
    for (auto _ : state) {
        // Emptied every turn, so the count below covers this turn's messages only.
        Platform::clearMessageLog();
        // Each key gets 50 of the 200 tickers. A turn ends on the same prices as the one before,
        // since 200 is a multiple of 100, but on new volumes.
        for (int i = 0; i < 200; ++i) tickers->applySpotTicker(ticker(keys[i % 4], ++n));
        TestLoop::runUntilIdle();
        // Counts only paints of the board's own window, not the host's; this scan is inside the
        // timed loop.
        for (const Platform::LoggedMessage& m : Platform::messageLog())
            if (m.hwnd == b.board->GetHWND() && m.message == WM_PAINT) ++paints;
        ++turns;
    }
    Platform::setMessageLogging(false);
    // The mean per turn: 30 paints over 10 turns give 3.
    state.counters["paints"] = turns ? static_cast<double>(paints) / turns : 0;
}
BENCHMARK(TwoHundredTickersOneTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
