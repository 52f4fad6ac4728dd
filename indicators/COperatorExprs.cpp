/*
 * Computes arithmetic, comparisons and conditions from operand values, one bar at a time or over a
 * run. The run forms use out as working storage: an operand's values land there first and are then
 * overwritten by the results. AND and IF skip operands bar by bar, so their run forms evaluate
 * whole operands only when the skippable ones leave no trace, and otherwise fall back to the base
 * loop.
 */
#include "indicators/COperatorExprs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "indicators/SpanScratch.h"

namespace Velmor {
namespace NData {

double CNegExpr::evaluate(int bar) { return -a_->evaluate(bar); }
void CNegExpr::evaluateSpan(int from, int count, double* out) {
    a_->evaluateSpan(from, count, out);
    for (int k = 0; k < count; ++k) out[k] = -out[k];
}

double CAbsExpr::evaluate(int bar) { return std::fabs(a_->evaluate(bar)); }
void CAbsExpr::evaluateSpan(int from, int count, double* out) {
    a_->evaluateSpan(from, count, out);
    for (int k = 0; k < count; ++k) out[k] = std::fabs(out[k]);
}

namespace {
inline double add(double a, double b) { return a + b; }
inline double sub(double a, double b) { return a - b; }
inline double mul(double a, double b) { return a * b; }
inline double gt(double a, double b) { return a > b ? 1.0 : 0.0; }
inline double lt(double a, double b) { return a < b ? 1.0 : 0.0; }
inline double eq(double a, double b) { return a == b ? 1.0 : 0.0; }
// A comparison with NaN is false and so picks b: a NaN in a is dropped, while a NaN in b is passed
// on.
inline double max(double a, double b) { return a > b ? a : b; }
// Far above the drift of a running average over thousands of bars (a few units in the
// last place each), far below any move a chart could show.
constexpr double kRoundingNoise = 1e-10;
// The tolerance scales with the larger magnitude: near 50 it is 5e-9, so 50 and 50.000000001 give
// 0, while 50 and 50.00001 keep their difference. A NaN operand fails the test and comes back as
// NaN.
inline double spread(double a, double b) {
    const double d = a - b;
    return std::fabs(d) <= kRoundingNoise * std::max(std::fabs(a), std::fabs(b)) ? 0.0 : d;
}
}  // namespace

// Each binary node evaluates A, then B, then combines them, bar by bar or over a run.
#define VELMOR_BINARY_BODY(Name, op)                                           \
    double Name::evaluate(int bar) {                                           \
        const double a = a_->evaluate(bar);                                    \
        return op(a, b_->evaluate(bar));                                       \
    }                                                                          \
    void Name::evaluateSpan(int from, int count, double* out) {                \
        combineSpan(from, count, out, [](double a, double b) { return op(a, b); }); \
    }

// The generated evaluate() keeps A in a local first because C++ leaves the order of argument
// evaluation open, and operands that keep state must run A before B.
VELMOR_BINARY_BODY(CAddExpr, add)
VELMOR_BINARY_BODY(CSubExpr, sub)
VELMOR_BINARY_BODY(CMulExpr, mul)
VELMOR_BINARY_BODY(CDivExpr, divide)
VELMOR_BINARY_BODY(CGtExpr, gt)
VELMOR_BINARY_BODY(CLtExpr, lt)
VELMOR_BINARY_BODY(CEqExpr, eq)
VELMOR_BINARY_BODY(CMaxExpr, max)
VELMOR_BINARY_BODY(CSpreadExpr, spread)

#undef VELMOR_BINARY_BODY

CClampExpr::CClampExpr(CExprPtr a, double low, double high) : COpAExpr(std::move(a)), low_(low), high_(high) {}

double CClampExpr::evaluate(int bar) { return clampValue(a_->evaluate(bar), low_, high_); }

void CClampExpr::evaluateSpan(int from, int count, double* out) {
    a_->evaluateSpan(from, count, out);
    for (int k = 0; k < count; ++k) out[k] = clampValue(out[k], low_, high_);
}

// Where A is 0, B gets no call, so window nodes under B store no entry for that bar.
double CAndExpr::evaluate(int bar) {
    if (a_->evaluate(bar) == 0) return 0;
    return b_->evaluate(bar) == 0 ? 0.0 : 1.0;
}

void CAndExpr::evaluateSpan(int from, int count, double* out) {
    // B may be evaluated where A is 0 only if that leaves no trace.
    if (!b_->leavesNoTrace()) return CExpr::evaluateSpan(from, count, out);
    // B now also runs at bars where A is 0 and may throw there although evaluate() would not; the
    // caller then repeats the run bar by bar.
    combineSpan(from, count, out, [](double a, double b) { return a == 0 ? 0.0 : (b == 0 ? 0.0 : 1.0); });
}

double CIfExpr::evaluate(int bar) {
    return a_->evaluate(bar) != 0 ? b_->evaluate(bar) : c_->evaluate(bar);
}

void CIfExpr::evaluateSpan(int from, int count, double* out) {
    if (!b_->leavesNoTrace() || !c_->leavesNoTrace()) return CExpr::evaluateSpan(from, count, out);
    SpanScratch::Frame whenTrue, whenFalse;
    // The condition stays in out until the last loop, which is why the branches need frames of
    // their own.
    a_->evaluateSpan(from, count, out);
    // A constant branch (the 0 of "else nothing") is chosen as a value.
    double constant;
    if (c_->isConstant(&constant)) {
        b_->evaluateSpan(from, count, whenTrue.data());
        // With conditions 1, 0, B values 7, 8 and a constant C of 0, out becomes 7, 0.
        for (int k = 0; k < count; ++k) out[k] = out[k] != 0 ? whenTrue[k] : constant;
        return;
    }
    if (b_->isConstant(&constant)) {
        c_->evaluateSpan(from, count, whenFalse.data());
        for (int k = 0; k < count; ++k) out[k] = out[k] != 0 ? constant : whenFalse[k];
        return;
    }
    b_->evaluateSpan(from, count, whenTrue.data());
    c_->evaluateSpan(from, count, whenFalse.data());
    for (int k = 0; k < count; ++k) out[k] = out[k] != 0 ? whenTrue[k] : whenFalse[k];
}

}  // namespace NData
}  // namespace Velmor
