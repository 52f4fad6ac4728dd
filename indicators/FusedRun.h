#pragma once
// The pieces of an indicator's fused run (Indicator::computeFusedRun): one loop over a run
// of bars that computes every series of the indicator at each bar. Each piece is checked
// once, before anything is written; inside the loop nothing is checked, looked up or called
// through a virtual, and each value is computed once however many formulas read it. What
// the loop writes (the series' caches, the window nodes' entries) is what the series' own
// evaluation writes, so later updates, bar by bar, continue from it.
//
// Threading: UI thread only.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "indicators/CAssignExpr.h"
#include "indicators/COperatorExprs.h"
#include "indicators/CRangeExpr.h"
#include "indicators/CRefExpr.h"
#include "indicators/CWindowSteps.h"
#include "indicators/EvaluationContext.h"
#include "indicators/FusedKernels.h"
#include "indicators/RingSpan.h"
#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {
namespace FusedRun {

// Every ring is of the standard size, so that one bar has one slot in all of them and the
// slot is computed once per bar, with no mask held in a register. A ring of another size
// (none is made) leaves the run to the general evaluation.
constexpr int kMask = Util::SequentialBuffer<ASSIGNBUF>::kCapacity - 1;

// The pieces below live in the loop's registers only if their constructors and steps are
// inlined: an object whose address reaches a call keeps its running values in memory, and
// every bar then waits for them to be stored and loaded again.
#define VELMOR_FUSED_INLINE inline __attribute__((always_inline))

// The bars of the context's series, read straight from its ring.
class Prices {
public:
    // Answers false unless bars [from, from + count) are all held.
    bool hold(const StandardEvaluationContext& context, int from, int count) {
        const OHLCDataBuffer* series = context.series.get();
        if (series == nullptr || count <= 0 || series->mask != kMask || !series->holds(from) ||
            !series->holds(from + count - 1))
            return false;
        data_ = series->data.data();
        return true;
    }
    const OHLCDataItem& operator[](int bar) const { return data_[bar & kMask]; }
    // The bar's slot, from which the bars up to the ring's end follow one another.
    const OHLCDataItem* at(int bar) const { return data_ + (bar & kMask); }

private:
    const OHLCDataItem* data_ = nullptr;
};

// Calls piece(k, n) for the pieces [from + k, from + k + n) of the bars [from, from + count)
// within which, for every offset, the slots of bar + offset follow one another in the rings
// (none wraps): a loop over a piece reads and writes each ring through a pointer that steps
// by one, with no mask or multiplication per bar.
template <size_t Offsets, typename Piece>
VELMOR_FUSED_INLINE void forEachUnwrapped(int from, int count, const int (&offsets)[Offsets], Piece piece) {
    for (int k = 0; k < count;) {
        int n = count - k;
        for (int offset : offsets) n = std::min(n, kMask + 1 - ((from + k + offset) & kMask));
        piece(k, n);
        k += n;
    }
}

// A named series' cache over the run, held once the run's checks passed (the indicator
// checked every cache's size).
class Cache {
public:
    VELMOR_FUSED_INLINE Cache(CAssignExpr& series, int from, int count) {
        holdRun(series.cache, from, count);
        data_ = series.cache.data.data();
    }
    VELMOR_FUSED_INLINE void set(int bar, double value) const { data_[bar & kMask].value = value; }
    VELMOR_FUSED_INLINE double get(int bar) const { return data_[bar & kMask].value; }
    VELMOR_FUSED_INLINE ASSIGNBUF* at(int bar) const { return data_ + (bar & kMask); }

private:
    ASSIGNBUF* data_;
};

// What every window node over the run holds: the node, its ring (held for the run) and the
// previous result, carried from bar to bar. Check with ready() for every window of the run
// before constructing any.
template <typename Node>
class WindowRun {
public:
    static bool ready(Node& node, int from, int count) {
        return node.entries.mask == kMask && node.canRunDirect(from, count);
    }
    // The bar's entry, from which the entries up to the ring's end follow one another.
    VELMOR_FUSED_INLINE RANGEBUF* at(int bar) const { return data_ + (bar & kMask); }

protected:
    VELMOR_FUSED_INLINE WindowRun(Node& node, int from, int count) : node_(node) {
        holdRun(node.entries, from, count);
        data_ = node.entries.data.data();
        prev_ = data_[(from - 1) & kMask].result;
    }

