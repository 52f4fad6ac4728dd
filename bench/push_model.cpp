// The push client from the wire to the model:
//   BM_TickerDecode        a ticker payload decoded by its handler's kind (target under 5 µs)
//   BM_TradeBatchDecode    a batch of 50 trades appended and copied for the UI thread
//                          (target under 30 µs)
//   BM_DepthUpdateDecode   a 200-level depth update merged into the channel's depth and copied
//                          for the UI thread
//   BM_DrawnRowsOfAFuturesUpdate the UI thread's share of a futures depth update: the 40
//                          drawn rows of a pooled snapshot made and their texts read
//   BM_RouteTickerEvent    one "m" text parsed, routed and decoded, as the network thread does
//   BM_DepthFrameToHandOver a 200-level depth update's socket.io frame through the whole
//                          network-thread path (frame, parse, route, merge, copy, hand-over)
//   BM_PushToModel         the loopback exchange sends 200-level depth updates at 50 a second on
//                          20 book channels of both sites at once (update n's best bid is n);
//                          in rounds, one after the other in the same run:
//                            ours          from the server's send (its monotonic clock once
//                                          the write that carried the update to the site's
//                                          connection returned) to the UI thread seeing the update in the book's newest
//                                          snapshot with the rows of its 40 drawn levels made;
//                                          every update counts (one the UI thread saw only
//                                          within a later one counts when that one landed)
//                            JS model      the JavaScript socket.io client doing the same model
//                                          work (bench-client.js --depth-model 1: each update
//                                          merged into its book kept in price order, each row
//                                          found by a binary search, no sort per update; the
//                                          texts of the 40 drawn levels made)
//                            JS receive    the same client only receiving and parsing
//                          with the process's CPU time per update beside each, and the ratios.
//                          VELMOR_PUSH_BENCH_ROUNDS (3) and VELMOR_PUSH_BENCH_SECONDS (5) set
//                          the rounds and the length of each stream.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ReferenceClient.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/DepthLevelCapture.h"
#include "model/OrderBookItem.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/win32.h"
#include "push/DepthSnapshotPool.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "push/SioClient.h"
#include "platform/sio/sio_packet.h"
#include "push/MarketChannelKinds.h"
#include "rest/transport/HttpsExchange.h"
#include "store/PropertyManager.h"
#include "tests/support/ExchangeSim.h"

namespace {

using namespace Velmor;
using Velmor::Testing::ExchangeSim;

ExchangeSim* g_sim = nullptr;

constexpr int kBookChannels = 20;
constexpr int kUpdatesPerSecond = 50;
constexpr int kDepthLevels = 200;
constexpr int kStreamSeconds = 5;
constexpr int kDrawnLevels = 20;  // rows a book window draws a side

uint64_t monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The decode step of a channel's kind, on the handler's own state, as the network thread runs it.
template <typename Handler>
struct Decoder {
    using Kind = typename Handler::KindType;
    std::shared_ptr<Handler> handler;
    typename Kind::State state;
    Decoder(const std::string& key, const std::string& channel)
        : handler(std::make_shared<Handler>(key, channel, true, std::make_shared<SIO::PushTargets>())), state(*handler) {}
    std::shared_ptr<typename Kind::Record> decode(const rapidjson::Value& payload) {
        return Kind::decode(*handler, state, payload);
    }
    void onChannelSubscribed() { handler->onChannelSubscribed(); }
};
using TickerDecoder = Decoder<SIO::SpotTickerHandler>;
using TradeDecoder = Decoder<SIO::TradeHistoryHandler>;
using DepthDecoder = Decoder<SIO::OrderBookHandler>;

// Runs what the network threads posted (the deliveries the benchmarks produce).
void drainLoop() { Platform::TestLoop::runUntilIdle(1000000); }

void BM_TickerDecode(benchmark::State& state) {
    auto h = std::make_shared<TickerDecoder>("cn.BTC.ticker", "vq_btc_ticker");
    rapidjson::Document d;
    d.Parse(R"({"buy":4265.08,"sell":4265.12,"high":4369.74,"low":4185.29,"last":"4265.10","vol":"8513.5994"})");
    for (auto _ : state) benchmark::DoNotOptimize(h->decode(d));
}
BENCHMARK(BM_TickerDecode);

void BM_TradeBatchDecode(benchmark::State& state) {
    NData::TradeHistoryManager::getInstance()->acquire("cn.LTC");
    auto h = std::make_shared<TradeDecoder>("cn.LTC.tradeHistory", "vq_ltc_deal");
    std::string batch = "[";
    for (int i = 0; i < 50; ++i)
        batch += std::string(i ? "," : "") + "[\"62." + std::to_string(10 + i) + "\",\"" + std::to_string(i % 7) +
                 ".125\",\"10:00:" + std::to_string(10 + i % 50) + "\",\"" + (i % 2 ? "1" : "2") + "\"]";
    batch += "]";
    rapidjson::Document d;
    d.Parse(batch.c_str());
    h->decode(d);  // the first batch after the subscription takes the other path
    for (auto _ : state) benchmark::DoNotOptimize(h->decode(d));
    NData::TradeHistoryManager::getInstance()->release("cn.LTC");
}
BENCHMARK(BM_TradeBatchDecode);

std::string depthText(int seq, bool unity) {
    std::string bids, asks;
    for (int i = 0; i < kDepthLevels / 2; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%s[%.2f,%d.%d]", i ? "," : "", 1000 - i * 0.01, i == 0 ? seq : 1 + (seq + i) % 5,
                      (seq * 7 + i) % 10);
        bids += row;
        std::snprintf(row, sizeof row, "%s[%.2f,%d.%d]", i ? "," : "", 1000.01 + (kDepthLevels / 2 - 1 - i) * 0.01,
                      1 + (seq + 3 * i) % 5, (seq + i) % 10);
        asks += row;
    }
    return std::string("{") + (unity ? "\"unity\":true," : "") + "\"buyDepthList\":[" + bids + "],\"sellDepthList\":[" +
           asks + "]}";
}

