#include "indicators/CWindowExprs.h"
#include "indicators/CWindowSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "indicators/RingSpan.h"
#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {

using WindowRules::kWindowNaN;
using WindowRules::warmingUp;

// The previous result, read (with the bounds check) only after the warm-up, as the rules do.
#define PREVIOUS(bar, first) (warmingUp(first, bar) ? 0.0 : resultAt((bar) - 1))

double CMaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    const double prev = PREVIOUS(bar, first);
    if (windowHeld(bar)) return step(bar, x, first, prev, ringInputs());
    return step(bar, x, first, prev, CheckedInputs{entries});
}

double CSumExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    const double prev = PREVIOUS(bar, first);
    if (windowHeld(bar)) return step(bar, x, first, prev, ringInputs());
    return step(bar, x, first, prev, CheckedInputs{entries});
}

double CHhvExpr::aggregate(int bar, double x) {
    if (windowHeld(bar)) return step(bar, x, firstBar(), 0, ringInputs());
    return step(bar, x, firstBar(), 0, CheckedInputs{entries});
}

double CLlvExpr::aggregate(int bar, double x) {
    if (windowHeld(bar)) return step(bar, x, firstBar(), 0, ringInputs());
    return step(bar, x, firstBar(), 0, CheckedInputs{entries});
}

double CCountExpr::aggregate(int bar, double x) {
    if (windowHeld(bar)) return step(bar, x, firstBar(), 0, ringInputs());
    return step(bar, x, firstBar(), 0, CheckedInputs{entries});
}

void CEmaExpr::updateWindow() {
    CRangeExpr::updateWindow();
    alpha = 2.0 / (windowLength + 1.0);
}

double CEmaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first), CheckedInputs{entries});
}

double CExpmemaExpr::aggregate(int bar, double x) {
    const int first = firstBar();
    return step(bar, x, first, PREVIOUS(bar, first), CheckedInputs{entries});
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
    return step(bar, x, first, PREVIOUS(bar, first), CheckedInputs{entries});
}

void CStdExpr::reset() {
    CRangeExpr::reset();
    forget(meanSeries);
}

double CStdExpr::aggregate(int bar, double x) {
    if (windowHeld(bar)) return step(bar, x, firstBar(), 0, ringInputs());
    return step(bar, x, firstBar(), 0, CheckedInputs{entries});
}

void CAvedevExpr::reset() {
    CRangeExpr::reset();
    forget(meanSeries);
}

double CAvedevExpr::aggregate(int bar, double x) {
    if (windowHeld(bar)) return step(bar, x, firstBar(), 0, ringInputs());
    return step(bar, x, firstBar(), 0, CheckedInputs{entries});
}

#undef PREVIOUS

// Each node's run: X over the run, then its own step bar after bar.
void CMaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CSumExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CCountExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CEmaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CExpmemaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }
void CSmaExpr::evaluateSpan(int from, int count, double* out) { spanOf(*this, from, count, out); }

// Runs of several nodes of one class, side by side.
#define VELMOR_TOGETHER(Name)                                                                          \
    bool Name::evaluateSpanTogether(CExpr* const* others, int n, int from, int count, double* const* outs) { \
        return togetherOf(*this, others, n, from, count, outs);                                        \
    }
VELMOR_TOGETHER(CMaExpr)
VELMOR_TOGETHER(CSumExpr)
VELMOR_TOGETHER(CCountExpr)
VELMOR_TOGETHER(CEmaExpr)
VELMOR_TOGETHER(CExpmemaExpr)
VELMOR_TOGETHER(CSmaExpr)
#undef VELMOR_TOGETHER

// The extremes keep state of their own over a run: one at a time.
bool CHhvExpr::evaluateSpanTogether(CExpr* const*, int, int, int, double* const*) { return false; }
bool CLlvExpr::evaluateSpanTogether(CExpr* const*, int, int, int, double* const*) { return false; }

void CSmaExpr::collectSeries(std::vector<const CExpr*>& out) const {
    CRangeExpr::collectSeries(out);
    m_->collectSeries(out);
}

namespace {

// The extreme of a window over a run, the same as scanning each bar's window from x on and
// taking a value only when it is strictly better: the earliest of the window's best values
// wins over later equal ones, x over equal earlier ones, and a NaN is never taken (a NaN x
// stays). The position of the best of the window's earlier bars is kept from bar to bar;
// the window is scanned again only when that bar leaves it.
template <typename Better>
void extremeRun(CRangeExpr& node, int from, int count, double* out, Better better) {
    const int N = node.windowLength;
    const int first = evaluationContext().firstValidBar;
    RANGEBUF* entries = node.entries.data.data();
    const int mask = node.entries.mask;
    auto input = [&](int bar) { return entries[bar & mask].value; };
    int best = -1;     // the best non-NaN input of [start, scanned), -1 for none
    int scanned = -1;  // -1 until a first window was scanned
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const double x = out[k];
        double result;
        if (N == 0) {
            result = kWindowNaN;
        } else if (warmingUp(first, bar)) {
            result = x;
        } else {
            const int start = std::max(first, bar - N + 1);
            if (scanned < 0 || best < start) {
                best = -1;
                for (int j = start; j < bar; ++j) {
                    const double v = input(j);
                    if (!std::isnan(v) && (best < 0 || better(v, input(best)))) best = j;
                }
            } else {
                for (int j = scanned; j < bar; ++j)
                    if (better(input(j), input(best))) best = j;
            }
            scanned = bar;
            result = best >= 0 && better(input(best), x) ? input(best) : x;
        }
        entries[bar & mask].result = result;
        out[k] = result;
    }
}

}  // namespace

void CHhvExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    if (!beginDirectRun(from, count, out)) return CExpr::evaluateSpan(from, count, out);
    extremeRun(*this, from, count, out, [](double a, double b) { return a > b; });
}

void CLlvExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    if (!beginDirectRun(from, count, out)) return CExpr::evaluateSpan(from, count, out);
    extremeRun(*this, from, count, out, [](double a, double b) { return a < b; });
}

namespace {

// Four bars' sums over windows of `length` inputs ending at bar, bar + 1, bar + 2 and bar + 3,
// each added in window order: term(input, lane) is what lane adds for an input. The four
// sums are independent, so they are in flight together instead of one after the other.
template <typename Term>
void fourWindowSums(const RANGEBUF* entries, int mask, int bar, int length, double* sums, Term term) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int j = bar - length + 1; j <= bar; ++j) {
        s0 += term(entries[j & mask].value, 0);
        s1 += term(entries[(j + 1) & mask].value, 1);
        s2 += term(entries[(j + 2) & mask].value, 2);
        s3 += term(entries[(j + 3) & mask].value, 3);
    }
    sums[0] = s0;
    sums[1] = s1;
    sums[2] = s2;
    sums[3] = s3;
}

}  // namespace

void CStdExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    const int first = firstBar();
    if (windowLength < 0) updateWindow();
    const int N = windowLength;
    // The warm-up, a switched-off window and a run without the previous bar's mean go bar by
    // bar.
    if (N <= 0 || warmingUp(first, from) || from < 1 || !meanSeries.holds(from - 1) ||
        !beginDirectRun(from, count, out))
        return spanOf(*this, from, count, out);
    holdRun(meanSeries, from, count);
    RANGEBUF* entries = this->entries.data.data();
    const int mask = this->entries.mask;
    STDBUF* means = meanSeries.data.data();
    const int meanMask = meanSeries.mask;
    // The means, each from the one before; then the sums around them.
    double mean = means[(from - 1) & meanMask].mean;
    SpanScratch::Frame barMeans;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const int n = bar - first + 1;
        const double x = out[k];
        if (N >= n)
            mean = mean * (1.0 - 1.0 / n) + x / n;
        else
            mean = mean + (x - entries[(bar - N) & mask].value) / N;
        means[bar & meanMask].mean = mean;
        barMeans[k] = mean;
    }
    for (int k = 0; k < count;) {
        const int bar = from + k;
        const int n = bar - first + 1;
        if (n > N && k + 4 <= count) {
            const double* m = barMeans.data() + k;
            double sums[4];
            fourWindowSums(entries, mask, bar, N, sums, [m](double v, int lane) {
                const double d = v - m[lane];
                return d * d;
            });
            for (int lane = 0; lane < 4; ++lane) out[k + lane] = std::sqrt(sums[lane] / N);
            k += 4;
            continue;
        }
        const int length = N >= n ? n : N;
        double sum = 0;
        for (int j = bar - length + 1; j <= bar; ++j) {
            const double d = entries[j & mask].value - barMeans[k];
            sum += d * d;
        }
        out[k] = std::sqrt(sum / length);
        ++k;
    }
    for (int k = 0; k < count; ++k) entries[(from + k) & mask].result = out[k];
}

void CAvedevExpr::evaluateSpan(int from, int count, double* out) {
    if (count <= 0) return;
    const int first = firstBar();
    if (windowLength < 0) updateWindow();
    const int N = windowLength;
    if (N <= 0 || warmingUp(first, from) || from < 1 || !meanSeries.holds(from - 1) ||
        !beginDirectRun(from, count, out))
        return spanOf(*this, from, count, out);
    holdRun(meanSeries, from, count);
    RANGEBUF* entries = this->entries.data.data();
    const int mask = this->entries.mask;
    ASSIGNBUF* means = meanSeries.data.data();
    const int meanMask = meanSeries.mask;
    double mean = means[(from - 1) & meanMask].value;
    SpanScratch::Frame barMeans;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const int n = bar - first + 1;
        const double x = out[k];
        if (bar - N < first)
            mean = ((n - 1) * mean + x) / n;
        else
            mean = (N * mean - entries[(bar - N) & mask].value + x) / N;
        means[bar & meanMask].value = mean;
        barMeans[k] = mean;
    }
    for (int k = 0; k < count;) {
        const int bar = from + k;
        if (bar - N >= first && k + 4 <= count) {
            const double* m = barMeans.data() + k;
            double sums[4];
            fourWindowSums(entries, mask, bar, N, sums, [m](double v, int lane) { return std::fabs(v - m[lane]); });
            for (int lane = 0; lane < 4; ++lane) out[k + lane] = sums[lane] / N;
            k += 4;
            continue;
        }
        const int length = bar - N < first ? bar - first + 1 : N;
        double sum = 0;
        for (int j = bar - length + 1; j <= bar; ++j) sum += std::fabs(entries[j & mask].value - barMeans[k]);
        out[k] = sum / length;
        ++k;
    }
    for (int k = 0; k < count; ++k) entries[(from + k) & mask].result = out[k];
}

}  // namespace NData
}  // namespace Velmor