    Node& node_;
    RANGEBUF* data_;
    double prev_;
};

// A window node over the run: its input stored and its rule applied at each bar.
template <typename Node>
class Window : public WindowRun<Node> {
public:
    VELMOR_FUSED_INLINE Window(Node& node, int from, int count) : WindowRun<Node>(node, from, count) {}
    // The node's result at the bar for the input x; bars in increasing order.
    VELMOR_FUSED_INLINE double operator()(int bar, double x, int first) {
        RANGEBUF& entry = this->data_[bar & kMask];
        entry.value = x;
        this->prev_ = entry.result =
            this->node_.Node::step(bar, x, first, this->prev_, CRangeExpr::RingInputs{this->data_, kMask});
        return this->prev_;
    }
};

// MA's window: the step of a full window of two bars or more whose input differs from the
// bar before's (no flat stretch can end at the bar) taken here, straight; every other bar
// through the node's own step. Both give the node's value. (A window of one bar is its
// input: the running formula would carry a NaN on from the bar before.) The straight steps'
// quotients (x - the input leaving) / N do not wait for the bar before: given the run's
// inputs first (quotients()), they are taken for the whole run at once. At most
// SpanScratch::kBars bars.
template <>
class Window<CMaExpr> : public WindowRun<CMaExpr> {
public:
    VELMOR_FUSED_INLINE Window(CMaExpr& node, int from, int count)
        : WindowRun<CMaExpr>(node, from, count), length_(node.windowLength), last_(data_[(from - 1) & kMask].value) {}
    // The same window, told the first valid bar for step().
    VELMOR_FUSED_INLINE Window(CMaExpr& node, int from, int count, int first)
        : Window(node, from, count) {
        straightFrom_ = length_ > 1 ? first + length_ : std::numeric_limits<int>::max();
    }
    // How many bars back the input that leaves a bar's window was stored.
    int leavingBack() const { return length_ > 0 ? length_ : 0; }
    // operator() at the bar whose entry is `entry`, given the input stored leavingBack() bars
    // before (for a window told the first valid bar).
    VELMOR_FUSED_INLINE double step(RANGEBUF* entry, double leaving, int bar, double x, int first) {
        if (bar >= straightFrom_) return stepFull(entry, leaving, bar, x, first);
        entry->value = x;
        prev_ = node_.CMaExpr::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        last_ = x;
        entry->result = prev_;
        return prev_;
    }
    // Of the bars [start, start + n), how many come before the first whose window is full and
    // longer than one bar (from which on stepFull() may be called instead of step()).
    int beforeFull(int start, int n) const {
        return straightFrom_ - start >= n ? n : std::max(0, straightFrom_ - start);
    }
    // step() at a bar whose window is full and longer than one bar: straight unless the
    // input repeats the bar before's. A loop over such bars checks nothing else per bar.
    VELMOR_FUSED_INLINE double stepFull(RANGEBUF* entry, double leaving, int bar, double x, int first) {
        entry->value = x;
        if (x != last_)
            prev_ = prev_ + (x - leaving) / length_;
        else
            prev_ = node_.CMaExpr::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        last_ = x;
        entry->result = prev_;
        return prev_;
    }
    // The straight steps' quotients of the node's bars [from, from + count), from all of the
    // run's inputs x (the ones its steps will take) into q; a bar whose step is not straight
    // ignores its own. (Static, so that no window's address escapes and its running value
    // stays in a register.)
    static void quotients(const CMaExpr& node, int from, const double* x, int count, double* q) {
        const int N = node.windowLength;
        if (N <= 0) return;
        const RANGEBUF* data = node.entries.data.data();
        const int head = std::min(N, count);
        double leaving[SpanScratch::kBars];
        for (int k = 0; k < head; ++k) leaving[k] = data[(from + k - N) & kMask].value;
        FusedKernels::differenceQuotients(x, leaving, N, head, q);
        if (count > head) FusedKernels::differenceQuotients(x + head, x, N, count - head, q + head);
    }
    // The node's result at the bar for the input x; bars in increasing order.
    VELMOR_FUSED_INLINE double operator()(int bar, double x, int first) {
        RANGEBUF& entry = data_[bar & kMask];
        entry.value = x;
        if (x != last_ && length_ > 1 && bar - length_ >= first)
            prev_ = prev_ + (x - data_[(bar - length_) & kMask].value) / length_;
        else
            prev_ = node_.CMaExpr::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        last_ = x;
        entry.result = prev_;
        return prev_;
    }
    // The same, with the bar's quotient from quotients().
    VELMOR_FUSED_INLINE double operator()(int bar, double x, int first, double quotient) {
        RANGEBUF& entry = data_[bar & kMask];
        entry.value = x;
        if (x != last_ && length_ > 1 && bar - length_ >= first)
            prev_ = prev_ + quotient;
        else
            prev_ = node_.CMaExpr::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        last_ = x;
        entry.result = prev_;
        return prev_;
    }
    // The same step at a bar whose input x differs from the bar before's and whose window, of
    // two bars or more, is full and after the first valid bar.
    VELMOR_FUSED_INLINE double straight(int bar, double x, double quotient) {
        RANGEBUF& entry = data_[bar & kMask];
        entry.value = x;
        prev_ = prev_ + quotient;
        last_ = x;
        entry.result = prev_;
        return prev_;
    }

private:
    const int length_;
    double last_;  // the input at the bar before
    int straightFrom_ = std::numeric_limits<int>::max();  // the first bar of straight steps
};

// SUM over a window of 0, a running total from the first valid bar, stepped through its
// entries slot by slot (bars after the first valid one: each total is the one before plus
// the input, as the node's own step takes it).
class RunningTotal : public WindowRun<CSumExpr> {
public:
    static bool ready(CSumExpr& node, int from, int count) {
        return WindowRun<CSumExpr>::ready(node, from, count) && node.windowLength == 0;
    }
    VELMOR_FUSED_INLINE RunningTotal(CSumExpr& node, int from, int count) : WindowRun<CSumExpr>(node, from, count) {}
    // The total at the bar whose entry is `entry`, for the input x.
    VELMOR_FUSED_INLINE double step(RANGEBUF* entry, double x) {
        entry->value = x;
        prev_ = entry->result = prev_ + x;
        return prev_;
    }
};

// EMA's and EXPMEMA's windows: a settled bar's step, prev + (x - prev) * alpha, taken here
// straight; the warm-up (and an EMA switched off) through the node's own step.
template <typename Node>
class SmoothingWindow : public WindowRun<Node> {
    using WindowRun<Node>::node_;
    using WindowRun<Node>::data_;
    using WindowRun<Node>::prev_;

public:
    VELMOR_FUSED_INLINE SmoothingWindow(Node& node, int from, int count)
        : WindowRun<Node>(node, from, count), length_(node.windowLength), alpha_(node.alpha) {}
    VELMOR_FUSED_INLINE double operator()(int bar, double x, int first) { return step(this->at(bar), bar, x, first); }
    // The same at the bar whose entry is `entry`.
    VELMOR_FUSED_INLINE double step(RANGEBUF* entry, int bar, double x, int first) {
        entry->value = x;
        if (settled(bar, first))
            prev_ = prev_ + (x - prev_) * alpha_;
        else
            prev_ = node_.Node::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        entry->result = prev_;
        return prev_;
    }

private:
    bool settled(int bar, int first) const {
        if (first < 0 || bar <= first) return false;
        return std::is_same<Node, CExpmemaExpr>::value ? bar - first + 1 > length_ : length_ != 0;
    }

