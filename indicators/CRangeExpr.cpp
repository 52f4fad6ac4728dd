/*
 * Keeps each bar's input and result in a ring, from which later bars aggregate. Single bars go
 * through evaluate(); a run is checked once by canRunDirect(), after which beginDirectRun() stores
 * all its inputs before any result is computed.
 */
#include "indicators/CRangeExpr.h"

#include <utility>

#include "core/Exception.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

CRangeExpr::CRangeExpr(CExprPtr x, CExprPtr n) : COpABExpr(std::move(x), std::move(n)) {}

void CRangeExpr::holdEntry(int bar) {
    if (bar >= entries.end) holdUpTo(entries, bar);
    if (entries.isEmpty()) throw OS::Exception();
}

double CRangeExpr::evaluate(int bar) {
    if (windowLength < 0) updateWindow();
    holdEntry(bar);
    const double x = a_->evaluate(bar);
    // The bar's own entry: the newest one, or an older one that is computed again.
    RANGEBUF& entry = entries.at(bar);
    // Stored before aggregate() so that a window read including this bar finds its input.
    entry.value = x;
    entry.result = aggregate(bar, x);
    return entry.result;
}

void CRangeExpr::reset() {
    COpABExpr::reset();
    windowLength = -1;
    forget(entries);
}

bool CRangeExpr::canRunDirect(int from, int count) {
    if (windowLength < 0) updateWindow();
    if (from < 1 || !entries.holds(from - 1)) return false;
    const int reach = inputReach();
    // With a capacity of 1,024, a run of 256 allows a reach of at most 768: its last input
    // overwrites the bar 769 before from.
    return reach >= 0 && reach <= entries.capacity - count && from - reach >= entries.end - entries.capacity;
}

bool CRangeExpr::beginDirectRun(int from, int count, double* out) {
    if (!canRunDirect(from, count)) return false;
    a_->evaluateSpan(from, count, out);
    holdRun(entries, from, count);
    RANGEBUF* data = entries.data.data();
    forEachPiece(from, count, entries.capacity, [&](int slot, int k, int n) {
        for (int i = 0; i < n; ++i) data[slot + i].value = out[k + i];
    });
    return true;
}

void CRangeExpr::updateWindow() { windowLength = truncateToInt(b_->evaluate(0)); }

}  // namespace NData
}  // namespace Velmor
