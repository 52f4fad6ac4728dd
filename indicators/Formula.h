/*
 * Builds the expression trees of indicators, one heap node per call, with each node taking over
 * the operand pointers passed to it. Prices, arithmetic, comparisons, ref and sar come back as the
 * general CExprPtr. Window functions, parameters, assignments and outputs come back under a more
 * specific type, which rangeOutput relies on when it asks for a CRangeExpr. Trees are therefore
 * written from the inside out: operands first, then the assignment or output that names the
 * result.
 */
#pragma once
// Shorthands that let an indicator's constructor write its formulas as they read:
//   sub(ema(close(), shortN), ema(close(), longN))
// Every call makes a node of its own; a sub-tree used twice is passed as the same pointer.
//
// Threading: UI thread only (indicators are built there).

#include <memory>
#include <string>
#include <utility>

#include "indicators/CAssignExpr.h"
#include "indicators/CLeafExprs.h"
#include "indicators/COperatorExprs.h"
#include "indicators/CParameterExpr.h"
#include "indicators/CRefExpr.h"
#include "indicators/CSarExpr.h"
#include "indicators/CWindowExprs.h"

namespace Velmor {
namespace NData {
namespace Formula {

// The price leaves are given no series. Prices belong to the evaluation context, so a tree can be
// built before there is data to read.
inline CExprPtr open() { return std::make_shared<COpenExpr>(); }
inline CExprPtr high() { return std::make_shared<CHighExpr>(); }
inline CExprPtr low() { return std::make_shared<CLowExpr>(); }
inline CExprPtr close() { return std::make_shared<CCloseExpr>(); }
inline CExprPtr vol() { return std::make_shared<CVolumeExpr>(); }
// Operands are nodes, so a literal has to be wrapped: half of x is div(x, num(2)).
inline CExprPtr num(double v) { return std::make_shared<CConstExpr>(v); }

// Operands are taken by value and moved on. A temporary passes through without an extra reference,
// while a named pointer is copied and stays usable by the caller, which is how a sub-tree gets
// shared.
inline CExprPtr neg(CExprPtr a) { return std::make_shared<CNegExpr>(std::move(a)); }
inline CExprPtr abs(CExprPtr a) { return std::make_shared<CAbsExpr>(std::move(a)); }
inline CExprPtr add(CExprPtr a, CExprPtr b) { return std::make_shared<CAddExpr>(std::move(a), std::move(b)); }
inline CExprPtr sub(CExprPtr a, CExprPtr b) { return std::make_shared<CSubExpr>(std::move(a), std::move(b)); }
inline CExprPtr mul(CExprPtr a, CExprPtr b) { return std::make_shared<CMulExpr>(std::move(a), std::move(b)); }
inline CExprPtr div(CExprPtr a, CExprPtr b) { return std::make_shared<CDivExpr>(std::move(a), std::move(b)); }
inline CExprPtr gt(CExprPtr a, CExprPtr b) { return std::make_shared<CGtExpr>(std::move(a), std::move(b)); }
inline CExprPtr lt(CExprPtr a, CExprPtr b) { return std::make_shared<CLtExpr>(std::move(a), std::move(b)); }
inline CExprPtr eq(CExprPtr a, CExprPtr b) { return std::make_shared<CEqExpr>(std::move(a), std::move(b)); }
inline CExprPtr max(CExprPtr a, CExprPtr b) { return std::make_shared<CMaxExpr>(std::move(a), std::move(b)); }
inline CExprPtr spread(CExprPtr a, CExprPtr b) { return std::make_shared<CSpreadExpr>(std::move(a), std::move(b)); }
// The limits are plain doubles, unlike the operands elsewhere, so they are fixed when the tree is
// built and cannot come from a parameter node.
inline CExprPtr bounded(CExprPtr a, double low, double high) {
    return std::make_shared<CClampExpr>(std::move(a), low, high);
}
// The trailing underscore is needed here and on if_ because both bare words are reserved in C++.
inline CExprPtr and_(CExprPtr a, CExprPtr b) { return std::make_shared<CAndExpr>(std::move(a), std::move(b)); }
inline CExprPtr if_(CExprPtr c, CExprPtr a, CExprPtr b) {
    return std::make_shared<CIfExpr>(std::move(c), std::move(a), std::move(b));
}
inline CExprPtr ref(CExprPtr x, CExprPtr n) { return std::make_shared<CRefExpr>(std::move(x), std::move(n)); }

// The window functions return CRangeExpr pointers so that rangeOutput accepts them. The length n
// is a node too, so it can be a parameter() as well as a num(20).
inline std::shared_ptr<CRangeExpr> ma(CExprPtr x, CExprPtr n) { return std::make_shared<CMaExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> ema(CExprPtr x, CExprPtr n) { return std::make_shared<CEmaExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> expmema(CExprPtr x, CExprPtr n) {
    return std::make_shared<CExpmemaExpr>(std::move(x), std::move(n));
}
inline std::shared_ptr<CRangeExpr> sma(CExprPtr x, CExprPtr n, CExprPtr m) {
    return std::make_shared<CSmaExpr>(std::move(x), std::move(n), std::move(m));
}
inline std::shared_ptr<CRangeExpr> sum(CExprPtr x, CExprPtr n) { return std::make_shared<CSumExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> hhv(CExprPtr x, CExprPtr n) { return std::make_shared<CHhvExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> llv(CExprPtr x, CExprPtr n) { return std::make_shared<CLlvExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> count(CExprPtr x, CExprPtr n) { return std::make_shared<CCountExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> stdev(CExprPtr x, CExprPtr n) { return std::make_shared<CStdExpr>(std::move(x), std::move(n)); }
inline std::shared_ptr<CRangeExpr> avedev(CExprPtr x, CExprPtr n) { return std::make_shared<CAvedevExpr>(std::move(x), std::move(n)); }
// Comes back as a CExprPtr, so it can be drawn through output() but not passed to rangeOutput() as
// the window.
inline CExprPtr sar(CExprPtr a, CExprPtr b, CExprPtr c, CExprPtr d) {
    return std::make_shared<CSarExpr>(std::move(a), std::move(b), std::move(c), std::move(d));
}

// A parameter with its editor texts (leading, trailing), or without them.
inline std::shared_ptr<CParameterExpr> parameter(const wchar_t* name, const wchar_t* leading,
                                                 const wchar_t* trailing, double minValue,
                                                 double maxValue, double defaultValue) {
    return std::make_shared<CParameterExpr>(name, leading, trailing, minValue, maxValue, defaultValue);
}
// Both overloads end with minimum, maximum, default, as in parameter(L"N", 2, 100, 20). All three
// are doubles, so a swapped pair still compiles.
inline std::shared_ptr<CParameterExpr> parameter(const wchar_t* name, double minValue, double maxValue,
                                                 double defaultValue) {
    return std::make_shared<CParameterExpr>(name, minValue, maxValue, defaultValue);
}

// Keeps the concrete type, so an indicator can hold on to the node as a CAssignExpr, as
// CDMIIndicator does with its fused nodes.
inline std::shared_ptr<CAssignExpr> assign(const wchar_t* name, CExprPtr a) {
    return std::make_shared<CAssignExpr>(name, std::move(a));
}
// drawStyle takes one of the style constants below and colorIndex a colour number or kAutoColor.
// Both are ints, so the compiler does not notice when they are exchanged.
inline std::shared_ptr<COutputExpr> output(const wchar_t* name, int drawStyle, int colorIndex, CExprPtr a) {
    return std::make_shared<COutputExpr>(name, drawStyle, colorIndex, std::move(a));
}
// The node is a CRangeOutputExpr but is returned as a COutputExpr, so both kinds of output can be
// kept in one list.
inline std::shared_ptr<COutputExpr> rangeOutput(const wchar_t* name, int drawStyle, int colorIndex,
                                                std::shared_ptr<CRangeExpr> a) {
    return std::make_shared<CRangeOutputExpr>(name, drawStyle, colorIndex, std::move(a));
}
// A range output whose drawn formula wraps its window (the name still shows the window's
// length).
inline std::shared_ptr<COutputExpr> rangeOutput(const wchar_t* name, int drawStyle, int colorIndex,
                                                std::shared_ptr<CRangeExpr> window, CExprPtr formula) {
    // Pass the very pointer that the formula contains, as in w = ma(close(), n) followed by mul(w,
    // num(2)). A second ma() call would make a separate window node.
    return std::make_shared<CRangeOutputExpr>(name, drawStyle, colorIndex, std::move(window), std::move(formula));
}

// Draw styles of outputs.
constexpr int kHidden = 0;
constexpr int kLine = 1;
constexpr int kVolumeColumns = 2;
constexpr int kZeroBars = 3;
constexpr int kDots = 4;
// The legend colour that follows the output's position.
constexpr int kAutoColor = -1;

}  // namespace Formula
}  // namespace NData
}  // namespace Velmor
