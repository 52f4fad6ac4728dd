#pragma once
// The formula nodes every indicator is built from. A node answers its value at a bar;
// nodes with operands own them jointly with whoever else refers to the same sub-tree.
// Price leaves read the bars through the evaluation context that the indicator sets before
// it evaluates (EvaluationContext.h).
//
// Bars are absolute positions in the K-line series (0 is the first bar ever appended); an
// indicator computes its bars in increasing order, so nodes that keep per-bar state (named
// series, window functions, the SAR) read their own earlier bars from rings of 1,024.
//
// Threading: UI thread only, during one indicator's evaluation at a time.

#include <memory>
#include <vector>

#include "core/Object.h"

namespace Velmor {
namespace NData {

class CRangeExpr;

class CExpr : public OS::Object {
public:
    ~CExpr() override = default;

    // The node's value at the bar. Throws OS::Exception when it needs a bar that is not
    // held (a price outside the series, a REF before the oldest bar, an uncached bar).
    virtual double evaluate(int bar) = 0;
    // Back to the state after construction: caches emptied, values read once read again.
    virtual void reset() = 0;

    // The values of bars [from, from + count) into out (count at most SpanScratch::kBars),
    // with the same values and the same effect on the node's state as evaluate() called bar
    // after bar. The base does exactly that; nodes override it with one loop over the run,
    // which is what makes a full evaluation cheap. A throw leaves the run's state
    // unspecified: the caller computes the run again bar by bar.
    virtual void evaluateSpan(int from, int count, double* out);
    // Evaluates this node and `others` (n nodes of its own class) over the same run at once,
    // outs[0] for this node and outs[1 + i] for others[i], so that their bar-to-bar
    // recurrences overlap instead of running one after the other: the same values and
    // effects as evaluating them one after the other. Answers false where the node cannot
    // (the caller then evaluates them one by one); anything it did by then is done again
    // by that, with the same result.
    virtual bool evaluateSpanTogether(CExpr* const* others, int n, int from, int count, double* const* outs) {
        return false;
    }
    // Appends the named series whose caches the node's formula reads.
    virtual void collectSeries(std::vector<const CExpr*>& out) const {}
    // Appends the window nodes of the node's formula, in operand order, up to the named
    // series it reads (their windows are theirs): the rings an evaluation leaves behind.
    virtual void collectWindows(std::vector<const CRangeExpr*>& out) const {}

    // True when evaluating the node leaves nothing behind (no cache or window entry written),
    // so that it may be evaluated at bars where a condition would not have chosen it.
    virtual bool leavesNoTrace() const { return true; }

    // How many bars before the evaluated one the node certainly reads through REFs of fixed
    // shift: evaluating it at a bar closer than that to the oldest held bar throws. Operands
    // that a condition may skip do not count. Lets the first valid bar be found without
    // throwing at every bar before it.
    virtual int certainReach() const { return 0; }
    // The node's value when it is the same at every bar (a constant or a parameter).
    virtual bool isConstant(double* value) const { return false; }
};

using CExprPtr = std::shared_ptr<CExpr>;

// A node's value truncated toward zero into an int: window lengths, shifts and parameter
// values. NaN reads as 0; values beyond the int range stop at its ends.
int truncateToInt(double value);

// Operator bases: one to four operands, reset in order.
class COpAExpr : public CExpr {
public:
    explicit COpAExpr(CExprPtr a);
    void reset() override;
    bool leavesNoTrace() const override;
    int certainReach() const override { return a_->certainReach(); }

    void collectSeries(std::vector<const CExpr*>& out) const override;
    void collectWindows(std::vector<const CRangeExpr*>& out) const override;

protected:
    const CExprPtr a_;
};

class COpABExpr : public CExpr {
public:
    COpABExpr(CExprPtr a, CExprPtr b);
    void reset() override;
    bool leavesNoTrace() const override;
    int certainReach() const override;

    void collectSeries(std::vector<const CExpr*>& out) const override;
    void collectWindows(std::vector<const CRangeExpr*>& out) const override;

protected:
    // out = op(A, B) over a run; A is evaluated first.
    template <typename Op>
    void combineSpan(int from, int count, double* out, Op op);

    const CExprPtr a_, b_;
};

class COpABCExpr : public CExpr {
public:
    COpABCExpr(CExprPtr a, CExprPtr b, CExprPtr c);
    void reset() override;
    bool leavesNoTrace() const override;
    int certainReach() const override;

    void collectSeries(std::vector<const CExpr*>& out) const override;
    void collectWindows(std::vector<const CRangeExpr*>& out) const override;

protected:
    const CExprPtr a_, b_, c_;
};

class COpABCDExpr : public CExpr {
public:
    COpABCDExpr(CExprPtr a, CExprPtr b, CExprPtr c, CExprPtr d);
    void reset() override;
    bool leavesNoTrace() const override;
    int certainReach() const override;

    void collectSeries(std::vector<const CExpr*>& out) const override;
    void collectWindows(std::vector<const CRangeExpr*>& out) const override;

protected:
    const CExprPtr a_, b_, c_, d_;
};

}  // namespace NData
}  // namespace Velmor

#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {

template <typename Op>
void COpABExpr::combineSpan(int from, int count, double* out, Op op) {
    // A constant operand (the 100 of a percentage, the 0 of a floor) is combined as a value,
    // not spread over a run first. Constants leave no trace, so skipping their evaluation
    // changes nothing.
    double constant;
    if (b_->isConstant(&constant)) {
        a_->evaluateSpan(from, count, out);
        for (int k = 0; k < count; ++k) out[k] = op(out[k], constant);
        return;
    }
    if (a_->isConstant(&constant)) {
        b_->evaluateSpan(from, count, out);
        for (int k = 0; k < count; ++k) out[k] = op(constant, out[k]);
        return;
    }
    SpanScratch::Frame b;
    // Two averages of one kind (the two of a ratio, the fast and slow line of a difference)
    // run side by side.
    CExpr* const other = b_.get();
    double* const outs[] = {out, b.data()};
    if (!a_->evaluateSpanTogether(&other, 1, from, count, outs)) {
        a_->evaluateSpan(from, count, out);
        b_->evaluateSpan(from, count, b.data());
    }
    for (int k = 0; k < count; ++k) out[k] = op(out[k], b[k]);
}

}  // namespace NData
}  // namespace Velmor
