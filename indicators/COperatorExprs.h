#pragma once
// Arithmetic, comparison and logic over operand values at the same bar.
//
// Numbers follow the charting conventions rather than IEEE division: a zero numerator
// gives 0 and a zero denominator gives +-1,000,000, so a flat market draws a line instead of
// holes. Comparisons with NaN are false; as a condition NaN counts as true (non-zero).
//
// Threading: UI thread only.

#include "indicators/CExpr.h"

namespace Velmor {
namespace NData {

// The division rule: 0 when a is 0 (whatever b is), else +-1,000,000 by a's sign when b is
// 0, else a / b.
inline double divide(double a, double b) {
    if (a == 0) return 0;
    if (b == 0) return a > 0 ? 1000000.0 : -1000000.0;
    return a / b;
}

// x held within [low, high]; NaN stays NaN.
inline double clampValue(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

class CNegExpr : public COpAExpr {
public:
    using COpAExpr::COpAExpr;
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;
};

class CAbsExpr : public COpAExpr {
public:
    using COpAExpr::COpAExpr;
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;
};

#define VELMOR_BINARY_EXPR(Name)                                         \
    class Name : public COpABExpr {                                      \
    public:                                                              \
        using COpABExpr::COpABExpr;                                      \
        double evaluate(int bar) override;                               \
        void evaluateSpan(int from, int count, double* out) override;    \
    }

VELMOR_BINARY_EXPR(CAddExpr);
VELMOR_BINARY_EXPR(CSubExpr);
VELMOR_BINARY_EXPR(CMulExpr);
// A, then B, both evaluated; the division rule above.
VELMOR_BINARY_EXPR(CDivExpr);
// 1 when A > B (A < B, A == B exactly), else 0.
VELMOR_BINARY_EXPR(CGtExpr);
VELMOR_BINARY_EXPR(CLtExpr);
VELMOR_BINARY_EXPR(CEqExpr);
// A when A > B, else B.
VELMOR_BINARY_EXPR(CMaxExpr);
// A - B of two values of one series computed with rounding (an RSI from running averages):
// 0 where the difference is within rounding of the values. Such a series is constant over
// a flat market in exact arithmetic but drifts by a few units in the last place, and a
// stochastic of it would divide that noise by noise.
VELMOR_BINARY_EXPR(CSpreadExpr);
#undef VELMOR_BINARY_EXPR

// A held within [low, high]: a stochastic is a share of its window's range, which the
// rounding of running averages (or a bar whose close lies outside its high and low) could
// otherwise push past either end. NaN stays NaN.
class CClampExpr : public COpAExpr {
public:
    CClampExpr(CExprPtr a, double low, double high);
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;

private:
    const double low_, high_;
};

// 0 when A is 0, without evaluating B; else 0 when B is 0, else 1.
class CAndExpr : public COpABExpr {
public:
    using COpABExpr::COpABExpr;
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;
    int certainReach() const override { return a_->certainReach(); }
};

// B when A is non-zero, else C; only the chosen branch is evaluated.
class CIfExpr : public COpABCExpr {
public:
    using COpABCExpr::COpABCExpr;
    double evaluate(int bar) override;
    void evaluateSpan(int from, int count, double* out) override;
    int certainReach() const override { return a_->certainReach(); }
};

}  // namespace NData
}  // namespace Velmor
