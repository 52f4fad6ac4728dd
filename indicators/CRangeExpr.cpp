#include "indicators/CRangeExpr.h"

#include <utility>

#include "core/Exception.h"
#include "indicators/EvaluationContext.h"
#include "indicators/RingSpan.h"

namespace Velmor {
namespace NData {

CRangeExpr::CRangeExpr(CExprPtr x, CExprPtr n) : COpABExpr(std::move(x), std::move(n)) {}

void CRangeExpr::holdEntry(int bar) {
    holdUpTo(entries, bar);
    if (entries.isEmpty()) throw OS::Exception();
}

double CRangeExpr::evaluate(int bar) {
    if (windowLength < 0) updateWindow();
    holdEntry(bar);
    const double x = a_->evaluate(bar);
    // The bar's own entry: the newest one, or an older one that is computed again.
    RANGEBUF& entry = entries.at(bar);
    entry.value = x;
    entry.result = aggregate(bar, x);
    return entry.result;
}

void CRangeExpr::reset() {
    COpABExpr::reset();
    windowLength = -1;
    forget(entries);
}

void CRangeExpr::updateWindow() { windowLength = truncateToInt(b_->evaluate(0)); }

}  // namespace NData
}  // namespace Velmor
