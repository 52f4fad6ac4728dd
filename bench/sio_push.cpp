// Push traffic through the socket.io client on one connection over loopback TLS, against
// the loopback exchange:
//   BM_SioPushThroughput  bursts of 1 KB "m" events sent as fast as the server can;
//                         items_per_second is events received per second
//   BM_SioPushLatency     paced events (one per ms); the server stamps each with its
//                         monotonic clock, the callback reads the same clock on entry
//   BM_ReferenceClient    the JavaScript reference client (npm socket.io-client) doing both
//                         against the same server, for comparison
// Targets: at least 20,000 events per second, median latency under 1 ms.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "ReferenceClient.h"
#include "platform/sio/sio_client.h"
#include "tests/support/ExchangeSim.h"

namespace {

using Velmor::Testing::ExchangeSim;

constexpr int kBurst = 20000;
constexpr int kEventBytes = 1024;
constexpr int kLatencyEvents = 2000;

ExchangeSim* g_sim = nullptr;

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

// One client subscribed to the channel "bench" for the life of the object.
class Receiver {
public:
    Receiver() {
        client_.set_ca_file(g_sim->caFile());
        client_.set_open_listener([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
            cv_.notify_all();
        });
        client_.socket()->on("m", [this](sio::event& ev) { onEvent(ev); });
        client_.connect(g_sim->url());
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!cv_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; }))
                throw std::runtime_error("no connection: " + client_.last_error());
        }
        client_.socket()->emit("addPushType", "{millInterval:300,type:'bench',binary:false}");
        g_sim->control("push/wait", R"({"channel":"bench","subscribers":1})");
    }

    ~Receiver() {
        client_.socket()->emit("removePushType", "{millInterval:300,type:'bench',binary:false}");
        g_sim->control("push/wait", R"({"channel":"bench","subscribers":0})");
        client_.sync_close();
    }

    // Asks the server for count events and returns the seconds until the last one arrived.
    double burst(int count, int intervalMs, bool stamp) {
        received_ = 0;
        target_ = count;
        stamp_ = stamp;
        latenciesUs_.clear();
        latenciesUs_.reserve(stamp ? count : 0);
        const uint64_t start = monotonicNs();
        g_sim->control("push/burst", "{\"channel\":\"bench\",\"count\":" + std::to_string(count) +
                                         ",\"size\":" + std::to_string(kEventBytes) +
                                         ",\"intervalMs\":" + std::to_string(intervalMs) + "}");
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return received_.load() >= target_; }))
            throw std::runtime_error("events lost: " + std::to_string(received_.load()) + " of " +
                                     std::to_string(count));
        return static_cast<double>(monotonicNs() - start) / 1e9;
    }

    // Read after burst() returned: the network thread wrote them before the last count.
    const std::vector<double>& latenciesUs() const { return latenciesUs_; }

private:
    void onEvent(sio::event& ev) {
        const uint64_t now = monotonicNs();
        if (stamp_) {
            const sio::message::ptr& m = ev.get_message();
            rapidjson::Document d;
            d.Parse(m->get_string().c_str());
            if (d.IsArray() && d.Size() > 0 && d[0].IsObject()) {
                auto data = d[0].FindMember("data");
                if (data != d[0].MemberEnd() && data->value.IsObject()) {
                    auto t = data->value.FindMember("t");
                    if (t != data->value.MemberEnd() && t->value.IsString())
                        latenciesUs_.push_back(static_cast<double>(now - std::stoull(t->value.GetString())) / 1000.0);
                }
            }
        }
        if (received_.fetch_add(1) + 1 == target_) {
            std::lock_guard<std::mutex> lock(mutex_);
            cv_.notify_all();
        }
    }

    sio::client client_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    std::atomic<int> received_{0};
    int target_ = 0;
    bool stamp_ = false;
    std::vector<double> latenciesUs_;
};

void BM_SioPushThroughput(benchmark::State& state) {
    Receiver r;
    r.burst(1000, 0, false);  // warm-up
    for (auto _ : state) state.SetIterationTime(r.burst(kBurst, 0, false));
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["event_bytes"] = kEventBytes;
}
BENCHMARK(BM_SioPushThroughput)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SioPushLatency(benchmark::State& state) {
    Receiver r;
    r.burst(200, 1, true);  // warm-up
    std::vector<double> all;
    for (auto _ : state) {
        state.SetIterationTime(r.burst(kLatencyEvents, 1, true));
        all.insert(all.end(), r.latenciesUs().begin(), r.latenciesUs().end());
    }
    state.counters["latency_median_us"] = quantile(all, 0.5);
    state.counters["latency_p99_us"] = quantile(all, 0.99);
    state.counters["samples"] = static_cast<double>(all.size());
}
BENCHMARK(BM_SioPushLatency)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReferenceClient(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document d;
        if (!Velmor::Bench::runReferenceClient(
                state, *g_sim,
                {"--url", g_sim->url(), "--ca", g_sim->caFile(), "--count", std::to_string(kBurst), "--size",
                 std::to_string(kEventBytes), "--rounds", "3", "--latency-count", std::to_string(kLatencyEvents),
                 "--latency-interval", "1"},
                "eventsPerSecond", d))
            return;
        state.counters["events_per_second"] = d["eventsPerSecond"].GetDouble();
        state.counters["latency_median_us"] = d["latencyMedianUs"].GetDouble();
        state.counters["latency_p99_us"] = d["latencyP99Us"].GetDouble();
    }
}
BENCHMARK(BM_ReferenceClient)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Velmor::Bench::runWithExchange(argc, argv, g_sim); }
