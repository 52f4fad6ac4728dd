#pragma once
// The benchmarks that compare a push path with the JavaScript socket.io client share this:
// the loopback exchange the binary runs against, and one run of bench-client.js.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ExchangeSim.h"
#include "tests/support/Process.h"

namespace Velmor {
namespace Bench {

// Runs the reference client with `args` against the exchange; its JSON answer goes to
// `answer`. A failed run, or an answer without `key`, skips the benchmark with a message and
// answers false.
inline bool runReferenceClient(benchmark::State& state, Testing::ExchangeSim& sim,
                               const std::vector<std::string>& args, const char* key, rapidjson::Document& answer) {
    std::vector<std::string> argv{"node", Testing::ExchangeSim::simFolder() + "/bench-client.js"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = Testing::runProgram(argv, sim.folder().file("bench-client.log"), &out);
    answer.Parse(out.c_str());
    if (rc == 0 && answer.IsObject() && answer.HasMember(key)) return true;
    state.SkipWithError("the reference client failed; see bench-client.log");
    return false;
}

// main() of such a binary: starts the exchange, lets `prepare` set the process up against it,
// runs the benchmarks the command line selects, then `finish` while the exchange still runs.
// `current` points at the exchange meanwhile.
inline int runWithExchange(int argc, char** argv, Testing::ExchangeSim*& current,
                           const std::function<void(Testing::ExchangeSim&)>& prepare = nullptr,
                           const std::function<void()>& finish = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Testing::ExchangeSim sim;
    try {
        sim.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start the loopback exchange: %s\n", e.what());
        return 1;
    }
    current = &sim;
    if (prepare) prepare(sim);
    benchmark::RunSpecifiedBenchmarks();
    if (finish) finish();
    current = nullptr;
    benchmark::Shutdown();
    return 0;
}

}  // namespace Bench
}  // namespace Velmor