void BM_DepthUpdateDecode(benchmark::State& state) {
    NData::OrderBookManager::getInstance()->acquire("com.BTC", "Dot01");
    auto h = std::make_shared<DepthDecoder>("com.BTC.orderBook_Dot01", "vq_btc_depth_driven_200");
    h->onChannelSubscribed();
    rapidjson::Document snapshot, update;
    snapshot.Parse(depthText(1, true).c_str());
    update.Parse(depthText(2, false).c_str());
    h->decode(snapshot);
    for (auto _ : state) benchmark::DoNotOptimize(h->decode(update));
    NData::OrderBookManager::getInstance()->release("com.BTC", "Dot01");
}
BENCHMARK(BM_DepthUpdateDecode);

void BM_RouteTickerEvent(benchmark::State& state) {
    auto client = std::make_shared<SIO::SioClient>("cn", "");
    client->addHandler(std::make_shared<SIO::SpotTickerHandler>("cn.BTC.ticker", "vq_btc_ticker", true,
                                                              std::make_shared<SIO::PushTargets>()));
    const std::string text =
        R"([{"type":"vq_btc_ticker","data":{"buy":4265.08,"sell":4265.12,"high":4369.74,"low":4185.29,"last":"4265.10","vol":"8513.5994"}}])";
    int n = 0;
    for (auto _ : state) {
        client->onMessage(text);
        if (++n % 1000 == 0) {
            state.PauseTiming();
            drainLoop();
            state.ResumeTiming();
        }
    }
    drainLoop();
}
BENCHMARK(BM_RouteTickerEvent);

