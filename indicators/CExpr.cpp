/*
 * Supplies the shared behaviour of formula nodes with one to four operands: each call is passed
 * down to the operands and their answers are combined. Resets and collections visit the operands
 * in order, a to d, and so walk the whole tree below a node. The operand pointers are used
 * unchecked, so a node must be built with non-null ones.
 */
#include "indicators/CExpr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Velmor {
namespace NData {

// The bar-by-bar fallback, oldest bar first. A count of zero or less writes nothing; if evaluate
// throws, the values before that bar are already in out.
void CExpr::evaluateSpan(int from, int count, double* out) {
    for (int k = 0; k < count; ++k) out[k] = evaluate(from + k);
}

void COpAExpr::collectWindows(std::vector<const CRangeExpr*>& out) const {
    a_->collectWindows(out);
}

void COpAExpr::collectSeries(std::vector<const CExpr*>& out) const {
    a_->collectSeries(out);
}

// Results are appended to out without removing duplicates, so a window reached through both
// operands can appear twice.
void COpABExpr::collectWindows(std::vector<const CRangeExpr*>& out) const {
    a_->collectWindows(out);
    b_->collectWindows(out);
}

void COpABExpr::collectSeries(std::vector<const CExpr*>& out) const {
    a_->collectSeries(out);
    b_->collectSeries(out);
}

void COpABCExpr::collectWindows(std::vector<const CRangeExpr*>& out) const {
    a_->collectWindows(out);
    b_->collectWindows(out);
    c_->collectWindows(out);
}

void COpABCExpr::collectSeries(std::vector<const CExpr*>& out) const {
    a_->collectSeries(out);
    b_->collectSeries(out);
    c_->collectSeries(out);
}

void COpABCDExpr::collectWindows(std::vector<const CRangeExpr*>& out) const {
    a_->collectWindows(out);
    b_->collectWindows(out);
    c_->collectWindows(out);
    d_->collectWindows(out);
}

void COpABCDExpr::collectSeries(std::vector<const CExpr*>& out) const {
    a_->collectSeries(out);
    b_->collectSeries(out);
    c_->collectSeries(out);
    d_->collectSeries(out);
}

int truncateToInt(double value) {
    // NaN is tested first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    // Values beyond the int range are clamped, as casting them is undefined too: 3e9 gives
    // 2147483647. Others lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

COpAExpr::COpAExpr(CExprPtr a) : a_(std::move(a)) {}
void COpAExpr::reset() { a_->reset(); }
bool COpAExpr::leavesNoTrace() const { return a_->leavesNoTrace(); }

COpABExpr::COpABExpr(CExprPtr a, CExprPtr b) : a_(std::move(a)), b_(std::move(b)) {}
void COpABExpr::reset() {
    a_->reset();
    b_->reset();
}
// One operand that leaves a trace is enough to make the whole node leave one.
bool COpABExpr::leavesNoTrace() const { return a_->leavesNoTrace() && b_->leavesNoTrace(); }
// The operands are read at the same bar, so the furthest reach decides: 4 and 9 give 9, not 13.
int COpABExpr::certainReach() const { return std::max(a_->certainReach(), b_->certainReach()); }

COpABCExpr::COpABCExpr(CExprPtr a, CExprPtr b, CExprPtr c)
    : a_(std::move(a)), b_(std::move(b)), c_(std::move(c)) {}
void COpABCExpr::reset() {
    a_->reset();
    b_->reset();
    c_->reset();
}
bool COpABCExpr::leavesNoTrace() const {
    return a_->leavesNoTrace() && b_->leavesNoTrace() && c_->leavesNoTrace();
}
int COpABCExpr::certainReach() const {
    return std::max({a_->certainReach(), b_->certainReach(), c_->certainReach()});
}

COpABCDExpr::COpABCDExpr(CExprPtr a, CExprPtr b, CExprPtr c, CExprPtr d)
    : a_(std::move(a)), b_(std::move(b)), c_(std::move(c)), d_(std::move(d)) {}
void COpABCDExpr::reset() {
    a_->reset();
    b_->reset();
    c_->reset();
    d_->reset();
}
bool COpABCDExpr::leavesNoTrace() const {
    return a_->leavesNoTrace() && b_->leavesNoTrace() && c_->leavesNoTrace() &&
           d_->leavesNoTrace();
}
int COpABCDExpr::certainReach() const {
    return std::max({a_->certainReach(), b_->certainReach(), c_->certainReach(), d_->certainReach()});
}

}  // namespace NData
}  // namespace Velmor
