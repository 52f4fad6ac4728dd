// Journey 8: faults of the push side, on the market board (every pushed ticker in a row).
// The exchange's push side is cut (no close handshake) and refuses new links for 10 s; later
// its links stay up but go silent. Each time the program says on its terminal that it
// reconnects; during the cut its title band says that the prices are not live, the seconds
// counting, and once the exchange takes it again the notice is gone and the board is live.
// Beside that, the runner's figures: the program's CPU with the live market shown (on the
// chart and on the board), push to pixels on the board's cn BTC cell and the program's memory.
#include "PushOutageJourney.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JourneySteps.h"

namespace Velmor {
namespace Journeys {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLiveMs = 5000;
// Refusals of the outage, and how long after them the program may take to be back: one
// retry delay (1 s) and the handshake, on a loaded machine.
constexpr int kOutageMs = 10000;
constexpr int kBackWithinMs = 5000;
// The exchange's heartbeat in the journeys is 5 s + 5 s: a silent link is given up by then.
constexpr int kSilenceNoticedMs = 15000;

// The market board (Esc on the chart): the rows of every ticker, and cn BTC's last price.
const ScreenRect kBoardRows{0, 50, 1280, 225};
const ScreenRect kCnBtcLast{220, 52, 128, 20};
// The free middle of the maximised main frame's title band, where the notice that the
// prices are not live stands in its orange while a site's link is down.
const ScreenRect kNoticeBand{330, 2, 680, 22};
constexpr uint32_t kNoticeOrange = 0xF39800;
// A point on the chart, to give it the keyboard.
constexpr int kChartX = 400, kChartY = 300;

bool noticeShown(Journey& j) { return j.screen().countColour(kNoticeBand, kNoticeOrange) >= 20; }

bool boardRowsMoveWithin(Journey& j, int ms) {
    const uint64_t before = j.screen().regionHash(kBoardRows);
    return j.waitFor([&] { return j.screen().regionHash(kBoardRows) != before; }, ms);
}

// Whether the program's terminal shows text after the first `after` bytes of its output.
bool terminalSays(Journey& j, const std::string& text, size_t after) {
    const std::string out = j.program().output();
    return out.size() > after && out.find(text, after) != std::string::npos;
}

bool bothSitesSay(Journey& j, const std::string& what, size_t after) {
    return terminalSays(j, "Push cn: " + what, after) && terminalSays(j, "Push com: " + what, after);
}

Step boardShown() {
    return {"Esc on the chart shows the market board, live", [](Journey& j) {
                Screen::click(kChartX, kChartY);
                Screen::key("Escape");
                // The board's rows are many small texts; the chart's candles are gone.
                if (!j.waitFor([&] { return j.screen().distinctColours(kCnBtcLast) >= 4; }, kLiveMs))
                    return std::string("no cn BTC price on the board");
                return expect(boardRowsMoveWithin(j, kLiveMs), "the board's rows stood still for 5 s");
            }};
}

// From the exchange's send of a ticker to changed pixels in the board's cn BTC cell, over 200
// tickers with the live streams paused (so that every change is one of ours). The exchange
// answers when it sent on the machine's monotonic clock, the runner's steady clock; the
// screen is watched while the request to send is under way.
Step pushToPixels() {
    return {"push to pixels over 200 tickers of cn BTC", [](Journey& j) {
                j.exchange().control("live/pause", R"({"paused":true})");
                auto body = [](int i) {
                    char text[256];
                    const double last = 4300.0 + (i % 2 ? 11.11 : 22.22) + i * 0.01;
                    std::snprintf(text, sizeof text,
                                  R"({"channel":"vq_btc_ticker","data":{"buy":%.2f,"sell":%.2f,"high":4400,"low":4100,)"
                                  R"("last":"%.2f","vol":"1000.0000"}})",
                                  last - 0.01, last + 0.01, last);
                    return std::string(text);
                };
                // One ticker ahead, waited for, so that a live one still on its way when the
                // stream paused is not taken for ours.
                const uint64_t shown = j.screen().regionHash(kCnBtcLast);
                j.exchange().control("push/send", body(-1));
                if (!j.waitFor([&] { return j.screen().regionHash(kCnBtcLast) != shown; }, kLiveMs))
                    return std::string("the first ticker did not reach the board");
                std::vector<double> ms;
                // Beside the latency (which a busy machine stretches), the program's own CPU per
                // ticker: from the push's bytes to its pixels, every thread of the program.
                const double cpuBefore = j.program().cpuSeconds();
                for (int i = 0; i < 200; ++i) {
                    const uint64_t before = j.screen().regionHash(kCnBtcLast);
                    std::string reply, error;
                    std::thread sender([&] {
                        try {
                            reply = j.exchange().control("push/send", body(i));
                        } catch (const std::exception& e) {
                            error = e.what();
                        }
                    });
                    // No pause between looks: the figure is the time to the first changed look.
                    const auto deadline = Clock::now() + std::chrono::seconds(2);
                    bool changed = false;
                    while (!changed && Clock::now() < deadline) changed = j.screen().regionHash(kCnBtcLast) != before;
                    const auto seen = Clock::now();
                    sender.join();
                    if (!error.empty()) return error;
                    if (!changed) return "ticker " + std::to_string(i + 1) + " did not reach the board in 2 s";
                    const size_t at = reply.find("\"at\":\"");
                    if (at == std::string::npos) return "the exchange did not say when it sent: " + reply;
                    const long long sentNs = std::atoll(reply.c_str() + at + 6);
                    ms.push_back((std::chrono::duration_cast<std::chrono::nanoseconds>(seen.time_since_epoch()).count() -
                                  sentNs) / 1e6);
                }
                const double cpuPerTicker = (j.program().cpuSeconds() - cpuBefore) / 200.0;
                // The board shows the last of ours (cn BTC at 4313.10) before the stream goes on.
                j.screenshot("last-ticker");
                j.exchange().control("live/pause", R"({"paused":false})");
                std::sort(ms.begin(), ms.end());
                char text[200];
                std::snprintf(text, sizeof text,
                              "push to pixels over 200 tickers: median %.1f ms, p99 %.1f ms (goal: median < 20 ms)",
                              ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
                j.figure(text);
                if (cpuBefore >= 0) {
                    std::snprintf(text, sizeof text, "the program's CPU per pushed ticker, push to pixels: %.2f ms",
                                  1000.0 * cpuPerTicker);
                    j.figure(text);
                }
                return std::string();
            }};
}

// The program's CPU over a while of the live market (its pushes keep coming), as a share of
// one core.
Step cpuWithTheLiveMarket(const std::string& shown) {
    return {"CPU with the live market shown (" + shown + ")", [shown](Journey& j) {
                constexpr int kOverMs = 10000;
                const double before = j.program().cpuSeconds();
                const auto start = Clock::now();
                std::this_thread::sleep_for(std::chrono::milliseconds(kOverMs));
                const double used = j.program().cpuSeconds() - before;
                const double wall = std::chrono::duration<double>(Clock::now() - start).count();
                if (before < 0 || used < 0) return std::string("no CPU figure for the program");
                char text[200];
                std::snprintf(text, sizeof text, "CPU with the live market shown (%s): %.2f %% of a core over %.0f s",
                              shown.c_str(), 100.0 * used / wall, wall);
                j.figure(text);
                return std::string();
            }};
}

}  // namespace

std::vector<Step> pushOutageJourney() {
    struct Outage {
        size_t outputMark = 0;
        Clock::time_point back;  // when the exchange takes links again
    };
    auto outage = std::make_shared<Outage>();
    return {
        startProgram(),
        mainFrameLive(false),
        cpuWithTheLiveMarket("chart, depth and trades"),
        boardShown(),
        cpuWithTheLiveMarket("the market board"),
        pushToPixels(),
        {"push side cut and refusing for 10 s: the program says it reconnects",
         [outage](Journey& j) {
             outage->outputMark = j.program().output().size();
             j.exchange().control("push/refuse", "{\"ms\":" + std::to_string(kOutageMs) + "}");
             outage->back = Clock::now() + std::chrono::milliseconds(kOutageMs);
             j.exchange().control("push/drop");
             return expect(j.waitFor([&] { return bothSitesSay(j, "reconnecting", outage->outputMark); }, kLiveMs),
                           "no word of reconnecting on the terminal");
         }},
        {"during the outage the title band says the prices are not live, the seconds counting",
         [](Journey& j) {
             if (!j.waitFor([&] { return noticeShown(j); }, kLiveMs))
                 return std::string("no notice of the outage in the title band");
             // The seconds change once a second.
             const uint64_t before = j.screen().regionHash(kNoticeBand);
             if (!j.waitFor([&] { return j.screen().regionHash(kNoticeBand) != before && noticeShown(j); }, 2500))
                 return std::string("the notice's seconds stood still");
             return std::string();
         }},
        {"push side back: both connections open again within a second or so, the board live",
         [outage](Journey& j) {
             const int bound = kOutageMs + kBackWithinMs;
             if (!j.waitFor([&] { return bothSitesSay(j, "open", outage->outputMark); }, bound))
                 return std::string("the push connections did not open again");
             const double late = -std::chrono::duration<double, std::milli>(outage->back - Clock::now()).count();
             j.figure("push connections open again " + msText(std::max(0.0, late)) +
                      " after the exchange took links again (goal about 1 s)");
             if (late > kBackWithinMs) return "open again only " + msText(late) + " after the exchange was back";
             if (!j.waitFor([&] { return !noticeShown(j); }, 2000))
                 return std::string("the notice of the outage stayed after the links were open again");
             return expect(boardRowsMoveWithin(j, kLiveMs), "the board stood still after the reconnect");
         }},
        {"the links go silent (no close, no pings): the heartbeat notices, the program reconnects",
         [outage](Journey& j) {
             outage->outputMark = j.program().output().size();
             j.exchange().control("push/silence");
             if (!j.waitFor([&] { return bothSitesSay(j, "reconnecting", outage->outputMark); }, kSilenceNoticedMs))
                 return std::string("no word of reconnecting on the terminal after the links went silent");
             if (!j.waitFor([&] { return bothSitesSay(j, "open", outage->outputMark); }, kBackWithinMs))
                 return std::string("the push connections did not open again");
             return expect(boardRowsMoveWithin(j, kLiveMs), "the board stood still after the reconnect");
         }},
        {"resident memory of the program after the outages",
         [](Journey& j) {
             const long kb = j.program().residentKb();
             j.figure("resident memory after the push outages: " + std::to_string(kb / 1024) +
                      " MB (goal < 200 MB; a sanitizer build carries its shadow memory besides)");
             return expect(kb > 0, "no resident memory figure");
         }},
    };
}

}  // namespace Journeys
}  // namespace Velmor