// A 200-level depth update as it comes off the websocket (the socket.io frame of an "m"
// event) through the whole network-thread path: the frame taken apart and unescaped, parsed
// once in place, routed, merged into the channel's depth and handed over.
void BM_DepthFrameToHandOver(benchmark::State& state) {
    auto client = std::make_shared<SIO::SioClient>("cn", "");
    client->addHandler(std::make_shared<SIO::OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true,
                                                             std::make_shared<SIO::PushTargets>()));
    client->getHandler("cn.BTC.orderBook_Dot01")->onChannelSubscribed();
    auto frameOf = [](const std::string& data) {
        rapidjson::StringBuffer inner;
        const std::string items = "[{\"type\":\"vq_btc_depth_driven_200\",\"data\":" + data + "}]";
        rapidjson::Writer<rapidjson::StringBuffer> w(inner);
        w.String(items.data(), static_cast<rapidjson::SizeType>(items.size()));
        return std::string("42[\"m\",") + inner.GetString() + "]";
    };
    const std::string snapshot = frameOf(depthText(1, true));
    const std::string update = frameOf(depthText(2, false));
    std::string nsp, name, text;
    auto route = [&](const std::string& frame) {
        sio::detail::decode_text_event(frame.data(), frame.size(), nsp, name, text);
        client->routeInPlace(text);
    };
    route(snapshot);
    int n = 0;
    for (auto _ : state) {
        route(update);
        if (++n % 1000 == 0) {
            state.PauseTiming();
            drainLoop();
            state.ResumeTiming();
        }
    }
    drainLoop();
    state.counters["frame_bytes"] = static_cast<double>(update.size());
}
BENCHMARK(BM_DepthFrameToHandOver);

// What the order-book view reads of a drawn row: the price, amount and cumulative amount
// texts (futures rows in coins); returns their length so that nothing is optimised away.
size_t drawnTexts(const NData::OrderBookItem& row) {
    const int unit = row.isInstanceOf(NData::OrderBookFuturesItem::classId) ? 1 : 0;
    return row.getPriceIntegerText().size() + row.getPriceFractionText().size() + row.getAmountIntegerText(unit).size() +
           row.getAmountFractionText(unit).size() + row.getAmountPaddingText(unit).size() +
           row.getCumulativeIntegerText(unit).size() + row.getCumulativeFractionText(unit).size() +
           row.getCumulativePaddingText(unit).size();
}

// The rows of the levels a book window draws (20 a side) made of a snapshot, with their
// running sums, and every text the order-book view draws of them read.
size_t drawRows(NData::OrderBookItemList& snapshot) {
    if (snapshot.accumulatedLevels < kDrawnLevels) {
        snapshot.accumulateBids(kDrawnLevels);
        snapshot.accumulateAsks(kDrawnLevels);
        snapshot.accumulatedLevels = kDrawnLevels;
    }
    const int asks = snapshot.asks.size();
    size_t textLength = 0;
    for (int i = std::max(0, asks - kDrawnLevels); i < asks; ++i) textLength += drawnTexts(*snapshot.asks.get(i));
    for (int i = 0; i < std::min(kDrawnLevels, snapshot.bids.size()); ++i) textLength += drawnTexts(*snapshot.bids.get(i));
    return textLength;
}

