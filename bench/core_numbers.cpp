// Floors, ceils and cuts at fixed places: the texts of every order row decoded (a page of
// two hundred has a realised profit, a margin and amounts each), of every position revalued on
// a ticker and of the account bars. Against the text rounded to nearest of the same figures,
// the cheapest fixed-point text, as the baseline of the same run.

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/StringUtil.h"

using namespace Velmor::Util;

namespace {

// Figures as the program works them out: differences of two amounts of 8 places (a balance
// less a margin, rights plus an unrealised loss) from 10^-3 to 10^7, a few of them cancelling
// nearly all of each other, and a few amounts of 8 places from 1e7 to 1e8 as read.
const std::vector<double>& figures() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        uint64_t state = 88172645463325252ull;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (int i = 0; i < 1024; ++i) {
            const int64_t scale = static_cast<int64_t>(powerOfTen(static_cast<int>(5 + next() % 11)));
            const int64_t a = scale + static_cast<int64_t>(next() % static_cast<uint64_t>(9 * scale));
            const int64_t b = static_cast<int64_t>(static_cast<__int128>(a) * static_cast<int64_t>(next() % 100) / 100);
            if (i % 16 == 15)
                v.push_back(static_cast<double>(1000000000000000 + next() % 9000000000000000) / 1e8);
            else
                v.push_back(static_cast<double>(a) / 1e8 - static_cast<double>(b) / 1e8);
        }
        return v;
    }();
    return values;
}

template <typename Text>
void run(benchmark::State& state, Text text) {
    const std::vector<double>& v = figures();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text(v[i]));
        i = (i + 1) & 1023;
    }
}

void BM_NearestText4(benchmark::State& state) {
    run(state, [](double x) { return doubleToWString(x, 4, false); });
}
BENCHMARK(BM_NearestText4);

void BM_FloorText4(benchmark::State& state) { run(state, [](double x) { return floorToWString4(x); }); }
BENCHMARK(BM_FloorText4);

void BM_CeilText4(benchmark::State& state) { run(state, [](double x) { return ceilToWString4(x); }); }
BENCHMARK(BM_CeilText4);

void BM_CutText4(benchmark::State& state) {
    run(state, [](double x) { return doubleToWStringTruncated(x, 4, false); });
}
BENCHMARK(BM_CutText4);

void BM_FloorToDecimals4(benchmark::State& state) { run(state, [](double x) { return floorToDecimals(x, 4); }); }
BENCHMARK(BM_FloorToDecimals4);

}  // namespace

BENCHMARK_MAIN();
