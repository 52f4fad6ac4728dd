#include "indicators/CWindowExprs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// True while the bar belongs to the warm-up: the first valid bar is unknown or not before it.
inline bool warmingUp(int first, int bar) { return first == -1 || bar <= first; }
}  // namespace

// The previous result, read (with the bounds check) only after the warm-up, as the rules do.
#define PREVIOUS(bar, first) (warmingUp(first, bar) ? 0.0 : resultAt((bar) - 1))

double CMaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first));
}

double CMaExpr::step(int bar, double x, int first, double prev) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    if (warmingUp(first, bar)) return x;
    const int n = bar - first + 1;
    // A window of equal inputs has that value as its mean. The running formula would keep
    // the rounding of earlier bars, and a flat market would then show a tiny difference
    // that CCI or StochRSI divide into a large value.
    const int windowStart = n <= N ? first : bar - N + 1;
    int j = bar - 1;
    while (j >= windowStart && inputAt(j) == x) --j;
    if (j < windowStart) return x;
    if (n <= N) return prev * (1.0 - 1.0 / n) + x / n;
    return prev + (x - inputAt(bar - N)) / N;
}

double CSumExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first));
}

double CSumExpr::step(int bar, double x, int first, double prev) {
    const int N = windowLength;
    if (warmingUp(first, bar)) return x;
    if (N == 0) return prev + x;
    const int n = bar - first + 1;
    if (N >= n) return prev + x;
    // A sliding window of equal inputs sums to N times that value. Taking leaving inputs off
    // the running total would keep the rounding of earlier bars, and a window of zeros would
    // then sum to a tiny remainder that BRAR or VR divide into 1,000,000.
    int j = bar - 1;
    while (j > bar - N && inputAt(j) == x) --j;
    if (j == bar - N) return x * N;
    return prev + x - inputAt(bar - N);
}

double CHhvExpr::aggregate(int bar, double x) { return step(bar, x, firstBar(), 0); }

double CHhvExpr::step(int bar, double x, int first, double) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    if (warmingUp(first, bar)) return x;
    double highest = x;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j) {
        const double v = inputAt(j);
        if (v > highest) highest = v;
    }
    return highest;
}

double CLlvExpr::aggregate(int bar, double x) { return step(bar, x, firstBar(), 0); }

double CLlvExpr::step(int bar, double x, int first, double) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    if (warmingUp(first, bar)) return x;
    double lowest = x;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j) {
        const double v = inputAt(j);
        if (v < lowest) lowest = v;
    }
    return lowest;
}

double CCountExpr::aggregate(int bar, double x) { return step(bar, x, firstBar(), 0); }

double CCountExpr::step(int bar, double x, int first, double) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    // The warm-up bar counts itself alone, whether or not the first valid bar is known yet:
    // the bar's value must not depend on whether it was computed once or again.
    if (first != -1 && bar < first) return 0;
    double count = x != 0 ? 1 : 0;
    if (warmingUp(first, bar)) return count;
    for (int j = std::max(first, bar - N + 1); j < bar; ++j)
        if (inputAt(j) != 0) count += 1;
    return count;
}

void CEmaExpr::updateWindow() {
    CRangeExpr::updateWindow();
    alpha = 2.0 / (windowLength + 1.0);
}

double CEmaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first));
}

double CEmaExpr::step(int bar, double x, int first, double prev) {
    if (windowLength == 0) return kNaN;
    if (warmingUp(first, bar)) return x;
    return prev + (x - prev) * alpha;
}

double CExpmemaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first));
}

double CExpmemaExpr::step(int bar, double x, int first, double prev) {
    const int N = windowLength;
    if (warmingUp(first, bar)) return x;
    const int n = bar - first + 1;
    if (n <= N) return prev * (1.0 - 1.0 / n) + x / n;
    return prev + (x - prev) * alpha;
}

CSmaExpr::CSmaExpr(CExprPtr x, CExprPtr n, CExprPtr m)
    : CRangeExpr(std::move(x), std::move(n)), m_(std::move(m)) {}

void CSmaExpr::updateWindow() {
    CRangeExpr::updateWindow();
    weight = m_->evaluate(0);
}

void CSmaExpr::reset() {
    CRangeExpr::reset();
    m_->reset();
}

double CSmaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first));
}

double CSmaExpr::step(int bar, double x, int first, double prev) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    if (warmingUp(first, bar)) return x;
    const double k = std::min(N, bar - first + 1);
    return ((k - 1) * prev + weight * x) / k;
}

void CStdExpr::reset() {
    CRangeExpr::reset();
    forget(meanSeries);
}

double CStdExpr::aggregate(int bar, double x) { return step(bar, x, firstBar(), 0); }

double CStdExpr::step(int bar, double x, int first, double) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    holdUpTo(meanSeries, bar);
    if (warmingUp(first, bar)) {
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
        mean = meanSeries.at(bar - 1).mean + (x - inputAt(bar - N)) / N;
    }
    meanSeries.at(bar).mean = mean;
    double sum = 0;
    for (int j = bar - k + 1; j < bar; ++j) {
        const double d = inputAt(j) - mean;
        sum += d * d;
    }
    sum += (x - mean) * (x - mean);
    return std::sqrt(sum / k);
}

void CAvedevExpr::reset() {
    CRangeExpr::reset();
    forget(meanSeries);
}

double CAvedevExpr::aggregate(int bar, double x) { return step(bar, x, firstBar(), 0); }

double CAvedevExpr::step(int bar, double x, int first, double) {
    const int N = windowLength;
    if (N == 0) return kNaN;
    holdUpTo(meanSeries, bar);
    // The mean starts at the warm-up bar's input, also when that bar is computed again.
    if (warmingUp(first, bar)) {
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
        mean = (N * meanSeries.at(bar - 1).value - inputAt(bar - N) + x) / N;
    }
    meanSeries.at(bar).value = mean;
    double sum = 0;
    for (int j = bar - k + 1; j < bar; ++j) sum += std::fabs(inputAt(j) - mean);
    sum += std::fabs(x - mean);
    return sum / k;
}

#undef PREVIOUS

// Each node's run: X over the run, then its own step bar after bar.
void CMaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CSumExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CHhvExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CLlvExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CCountExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CEmaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CExpmemaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CSmaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CStdExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CAvedevExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }

}  // namespace NData
}  // namespace Velmor
