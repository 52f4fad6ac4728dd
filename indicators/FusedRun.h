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

// The bars of the context's series, read straight from its ring.
class Prices {
public:
    // Answers false unless bars [from, from + count) are all held.
    bool hold(const StandardEvaluationContext& context, int from, int count) {
        const OHLCDataBuffer* series = context.series.get();
        if (series == nullptr || count <= 0 || !series->holds(from) || !series->holds(from + count - 1))
            return false;
        data_ = series->data.data();
        mask_ = series->mask;
        return true;
    }
    const OHLCDataItem& operator[](int bar) const { return data_[bar & mask_]; }

private:
    const OHLCDataItem* data_ = nullptr;
    int mask_ = 0;
};

// A named series' cache over the run, held once the run's checks passed.
class Cache {
public:
    Cache(CAssignExpr& series, int from, int count) {
        holdRun(series.cache, from, count);
        data_ = series.cache.data.data();
        mask_ = series.cache.mask;
    }
    void set(int bar, double value) const { data_[bar & mask_].value = value; }

private:
    ASSIGNBUF* data_;
    int mask_;
};

// A window node over the run: its input stored and its rule applied at each bar, the
// previous result carried from bar to bar. Check with ready() for every window of the run
// before constructing any.
template <typename Node>
class Window {
public:
    static bool ready(Node& node, int from, int count) { return node.canRunDirect(from, count); }

    Window(Node& node, int from, int count) : node_(node) {
        holdRun(node.entries, from, count);
        data_ = node.entries.data.data();
        mask_ = node.entries.mask;
        prev_ = data_[(from - 1) & mask_].result;
    }
    // The node's result at the bar for the input x; bars in increasing order.
    double operator()(int bar, double x, int first) {
        RANGEBUF& entry = data_[bar & mask_];
        entry.value = x;
        prev_ = entry.result = node_.Node::step(bar, x, first, prev_, CRangeExpr::RingInputs{data_, mask_});
        return prev_;
    }

private:
    Node& node_;
    RANGEBUF* data_;
    int mask_;
    double prev_;
};

// HHV or LLV over the run, keeping where the window's extreme lies and scanning the window
// again only when that bar leaves it (the same choice among equal inputs as the node's own
// run: the earliest of the window, unless the bar's input equals it).
template <typename Better>
class Extreme {
public:
    static bool ready(CRangeExpr& node, int from, int count) { return node.canRunDirect(from, count); }

    Extreme(CRangeExpr& node, int from, int count) : length_(node.windowLength) {
        holdRun(node.entries, from, count);
        data_ = node.entries.data.data();
        mask_ = node.entries.mask;
    }
    double operator()(int bar, double x, int first) {
        RANGEBUF& entry = data_[bar & mask_];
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
    double input(int bar) const { return data_[bar & mask_].value; }

    const int length_;
    RANGEBUF* data_;
    int mask_;
    int best_ = -1;     // the best non-NaN input of [start, scanned), -1 for none
    double bestValue_ = 0;  // its value
    int scanned_ = -1;  // -1 until a first window was scanned
};

struct Greater {
    bool operator()(double a, double b) const { return a > b; }
};
struct Less {
    bool operator()(double a, double b) const { return a < b; }
};

}  // namespace FusedRun
}  // namespace NData
}  // namespace Velmor
