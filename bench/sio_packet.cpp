// The client's per-event work without the network: decoding a 1 KB "m" event frame into its
// name and string argument, as the network thread does for every pushed event; and an event
// of numbers, each read correctly rounded from its text.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "platform/sio/sio_packet.h"

namespace {

std::string makeFrame(size_t bytes) {
    const std::string head = R"(42["m","[{\"type\":\"vq_btc_depth\",\"data\":{\"pad\":\")";
    const std::string tail = R"(\"}}]"])";
    return head + std::string(bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0, 'x') + tail;
}

void BM_DecodeEventFrame(benchmark::State& state) {
    const std::string frame = makeFrame(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        sio::detail::frame f;
        const bool ok = sio::detail::decode_frame(frame, f);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(f.args);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_DecodeEventFrame)->Arg(1024)->Arg(16384);

// 42["n",[...]] with count numbers as JavaScript writes them: prices with few digits, and
// doubles of any magnitude in their shortest exact form (up to 17 digits).
std::string makeNumberFrame(size_t count) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> cents(1, 10000000);
    std::string text = "42[\"n\",[";
    for (size_t i = 0; i < count; ++i) {
        double d = i % 2 ? cents(rng) / 100.0 : std::ldexp(static_cast<double>(rng() >> 11), -40);
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        text += (i ? "," : "") + std::string(buf, r.ptr);
    }
    return text + "]]";
}

void BM_DecodeNumberFrame(benchmark::State& state) {
    const std::string frame = makeNumberFrame(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        sio::detail::frame f;
        const bool ok = sio::detail::decode_frame(frame, f);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(f.args);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_DecodeNumberFrame)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