    const int length_;
    const double alpha_;
};

template <>
class Window<CEmaExpr> : public SmoothingWindow<CEmaExpr> {
public:
    VELMOR_FUSED_INLINE Window(CEmaExpr& node, int from, int count) : SmoothingWindow<CEmaExpr>(node, from, count) {}
};

template <>
class Window<CExpmemaExpr> : public SmoothingWindow<CExpmemaExpr> {
public:
    VELMOR_FUSED_INLINE Window(CExpmemaExpr& node, int from, int count)
        : SmoothingWindow<CExpmemaExpr>(node, from, count) {}
};

// HHV or LLV over the run at once: each bar's window is scanned from its oldest input on,
// starting from the bar's own input and taking an input only when strictly better, as the
// node's own step does (so ties and signed zeros pick the same input, and a NaN is never
// taken, nor left behind when it is the bar's own), but eight bars side by side with no
// branch per input. A run's few thousand comparisons cost less than the mispredicted
// branches of keeping the extreme's place and scanning again when it leaves the window.
template <typename Better>
class Extremes {
public:
    static constexpr int kLanes = FusedKernels::kLanes;
    static constexpr int kReach = 512;  // the window and the run: at most 256 + 256 bars

    static bool ready(CRangeExpr& node, int from, int count) {
        return node.entries.mask == kMask && node.canRunDirect(from, count) && node.windowLength >= 0 &&
               node.windowLength + count <= kReach;
    }

