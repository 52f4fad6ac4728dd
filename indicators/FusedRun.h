#pragma once
// The pieces of an indicator's fused run (Indicator::computeFusedRun): one loop over a run
// of bars that computes every series of the indicator at each bar. Each piece is checked
// once, before anything is written; inside the loop nothing is checked, looked up or called
// through a virtual, and each value is computed once however many formulas read it. What
// the loop writes (the series' caches, the window nodes' entries) is what the series' own
// evaluation writes, so later updates, bar by bar, continue from it.
//
// Threading: UI thread only.

#include "indicators/CAssignExpr.h"
#include "indicators/COperatorExprs.h"
#include "indicators/CRangeExpr.h"
#include "indicators/CRefExpr.h"
#include "indicators/CWindowSteps.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {
namespace FusedRun {

// Every ring is of the standard size, so that one bar has one slot in all of them and the
// slot is computed once per bar, with no mask held in a register. A ring of another size
// (none is made) leaves the run to the general evaluation.
constexpr int kMask = Util::SequentialBuffer<ASSIGNBUF>::kCapacity - 1;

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

private:
    const OHLCDataItem* data_ = nullptr;
};

// A named series' cache over the run, held once the run's checks passed (the indicator
// checked every cache's size).
class Cache {
public:
    Cache(CAssignExpr& series, int from, int count) {
        holdRun(series.cache, from, count);
        data_ = series.cache.data.data();
    }
    void set(int bar, double value) const { data_[bar & kMask].value = value; }
    double get(int bar) const { return data_[bar & kMask].value; }

private:
    ASSIGNBUF* data_;
};

// A window node over the run: its input stored and its rule applied at each bar, the
// previous result carried from bar to bar. Check with ready() for every window of the run
// before constructing any.
template <typename Node>
class Window {
public:
    static bool ready(Node& node, int from, int count) {
        return node.entries.mask == kMask && node.canRunDirect(from, count);
    }

    Window(Node& node, int from, int count) : node_(node) {
        holdRun(node.entries, from, count);
        data_ = node.entries.data.data();
        prev_ = data_[(from - 1) & kMask].result;
    }
    // The node's result at the bar for the input x; bars in increasing order.
    double operator()(int bar, double x, int first) {
        RANGEBUF& entry = data_[bar & kMask];
        entry.value = x;
        prev_ = entry.result = node_.Node::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, kMask});
        return prev_;
    }

private:
    Node& node_;
    RANGEBUF* data_;
    double prev_;
};

// HHV or LLV over the run, keeping where the window's extreme lies and scanning the window
// again only when that bar leaves it (the same choice among equal inputs as the node's own
// run: the earliest of the window, unless the bar's input equals it).
template <typename Better>
class Extreme {
public:
    static bool ready(CRangeExpr& node, int from, int count) {
        return node.entries.mask == kMask && node.canRunDirect(from, count);
    }

    Extreme(CRangeExpr& node, int from, int count) : length_(node.windowLength) {
        holdRun(node.entries, from, count);
        data_ = node.entries.data.data();
    }
    double operator()(int bar, double x, int first) {
        RANGEBUF& entry = data_[bar & kMask];
        entry.value = x;
        double result;
        if (length_ == 0) {
            result = WindowRules::kWindowNaN;
        } else if (WindowRules::warmingUp(first, bar)) {
            result = x;
        } else {
            const Better better;
            const int start = bar - length_ + 1 > first ? bar - length_ + 1 : first;
            if (scanned_ < 0 || best_ < start) {
                best_ = -1;
                for (int j = start; j < bar; ++j) {
                    const double v = input(j);
                    // A NaN input is never better than another, nor taken as the first.
                    if (best_ < 0 ? !std::isnan(v) : better(v, bestValue_)) {
                        best_ = j;
                        bestValue_ = v;
                    }
                }
            } else {
                for (int j = scanned_; j < bar; ++j) {
                    const double v = input(j);
                    if (better(v, bestValue_)) {
                        best_ = j;
                        bestValue_ = v;
                    }
                }
            }
            scanned_ = bar;
            result = best_ >= 0 && better(bestValue_, x) ? bestValue_ : x;
        }
        entry.result = result;
        return result;
    }

private:
    double input(int bar) const { return data_[bar & kMask].value; }

    const int length_;
    RANGEBUF* data_;
    int best_ = -1;     // the best non-NaN input of [start, scanned), -1 for none
    double bestValue_ = 0;  // its value
    int scanned_ = -1;  // -1 until a first window was scanned
};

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
    Window<CMaExpr> mean(meanNode, from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const double c = bars[bar].close, r = bars[bar - shift].close;
        close.set(bar, c);
        shifted.set(bar, r);
        const double value = change(c, r);
        changes.set(bar, value);
        average.set(bar, mean(bar, value, first));
    }
    return true;
}

struct Greater {
    bool operator()(double a, double b) const { return a > b; }
};
struct Less {
    bool operator()(double a, double b) const { return a < b; }
};

}  // namespace FusedRun
}  // namespace NData
}  // namespace Velmor
