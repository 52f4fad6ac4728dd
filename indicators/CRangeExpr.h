#pragma once
// Window functions: a value per bar computed from the input X at that bar and the node's
// own entries of earlier bars (the inputs and results it stored), over a window of N bars
// that never reaches before the indicator's first valid bar. While that bar is not known
// yet (or is the bar itself) most functions answer x itself: every line starts where the
// indicator starts. A window of 0 answers NaN, which switches a line off.
//
// Threading: UI thread only.

#include "core/SequentialBuffer.h"
#include "indicators/CExpr.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

struct RANGEBUF {
    double value = 0;   // the input X at the bar
    double result = 0;  // the node's result at the bar
};

class CRangeExpr : public COpABExpr {
public:
    // X the input, N the window length.
    CRangeExpr(CExprPtr x, CExprPtr n);

    // Reads the window on first use, evaluates X, stores it, aggregates and stores the
    // result in the bar's entry.
    double evaluate(int bar) override;
    // Resets X and N, forgets the window length and empties the entries.
    void reset() override;
    bool leavesNoTrace() const override { return false; }

    // windowLength = N at bar 0, truncated toward zero.
    virtual void updateWindow();
    // The result at the bar from its input x and the entries of earlier bars.
    virtual double aggregate(int bar, double x) = 0;

    int windowLength = -1;  // -1 until read
    Util::SequentialBuffer<RANGEBUF> entries;

protected:
    // The first valid bar of the running evaluation (-1 while unknown).
    static int firstBar() { return evaluationContext().firstValidBar; }
    double inputAt(int bar) const { return entries.at(bar).value; }
    double resultAt(int bar) const { return entries.at(bar).result; }
    // Makes the entries hold the bar; an empty ring after that (a negative bar) throws.
    void holdEntry(int bar);

    // evaluateSpan of a concrete window node: X over the run, then the node's own step
    // (called directly, so the compiler can inline it) bar after bar, with the first valid
    // bar read once and the previous result carried from bar to bar.
    template <typename Node>
    static void spanOf(Node& node, int from, int count, double* out);
};

template <typename Node>
void CRangeExpr::spanOf(Node& node, int from, int count, double* out) {
    if (count <= 0) return;
    if (node.windowLength < 0) node.updateWindow();
    // Without the previous bar's entry the bar-by-bar rules decide what to throw.
    if (from < 1 || !node.entries.holds(from - 1)) return node.CExpr::evaluateSpan(from, count, out);
    node.a_->evaluateSpan(from, count, out);
    holdRun(node.entries, from, count);
    const int first = firstBar();
    RANGEBUF* entries = node.entries.data.data();
    const int mask = node.entries.mask;
    double prev = entries[(from - 1) & mask].result;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        RANGEBUF& entry = entries[bar & mask];
        entry.value = out[k];
        prev = entry.result = node.Node::step(bar, out[k], first, prev);
        out[k] = prev;
    }
}

}  // namespace NData
}  // namespace Velmor
