// The client's per-event work without the network: decoding a 1 KB "m" event frame into its
// name and string argument, as the network thread does for every pushed event.

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
