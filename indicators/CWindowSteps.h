#pragma once
// The per-bar rules of the window nodes (see CWindowExprs.h), inline: a node's own runs and
// an indicator's fused run call them from their loops, and the compiler folds them in.
//
// Threading: UI thread only.

#include <algorithm>
#include <cmath>
#include <limits>

#include "indicators/CWindowExprs.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

namespace WindowRules {
constexpr double kWindowNaN = std::numeric_limits<double>::quiet_NaN();

// True while the bar belongs to the warm-up: the first valid bar is unknown or not before it.
inline bool warmingUp(int first, int bar) { return first == -1 || bar <= first; }
}  // namespace WindowRules

template <typename Inputs>
inline double CMaExpr::step(int bar, double x, int first, double prev, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    if (WindowRules::warmingUp(first, bar)) return x;
    const int n = bar - first + 1;
    // A window of equal inputs has that value as its mean. The running formula would keep
    // the rounding of earlier bars, and a flat market would then show a tiny difference
    // that CCI or StochRSI divide into a large value.
    const int windowStart = n <= N ? first : bar - N + 1;
    int j = bar - 1;
    while (j >= windowStart && inputs(j) == x) --j;
    if (j < windowStart) return x;
    if (n <= N) return prev * (1.0 - 1.0 / n) + x / n;
    return prev + (x - inputs(bar - N)) / N;
}

template <typename Inputs>
inline double CSumExpr::step(int bar, double x, int first, double prev, const Inputs& inputs) {
    const int N = windowLength;
    if (WindowRules::warmingUp(first, bar)) return x;
    if (N == 0) return prev + x;
    const int n = bar - first + 1;
    if (N >= n) return prev + x;
    // A sliding window of equal inputs sums to N times that value. Taking leaving inputs off
    // the running total would keep the rounding of earlier bars, and a window of zeros would
    // then sum to a tiny remainder that BRAR or VR divide into 1,000,000.
    int j = bar - 1;
    while (j > bar - N && inputs(j) == x) --j;
    if (j == bar - N) return x * N;
    return prev + x - inputs(bar - N);
}

template <typename Inputs>
inline double CHhvExpr::step(int bar, double x, int first, double, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    if (WindowRules::warmingUp(first, bar)) return x;
    double highest = x;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j) {
        const double v = inputs(j);
        if (v > highest) highest = v;
    }
    return highest;
}

template <typename Inputs>
inline double CLlvExpr::step(int bar, double x, int first, double, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    if (WindowRules::warmingUp(first, bar)) return x;
    double lowest = x;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j) {
        const double v = inputs(j);
        if (v < lowest) lowest = v;
    }
    return lowest;
}

template <typename Inputs>
inline double CCountExpr::step(int bar, double x, int first, double, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    // The warm-up bar counts itself alone, whether or not the first valid bar is known yet:
    // the bar's value must not depend on whether it was computed once or again.
    if (first != -1 && bar < first) return 0;
    double count = x != 0 ? 1 : 0;
    if (WindowRules::warmingUp(first, bar)) return count;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j)
        if (inputs(j) != 0) count += 1;
    return count;
}

template <typename Inputs>
inline double CEmaExpr::step(int bar, double x, int first, double prev, const Inputs&) {
    if (windowLength == 0) return WindowRules::kWindowNaN;
    if (WindowRules::warmingUp(first, bar)) return x;
    return prev + (x - prev) * alpha;
}

template <typename Inputs>
inline double CExpmemaExpr::step(int bar, double x, int first, double prev, const Inputs&) {
    const int N = windowLength;
    if (WindowRules::warmingUp(first, bar)) return x;
    const int n = bar - first + 1;
    if (n <= N) return prev * (1.0 - 1.0 / n) + x / n;
    return prev + (x - prev) * alpha;
}

template <typename Inputs>
inline double CSmaExpr::step(int bar, double x, int first, double prev, const Inputs&) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    if (WindowRules::warmingUp(first, bar)) return x;
    const double k = std::min(N, bar - first + 1);
    return ((k - 1) * prev + weight * x) / k;
}

template <typename Inputs>
inline double CStdExpr::step(int bar, double x, int first, double, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    holdUpTo(meanSeries, bar);
    if (WindowRules::warmingUp(first, bar)) {
        meanSeries.at(bar).mean = x;
        return 0;
    }
    const int n = bar - first + 1;
    int k;
    double mean;
    if (N >= n) {
        k = n;
        mean = meanSeries.at(bar - 1).mean * (1.0 - 1.0 / n) + x / n;
    } else {
        k = N;
        mean = meanSeries.at(bar - 1).mean + (x - inputs(bar - N)) / N;
    }
    meanSeries.at(bar).mean = mean;
    double sum = 0;
    for (int j = bar - k + 1; j < bar; ++j) {
        const double d = inputs(j) - mean;
        sum += d * d;
    }
    sum += (x - mean) * (x - mean);
    return std::sqrt(sum / k);
}

template <typename Inputs>
inline double CAvedevExpr::step(int bar, double x, int first, double, const Inputs& inputs) {
    const int N = windowLength;
    if (N == 0) return WindowRules::kWindowNaN;
    holdUpTo(meanSeries, bar);
    // The mean starts at the warm-up bar's input, also when that bar is computed again.
    if (WindowRules::warmingUp(first, bar)) {
        meanSeries.at(bar).value = x;
        return 0;
    }
    const int n = bar - first + 1;
    int k;
    double mean;
    if (bar - N < first) {
        k = n;
        mean = ((n - 1) * meanSeries.at(bar - 1).value + x) / n;
    } else {
        k = N;
        mean = (N * meanSeries.at(bar - 1).value - inputs(bar - N) + x) / N;
    }
    meanSeries.at(bar).value = mean;
    double sum = 0;
    for (int j = bar - k + 1; j < bar; ++j) sum += std::fabs(inputs(j) - mean);
    sum += std::fabs(x - mean);
    return sum / k;
}

}  // namespace NData
}  // namespace Velmor
