#pragma once
// The window functions of the formulas. N is the window length, x the input at bar i,
// first the indicator's first valid bar, n = i - first + 1 the bars since it (bar i
// included), prev the node's result at bar i - 1 and X[j] its stored input at bar j.
// While first is unknown, or i is not after it, they answer x (the counting, deviation and
// SAR nodes say what they answer instead).
//
// Threading: UI thread only.

#include "core/SequentialBuffer.h"
#include "indicators/CAssignExpr.h"
#include "indicators/CRangeExpr.h"

namespace Velmor {
namespace NData {

// Each node computes its result in step(): from the input x at the bar, the first valid
// bar and the node's result at the bar before (read only where the rules read it).
// aggregate() calls it with the running evaluation's values; a run of bars calls it directly.
#define VELMOR_WINDOW_EXPR(Name)                                        \
    class Name : public CRangeExpr {                                    \
    public:                                                             \
        using CRangeExpr::CRangeExpr;                                   \
        double aggregate(int bar, double x) override;                   \
        void evaluateSpan(int from, int count, double* out) override;   \
        double step(int bar, double x, int first, double prev);         \
    }

// Simple moving average: the mean of the bars since first while n <= N, then it slides.
VELMOR_WINDOW_EXPR(CMaExpr);
// Sum over the window; a window of 0 sums every bar since first.
VELMOR_WINDOW_EXPR(CSumExpr);
// Highest and lowest X over the window.
VELMOR_WINDOW_EXPR(CHhvExpr);
VELMOR_WINDOW_EXPR(CLlvExpr);
// How many bars of the window have a non-zero X (NaN counts as non-zero).
VELMOR_WINDOW_EXPR(CCountExpr);

#undef VELMOR_WINDOW_EXPR

// Exponential moving average: prev + (x - prev) * 2 / (N + 1).
class CEmaExpr : public CRangeExpr {
public:
    using CRangeExpr::CRangeExpr;
    void updateWindow() override;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    double step(int bar, double x, int first, double prev);

    double alpha = 0;
};

// EMA that starts as the mean of the bars since first while n <= N.
class CExpmemaExpr : public CEmaExpr {
public:
    using CEmaExpr::CEmaExpr;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    double step(int bar, double x, int first, double prev);
};

// Weighted moving average: ((k - 1) * prev + M * x) / k with k = min(N, n).
class CSmaExpr : public CRangeExpr {
public:
    // X, N and the weight M.
    CSmaExpr(CExprPtr x, CExprPtr n, CExprPtr m);
    void updateWindow() override;
    void reset() override;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    double step(int bar, double x, int first, double prev);

    double weight = 0;

private:
    const CExprPtr m_;
};

struct STDBUF {
    double mean = 0;
};

// Population standard deviation over the window (divided by the bar count, not count - 1),
// around a mean that slides like MA's. 0 while first is unknown or i is not after it.
class CStdExpr : public CRangeExpr {
public:
    using CRangeExpr::CRangeExpr;
    void reset() override;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    double step(int bar, double x, int first, double prev);

    Util::SequentialBuffer<STDBUF> meanSeries;
};

// Mean absolute deviation from the window mean. 0 while first is unknown or i is not after
// it.
class CAvedevExpr : public CRangeExpr {
public:
    using CRangeExpr::CRangeExpr;
    void reset() override;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    double step(int bar, double x, int first, double prev);

    Util::SequentialBuffer<ASSIGNBUF> meanSeries;
};

}  // namespace NData
}  // namespace Velmor