    // Writes the node's ring for bars [from, from + count) with inputs x[k] and their
    // results into out[k].
    static void run(CRangeExpr& node, int from, int count, int first, const double* x, double* out) {
        const int N = node.windowLength;
        holdRun(node.entries, from, count);
        RANGEBUF* data = node.entries.data.data();
        if (N == 0) {
            for (int k = 0; k < count; ++k) {
                data[(from + k) & kMask].value = x[k];
                data[(from + k) & kMask].result = out[k] = WindowRules::kWindowNaN;
            }
            return;
        }
        // The windows that start before the run read `head`: the stored inputs of the bars
        // before it (the run starts after the first valid bar, so they are held), then the
        // run's first ones; every later window reads x itself, copied nowhere.
        double head[kReach];
        const int base = from - N + 1 > first ? from - N + 1 : first;
        for (int bar = base; bar < from; ++bar) head[bar - base] = data[bar & kMask].value;
        const int copied = std::min(count, N - 1 + kLanes);
        for (int k = 0; k < copied; ++k) head[from + k - base] = x[k];
        // Bars whose window lies after the first valid bar, kLanes at a time from the first
        // of them on; the rest (the warm-up and the tail) one at a time.
        const int settled = std::min(count, std::max(0, first + N - 1 - from));
        const int blocks = (count - settled) / kLanes;
        const int straddling = std::min(blocks, std::max(0, (N - 1 - settled + kLanes - 1) / kLanes));
        if (straddling > 0)
            Better::blocks(head + (from + settled - N + 1 - base), x + settled, N - 1, straddling, out + settled);
        if (blocks > straddling) {
            const int k = settled + straddling * kLanes;
            Better::blocks(x + (k - N + 1), x + k, N - 1, blocks - straddling, out + k);
        }
        const Better better;
        auto one = [&](int k) {
            const int bar = from + k;
            double best = x[k];
            for (int j = bar - N + 1 > first ? bar - N + 1 : first; j < bar; ++j) {
                const double v = j >= from ? x[j - from] : head[j - base];
                best = better(v, best) ? v : best;
            }
            out[k] = best;
        };
        for (int k = 0; k < settled; ++k) one(k);
        for (int k = settled + blocks * kLanes; k < count; ++k) one(k);
        forEachPiece(from, count, kMask + 1, [&](int slot, int k, int n) {
            for (int i = 0; i < n; ++i) {
                data[slot + i].value = x[k + i];
                data[slot + i].result = out[k + i];
            }
        });
    }
};

// Two SMAs of one window and weight over the run (the rises and the moves of one RSI line),
// each bar's two divisions in one instruction: the division ends each step and the next
// bar's step waits for it, so the divider, not the arithmetic, sets the pace.
class SmaPair {
public:
    static bool ready(CSmaExpr& a, CSmaExpr& b, int from, int count) {
        return Window<CSmaExpr>::ready(a, from, count) && Window<CSmaExpr>::ready(b, from, count) &&
               a.windowLength > 0 && a.windowLength == b.windowLength && a.weight == b.weight;
    }