// The UI thread's share of a futures depth update (rows [price, contracts, coins], as most of
// BM_PushToModel's channels carry): a pooled snapshot of the depth, as the network thread
// hands it over, drawn as above, then let go. Two depths take turns, so that every amount
// changes from one snapshot to the next as in the stream.
void BM_DrawnRowsOfAFuturesUpdate(benchmark::State& state) {
    auto futuresDepth = [](int seq) {
        std::string bids, asks;
        for (int i = 0; i < kDepthLevels / 2; ++i) {
            char row[96];
            const double bidAmount = i == 0 ? seq : 1 + (seq + i) % 5 + 0.1234;
            std::snprintf(row, sizeof row, "%s[%.2f,%.4f,%.8f]", i ? "," : "", 1000 - i * 0.01, bidAmount,
                          bidAmount * 100 / (1000 - i * 0.01));
            bids += row;
            const double askPrice = 1000.01 + (kDepthLevels / 2 - 1 - i) * 0.01, askAmount = 1 + (seq + 3 * i) % 5 + 0.5;
            std::snprintf(row, sizeof row, "%s[%.2f,%.4f,%.8f]", i ? "," : "", askPrice, askAmount, askAmount * 100 / askPrice);
            asks += row;
        }
        rapidjson::Document d;
        d.Parse(("{\"buyDepthList\":[" + bids + "],\"sellDepthList\":[" + asks + "]}").c_str());
        NData::OrderBookItemList depth;
        NData::OrderBookItemList::parseInto(d, 2, NData::DepthForm{3, false}, depth);
        return depth;
    };
    const NData::OrderBookItemList depths[2] = {futuresDepth(1), futuresDepth(2)};
    auto pool = SIO::DepthSnapshotPool::create();
    int n = 0;
    for (auto _ : state) {
        std::shared_ptr<NData::OrderBookItemList> snapshot = pool->copyOf(depths[n++ & 1]);
        benchmark::DoNotOptimize(drawRows(*snapshot));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawnRowsOfAFuturesUpdate);

// ---------------------------------------------------------------------------------------------
// From the exchange to the model

struct BookChannel {
    BookChannel(const char* s, std::string c, std::string k, std::string l)
        : site(s), channel(std::move(c)), coinKey(std::move(k)), level(std::move(l)) {}

    const char* site;
    std::string channel;
    std::string coinKey;
    std::string level;
    std::shared_ptr<NData::OrderBook> book;
    std::string notifyKey;  // what the manager names the coin's books by when one changes
    int lastSeq = 0;
    std::vector<std::pair<int, uint64_t>> seen;  // (update, UI time ns)
};

// The 20 book channels: the incremental books of the four spot coins and of the six
// contracts (in USD and in CNY), and the merged USD books of four contracts.
std::vector<BookChannel> bookChannels(NData::CoinList& coins) {
    std::vector<BookChannel> out = {
        {"cn", "vq_btc_depth_driven_200", "cn.BTC", "Dot01"},   {"cn", "vq_ltc_depth_driven_200", "cn.LTC", "Dot01"},
        {"com", "vq_btc_depth_driven_200", "com.BTC", "Dot01"}, {"com", "vq_ltc_depth_driven_200", "com.LTC", "Dot001"},
    };
    const char* periods[][2] = {{"this_week", "ThisWeek"}, {"next_week", "NextWeek"}, {"quarter", "Quarter"}};
    for (const char* coin : {"btc", "ltc"}) {
        const std::string upper = coin[0] == 'b' ? "BTC" : "LTC";
        for (const auto& p : periods) {
            const std::string key = coins.getKeyBySymbol("com." + upper + p[1]);
            out.push_back({"com", std::string("vq_") + coin + "_future_depth_" + p[0] + "_driven_200", key, "0usd"});
            out.push_back({"com", std::string("vq_") + coin + "_future_cny_depth_" + p[0] + "_driven_200", key, "0cny"});
        }
    }
    for (const auto& p : periods)
        out.push_back({"com", std::string("vq_btc_future_depth_merge_usd_") + p[0], coins.getKeyBySymbol(std::string("com.BTC") + p[1]),
                       "1usd"});
    out.push_back({"com", "vq_ltc_future_depth_merge_usd_this_week", coins.getKeyBySymbol("com.LTCThisWeek"), "1usd"});
    return out;
}

// Runs the UI loop until done (set by another thread, which then posts a wake-up).
void runLoopUntil(const std::atomic<bool>& done) {
    while (!done.load()) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    drainLoop();
}

template <typename Pred>
bool pumpFor(Pred done, int ms) {
    // Blocks in the loop while nothing comes (a spinning wait would count as the client's CPU
    // time); a waker looks in every 50 ms for conditions no post announces.
    const uint64_t deadline = monotonicNs() + static_cast<uint64_t>(ms) * 1000000ull;
    const DWORD ui = GetCurrentThreadId();
    std::atomic<bool> stop{false};
    std::thread waker([&] {
        while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            PostThreadMessageW(ui, WM_NULL, 0, 0);
        }
    });
    bool ok = true;
    while (!done()) {
        if (monotonicNs() > deadline) {
            ok = false;
            break;
        }
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    stop = true;
    waker.join();
    return ok;
}

std::string channelList(const std::vector<BookChannel>& books, const char* site) {
    std::string out;
    for (const auto& b : books)
        if (std::string(b.site) == site && out.find(b.channel) == std::string::npos) out += (out.empty() ? "" : ",") + b.channel;
    return out;
}

std::string allChannelsJson(const std::vector<BookChannel>& books) {
    std::string out;
    std::vector<std::string> seen;
    for (const auto& b : books) {
        if (std::find(seen.begin(), seen.end(), b.channel) != seen.end()) continue;
        seen.push_back(b.channel);
        out += (out.empty() ? "\"" : ",\"") + b.channel + "\"";
    }
    return "[" + out + "]";
}

std::vector<BookChannel> g_books;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// CPU time of the process (CLOCK_PROCESS_CPUTIME_ID) or of the calling thread.
uint64_t cpuNs(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// What one client showed over the rounds.
struct ClientFigures {
    std::vector<double> latencies;  // µs, every update
    double cpuUs = 0;               // process CPU time over the streams
    double updates = 0;
    double wakes = 0;               // ours: wakes of the UI thread
    double uiCpuUs = 0;             // ours: the UI thread's share of cpuUs
    double median() const { return quantile(latencies, 0.5); }
    double p99() const { return quantile(latencies, 0.99); }
    double cpuPerUpdate() const { return updates > 0 ? cpuUs / updates : 0; }
};

std::string depthBenchBody(int seconds) {
    return "{\"channels\":" + allChannelsJson(g_books) + ",\"levels\":" + std::to_string(kDepthLevels) +
           ",\"perSecond\":" + std::to_string(kUpdatesPerSecond) + ",\"seconds\":" + std::to_string(seconds) + "}";
}

// One round of ours: the books acquired (their channels subscribed on our connections), one
// stream, the books released again so that the peers' rounds have the stream to themselves.
bool runOurRound(SIO::ExchangeSioClientMap& sites, NData::OrderBookManager& manager, int seconds, ClientFigures& out,
                 std::string& error) {
    for (auto& b : g_books) {
        b.book = manager.acquire(b.coinKey, b.level);
        b.notifyKey = b.coinKey + ".orderBook";
    }
    std::vector<std::string> channels;
    for (const auto& b : g_books)
        if (std::find(channels.begin(), channels.end(), b.channel) == channels.end()) channels.push_back(b.channel);
    for (const auto& c : channels) {
        auto on = [&](const char* site) {
            return std::any_of(g_books.begin(), g_books.end(),
                               [&](const BookChannel& b) { return b.channel == c && std::string(b.site) == site; });
        };
        const int subscribers = (on("cn") ? 1 : 0) + (on("com") ? 1 : 0);
        g_sim->control("push/wait", "{\"channel\":\"" + c + "\",\"subscribers\":" + std::to_string(subscribers) + "}");
    }
    pumpFor([] { return false; }, 300);  // the subscriptions' own snapshots settle
    for (auto& b : g_books) {
        b.lastSeq = 0;
        b.seen.clear();
    }
    // Each update's number is its best bid's amount: read off the newest snapshot whenever a
    // book of the coin reports a change; the updates up to it that were not seen yet landed
    // with it (a channel's newer update replaces an older one the UI thread has not taken).
    // Before the time is taken, the rows of the levels a book window draws are made from the
    // snapshot, with their running sums (20 a side), and every text the order-book view draws
    // of them is read: the same model work the JavaScript model client does before it takes
    // its time. Futures rows are read in coins, whose amounts have four decimals as the peer's
    // texts do (in contracts only a whole number would be made).
    NData::OrderBookManager* m = &manager;
    OS::Subscription changed = m->listeners.subscribe([](const std::string& key) {
        for (auto& b : g_books) {
            // Compared with a key made once: the listener is the benchmark's, not the client's,
            // and should cost the client's CPU time as little as the peer's stamp costs its own.
            if (key != b.notifyKey) continue;
            NData::OrderBook::ScopedSnapshot snapshot(*b.book);
            if (!snapshot || snapshot->bids.isEmpty()) continue;
            // The stream's best bid stands at 1000: anything else is the live market's book
            // from before the stream (whose amounts would pass for update numbers). A book
            // whose newest snapshot was drawn already (another book of the coin changed) keeps
            // its picture, as the order-book view does, and is not drawn again.
            const NData::DepthLevel& bestLevel = snapshot->bids.levels()[0];
            if (std::fabs(bestLevel.price - 1000) > 1e-9) continue;
            const double amount = bestLevel.amount;
            const int seq = static_cast<int>(amount);
            if (std::fabs(amount - seq) > 1e-9 || seq <= b.lastSeq) continue;
            benchmark::DoNotOptimize(drawRows(*snapshot.get()));
            const uint64_t now = monotonicNs();
            for (int k = b.lastSeq + 1; k <= seq; ++k) b.seen.emplace_back(k, now);
            b.lastSeq = seq;
        }
    });

    std::atomic<bool> done{false};
    std::string answer;
    const DWORD ui = GetCurrentThreadId();
    auto wakes = [&] { return sites.get("cn")->getInbox().wakeCount() + sites.get("com")->getInbox().wakeCount(); };
    const uint64_t wakesBefore = wakes();
    const uint64_t uiCpuBefore = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t cpuBefore = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    std::thread stream([&] {
        answer = g_sim->control("live/depthBench", depthBenchBody(seconds));
        done = true;
        PostThreadMessageW(ui, WM_NULL, 0, 0);
    });
    runLoopUntil(done);
    stream.join();
    pumpFor([] { return false; }, 200);  // the last updates land
    const uint64_t cpuAfter = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    out.wakes += static_cast<double>(wakes() - wakesBefore);
    out.uiCpuUs += static_cast<double>(cpuNs(CLOCK_THREAD_CPUTIME_ID) - uiCpuBefore) / 1000.0;
    changed.reset();
    for (auto& b : g_books) manager.release(b.coinKey, b.level);

    rapidjson::Document d;
    d.Parse(answer.c_str());
    if (!d.IsObject() || !d.HasMember("sendTimes")) {
        error = "the exchange did not stream";
        return false;
    }
    // Each book's updates from the time the exchange handed them to its site's connection.
    const auto& times = d["sendTimes"];
    double sent = 0;
    for (auto& b : g_books) {
        if (!times.HasMember(b.site) || !times[b.site].HasMember(b.channel.c_str())) continue;
        const auto& sendTimes = times[b.site][b.channel.c_str()];
        sent += sendTimes.Size();
        for (const auto& seen : b.seen) {
            if (seen.first < 1 || seen.first > static_cast<int>(sendTimes.Size())) continue;
            const uint64_t t = std::stoull(sendTimes[static_cast<rapidjson::SizeType>(seen.first - 1)].GetString());
            out.latencies.push_back((static_cast<double>(seen.second) - static_cast<double>(t)) / 1000.0);
        }
    }
    out.updates += sent;
    out.cpuUs += static_cast<double>(cpuAfter - cpuBefore) / 1000.0;
    return true;
}

// One round of the JavaScript client, doing the model work or only receiving.
bool runPeerRound(benchmark::State& state, bool model, int seconds, ClientFigures& out) {
    rapidjson::Document d;
    if (!Bench::runReferenceClient(
            state, *g_sim,
            {"--url", g_sim->url("localhost"), "--url2", g_sim->url("127.0.0.1"), "--ca", g_sim->caFile(), "--depth-cn",
             channelList(g_books, "cn"), "--depth-com", channelList(g_books, "com"), "--depth-levels",
             std::to_string(kDepthLevels), "--depth-rate", std::to_string(kUpdatesPerSecond), "--depth-seconds",
             std::to_string(seconds), "--depth-model", model ? "1" : "0", "--depth-samples", "1"},
            "depthLatencyMedianUs", d))
        return false;
    if (d.HasMember("depthLatenciesUs") && d["depthLatenciesUs"].IsArray())
        for (const auto& v : d["depthLatenciesUs"].GetArray()) out.latencies.push_back(v.GetDouble());
    const double samples = d["depthSamples"].GetDouble();
    out.updates += samples;
    out.cpuUs += d["cpuUsPerUpdate"].GetDouble() * samples;
    return true;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_PushToModel(benchmark::State& state) {
    auto* coins = NData::CoinList::getInstance();
    auto* manager = NData::OrderBookManager::getInstance();
    auto map = std::make_unique<SIO::ExchangeSioClientMap>();
    map->build(std::make_shared<SIO::PushTargets>());
    manager->attachChannels(*map);
    if (!pumpFor([&] {
            return map->get("cn")->getState() == SIO::SIO_OPEN && map->get("com")->getState() == SIO::SIO_OPEN &&
                   coins->btcContractKeys.size() == 3 && coins->ltcContractKeys.size() == 3;
        }, 20000)) {
        state.SkipWithError("the push connections did not open");
        return;
    }
    g_books = bookChannels(*coins);
    const int rounds = envInt("VELMOR_PUSH_BENCH_ROUNDS", 3);
    const int seconds = envInt("VELMOR_PUSH_BENCH_SECONDS", kStreamSeconds);
    const double loadBefore = loadAverage();

    ClientFigures ours, jsModel, jsReceive;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            std::string error;
            if (!runOurRound(*map, *manager, seconds, ours, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (!runPeerRound(state, true, seconds, jsModel)) return;
            if (!runPeerRound(state, false, seconds, jsReceive)) return;
        }
        state.SetIterationTime(static_cast<double>(rounds * seconds * 3));
    }
    const double loadAfter = loadAverage();
    auto put = [&](const char* name, const ClientFigures& f) {
        state.counters[std::string(name) + "_median_us"] = f.median();
        state.counters[std::string(name) + "_p99_us"] = f.p99();
        state.counters[std::string(name) + "_cpu_us_per_update"] = f.cpuPerUpdate();
    };
    put("ours", ours);
    put("js_model", jsModel);
    put("js_receive", jsReceive);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    const double medianVsModel = ratio(ours.median(), jsModel.median());
    const double medianVsReceive = ratio(ours.median(), jsReceive.median());
    const double p99VsModel = ratio(ours.p99(), jsModel.p99());
    const double cpuVsModel = ratio(ours.cpuPerUpdate(), jsModel.cpuPerUpdate());
    state.counters["ratio_median_vs_model"] = medianVsModel;
    state.counters["ratio_median_vs_receive"] = medianVsReceive;
    state.counters["ratio_p99_vs_model"] = p99VsModel;
    state.counters["ratio_cpu_vs_model"] = cpuVsModel;
    state.counters["ours_seen_of_sent"] = ratio(static_cast<double>(ours.latencies.size()), ours.updates);
    state.counters["ours_ui_wakes_per_update"] = ratio(ours.wakes, ours.updates);
    state.counters["ours_ui_cpu_us_per_update"] = ratio(ours.uiCpuUs, ours.updates);
    std::printf("\npush to model: %d rounds of %d s, %d levels at %d/s on %zu book channels; load %.2f -> %.2f\n", rounds,
                seconds, kDepthLevels, kUpdatesPerSecond, g_books.size(), loadBefore, loadAfter);
    std::printf("  %-12s %10s %10s %14s %8s\n", "client", "median µs", "p99 µs", "CPU µs/update", "updates");
    for (const auto& row : {std::make_pair("ours", &ours), std::make_pair("JS model", &jsModel),
                            std::make_pair("JS receive", &jsReceive)})
        std::printf("  %-12s %10.0f %10.0f %14.1f %8zu\n", row.first, row.second->median(), row.second->p99(),
                    row.second->cpuPerUpdate(), row.second->latencies.size());
    std::printf("  ours: %.2f UI-thread wakes per update; of the CPU time, %.1f µs per update on the UI thread\n",
                ratio(ours.wakes, ours.updates), ratio(ours.uiCpuUs, ours.updates));
    std::printf("  ratios: median %.2fx the JS model client (goal <= 0.5), %.2fx the receive-only one (goal <= 1.0);"
                " p99 %.2fx (goal <= 0.6); CPU %.2fx (goal <= 0.25)\n\n",
                medianVsModel, medianVsReceive, p99VsModel, cpuVsModel);
    std::fflush(stdout);
    manager->detachChannels();
    map.reset();
    drainLoop();
}
BENCHMARK(BM_PushToModel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both sites on the loopback exchange, told apart by the host asked for, and the lists the
// push handlers fill made before the first payload.
void prepareSites(ExchangeSim& sim) {
    const std::string sites = sim.folder().file("sites.conf");
    const std::string port = std::to_string(sim.port());
    std::ofstream(sites) << "cn localhost:" << port << " localhost:" << port << "\ncom 127.0.0.1:" << port
                         << " 127.0.0.1:" << port << "\n";
    setenv("VELMOR_SITES_FILE", sites.c_str(), 1);
    API::HttpsExchange::Settings settings = API::HttpsExchange::settings();
    settings.caPath = sim.caFile();
    API::HttpsExchange::setSettings(settings);
    NData::ExchangeList::getInstance();
    NData::PropertyManager::getInstance();
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    NData::OrderBookList::getInstance();
    NData::OrderBookManager::getInstance();
}

}  // namespace

int main(int argc, char** argv) {
    return Bench::runWithExchange(argc, argv, g_sim, prepareSites, [] { g_books.clear(); });
}
