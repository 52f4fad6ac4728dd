#pragma once
// Named series: the per-bar values of a sub-formula, computed once per bar by the indicator
// and read from the cache by the formulas that refer to it and by the chart. Outputs are
// named series the chart draws; range outputs show their window length in their name.
//
// Threading: UI thread only.

#include <string>

#include "core/SequentialBuffer.h"
#include "indicators/CExpr.h"

namespace Velmor {
namespace NData {

struct ASSIGNBUF {
    double value = 0;
};

class CRangeExpr;

class CAssignExpr : public COpAExpr {
public:
    CAssignExpr(std::wstring name, CExprPtr a);

    // The cached value of the bar. A bar not cached (not computed yet, or more than 1,023
    // bars older than the newest) throws OS::Exception; it never computes.
    double evaluate(int bar) override;
    // Resets A and empties the cache.
    void reset() override;
    void evaluateSpan(int from, int count, double* out) override;
    // Reading the cache leaves no trace and reaches no other bar, whatever A does.
    bool leavesNoTrace() const override { return true; }
    int certainReach() const override { return 0; }
    // The reach of the series' own formula.
    int formulaReach() const { return a_->certainReach(); }
    // A formula that refers to the series reads its cache, not the series' own formula.
    void collectSeries(std::vector<const CExpr*>& out) const override { out.push_back(this); }
    void collectWindows(std::vector<const CRangeExpr*>& out) const override {}
    // The series' own formula.
    CExpr& formula() const { return *a_; }

    virtual const std::wstring& getName();

    // Computes the bar and caches it. Bars skipped since the newest cached one read 0.
    // A negative bar throws OS::Exception; so does A when it cannot be computed there (the
    // bar then keeps what it held: 0 for a new bar).
    void computeAt(int bar);
    // computeAt over bars [from, from + count), count at most SpanScratch::kBars.
    void computeSpan(int from, int count);
    // computeSpan of n series (at most 4) whose formulas are nodes of one class that can
    // be evaluated together, none reading another's cache; one after the other where the
    // formulas cannot be.
    static void computeSpanTogether(CAssignExpr* const* series, int n, int from, int count);
    // What computeAt leaves when A throws at the bar: the bar held, its value unchanged.
    void holdFailed(int bar);
    // Makes the bars [from, to) read NaN (they could not be computed).
    void markUncomputed(int from, int to);

    std::wstring name;
    Util::SequentialBuffer<ASSIGNBUF> cache;

private:
    // Writes the values of held bars [from, from + count).
    void store(int from, int count, const double* values);
};

// A named series the chart draws, with its style (0 not drawn, 1 line, 2 volume columns,
// 3 bars around zero, 4 dots) and its legend colour (an index into the theme's colours; -1
// for 5 plus the output's position).
class COutputExpr : public CAssignExpr {
public:
    COutputExpr(std::wstring name, int drawStyle, int colorIndex, CExprPtr a);

    int drawStyle;
    int colorIndex;
};

// An output over a window function, shown as its name followed by the window length (an
// "MA" over a window of 5 shows "MA5"); the bare name until the window was first read.
class CRangeOutputExpr : public COutputExpr {
public:
    CRangeOutputExpr(std::wstring name, int drawStyle, int colorIndex,
                     std::shared_ptr<CRangeExpr> a);
    // The output draws `formula`, a formula over the window (the window held within a range).
    CRangeOutputExpr(std::wstring name, int drawStyle, int colorIndex,
                     std::shared_ptr<CRangeExpr> window, CExprPtr formula);

    const std::wstring& getName() override;

    std::wstring shownName;
    int shownLength = -1;

private:
    const std::shared_ptr<CRangeExpr> window_;
};

}  // namespace NData
}  // namespace Velmor