    VELMOR_FUSED_INLINE SmaPair(CSmaExpr& a, CSmaExpr& b, int from, int count)
        : length_(a.windowLength), weight_(a.weight) {
        holdRun(a.entries, from, count);
        holdRun(b.entries, from, count);
        a_ = a.entries.data.data();
        b_ = b.entries.data.data();
        prevA_ = a_[(from - 1) & kMask].result;
        prevB_ = b_[(from - 1) & kMask].result;
    }
    // The two results at the bar for the inputs x and y; bars in increasing order, after the
    // first valid bar.
    VELMOR_FUSED_INLINE void operator()(int bar, double x, double y, int first, double& ra, double& rb) {
        RANGEBUF& ea = a_[bar & kMask];
        RANGEBUF& eb = b_[bar & kMask];
        ea.value = x;
        eb.value = y;
        const double k = std::min(length_, bar - first + 1);
        const double a = (k - 1) * prevA_ + weight_ * x, b = (k - 1) * prevB_ + weight_ * y;
#if defined(__SSE2__)
        const __m128d q = _mm_div_pd(_mm_set_pd(b, a), _mm_set1_pd(k));
        prevA_ = ra = ea.result = _mm_cvtsd_f64(q);
        prevB_ = rb = eb.result = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
        prevA_ = ra = ea.result = a / k;
        prevB_ = rb = eb.result = b / k;
#endif
    }

private:
    const int length_;
    const double weight_;
    RANGEBUF* a_;
    RANGEBUF* b_;
    double prevA_, prevB_;
};

// divide() of two pairs at once: the same results, the two quotients in one instruction.
inline void dividePair(double a0, double b0, double a1, double b1, double& q0, double& q1) {
#if defined(__SSE2__)
    const __m128d q = _mm_div_pd(_mm_set_pd(a1, a0), _mm_set_pd(b1, b0));
    const double d0 = _mm_cvtsd_f64(q), d1 = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
    const double d0 = a0 / b0, d1 = a1 / b1;
#endif
    q0 = a0 == 0 ? 0 : (b0 == 0 ? (a0 > 0 ? 1000000.0 : -1000000.0) : d0);
    q1 = a1 == 0 ? 0 : (b1 == 0 ? (a1 > 0 ? 1000000.0 : -1000000.0) : d1);
}

// The shape MTM and ROC share: CLOSE, REF(CLOSE, N), a change of the two and its average.
template <typename Change>
bool closeChangeRun(const StandardEvaluationContext& context, CAssignExpr& closeSeries, CAssignExpr& shiftedSeries,
                    CAssignExpr& changeSeries, CAssignExpr& averageSeries, const CRefExpr& shiftNode, CMaExpr& meanNode,
                    int from, int count, Change change) {
    const int first = context.firstValidBar;
    const int shift = shiftNode.shift;
    Prices bars;
    if (first < 0 || from <= first || shift < 0 || !bars.hold(context, from - shift, count + shift) ||
        !Window<CMaExpr>::ready(meanNode, from, count))
        return false;
    const Cache close(closeSeries, from, count), shifted(shiftedSeries, from, count), changes(changeSeries, from, count),
        average(averageSeries, from, count);
    Window<CMaExpr> mean(meanNode, from, count, first);
    const int back = mean.leavingBack();
    forEachUnwrapped(from, count, {0, -shift, -back}, [&](int k, int n) {
        const int start = from + k;
        const OHLCDataItem* bar = bars.at(start);
        const OHLCDataItem* reference = bars.at(start - shift);
        ASSIGNBUF *c = close.at(start), *r = shifted.at(start), *v = changes.at(start), *a = average.at(start);
        RANGEBUF* entry = mean.at(start);
        const RANGEBUF* leaving = mean.at(start - back);
        // The bars before the mean's window is full, then the rest, whose steps check
        // nothing but a repeated input.
        auto steps = [&](int begin, int end, auto meanStep) {
            for (int i = begin; i < end; ++i) {
                const double x = bar[i].close, y = reference[i].close;
                c[i].value = x;
                r[i].value = y;
                const double value = v[i].value = change(x, y);
                a[i].value = meanStep(entry + i, leaving[i].value, start + i, value);
            }
        };
        const int head = mean.beforeFull(start, n);
        steps(0, head, [&](RANGEBUF* e, double gone, int b, double x) { return mean.step(e, gone, b, x, first); });
        steps(head, n, [&](RANGEBUF* e, double gone, int b, double x) { return mean.stepFull(e, gone, b, x, first); });
    });
    return true;
}

struct Greater {
    bool operator()(double a, double b) const { return a > b; }
    static void blocks(const double* inputs, const double* own, int n, int count, double* out) {
        FusedKernels::highest(inputs, own, n, count, out);
    }
};
struct Less {
    bool operator()(double a, double b) const { return a < b; }
    static void blocks(const double* inputs, const double* own, int n, int count, double* out) {
        FusedKernels::lowest(inputs, own, n, count, out);
    }
};

}  // namespace FusedRun
}  // namespace NData
}  // namespace Velmor
