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
// bar, the node's result at the bar before (read only where the rules read it) and the
// stored inputs of earlier bars. aggregate() calls it with the running evaluation's values
// and checked reads; a run of bars calls it directly, reading the ring.
#define VELMOR_WINDOW_EXPR(Name)                                                      \
    class Name : public CRangeExpr {                                                  \
    public:                                                                           \
        using CRangeExpr::CRangeExpr;                                                 \
        double aggregate(int bar, double x) override;                                 \
        void evaluateSpan(int from, int count, double* out) override;                 \
        bool evaluateSpanTogether(CExpr* const* others, int n, int from, int count,   \
                                  double* const* outs) override;                      \
        template <typename Inputs>                                                    \
        double step(int bar, double x, int first, double prev, const Inputs& inputs); \
    }

// Simple moving average: the mean of the bars since first while n <= N, then it slides.
VELMOR_WINDOW_EXPR(CMaExpr);
// Sum over the window; a window of 0 sums every bar since first.
VELMOR_WINDOW_EXPR(CSumExpr);
// Highest and lowest X over the window. A run keeps where the window's extreme lies and
// scans the window again only when that bar leaves it.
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
    bool evaluateSpanTogether(CExpr* const* others, int n, int from, int count, double* const* outs) override;
    int inputReach() const override { return 0; }
    template <typename Inputs>
    double step(int bar, double x, int first, double prev, const Inputs&);

    double alpha = 0;
};

// EMA that starts as the mean of the bars since first while n <= N.
class CExpmemaExpr : public CEmaExpr {
public:
    using CEmaExpr::CEmaExpr;
    double aggregate(int bar, double x) override;
    void evaluateSpan(int from, int count, double* out) override;
    bool evaluateSpanTogether(CExpr* const* others, int n, int from, int count, double* const* outs) override;
    template <typename Inputs>
    double step(int bar, double x, int first, double prev, const Inputs&);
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
    int inputReach() const override { return 0; }
    bool evaluateSpanTogether(CExpr* const* others, int n, int from, int count, double* const* outs) override;
    void collectSeries(std::vector<const CExpr*>& out) const override;
    template <typename Inputs>
    double step(int bar, double x, int first, double prev, const Inputs&);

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
    // A run keeps several bars' sums of squares in flight at once, each in the order the
    // bar-by-bar rule adds them.
    void evaluateSpan(int from, int count, double* out) override;
    template <typename Inputs>
    double step(int bar, double x, int first, double prev, const Inputs& inputs);

    Util::SequentialBuffer<STDBUF> meanSeries;
};

// Mean absolute deviation from the window mean. 0 while first is unknown or i is not after
// it.
class CAvedevExpr : public CRangeExpr {
public:
    using CRangeExpr::CRangeExpr;
    void reset() override;
    double aggregate(int bar, double x) override;
    // As the deviation's: several bars' sums in flight at once, each in its own order.
    void evaluateSpan(int from, int count, double* out) override;
    template <typename Inputs>
    double step(int bar, double x, int first, double prev, const Inputs& inputs);

    Util::SequentialBuffer<ASSIGNBUF> meanSeries;
};

}  // namespace NData
}  // namespace Velmor
