/*
 * Answers an operand's value a fixed number of bars back; source() reads the shift once and maps a
 * bar to the earlier one for both evaluation forms.
 */
#include "indicators/CRefExpr.h"

#include <limits>

#include "core/Exception.h"
#include "indicators/EvaluationContext.h"

namespace Velmor {
namespace NData {

int CRefExpr::source(int bar) {
    if (!shiftRead_) {
        shift = truncateToInt(b_->evaluate(bar));
        shiftRead_ = true;
    }
    if (shift < 0) throw OS::Exception();
    const int from = bar - shift;
    if (from < evaluationContext().getFirstIndex()) throw OS::Exception();
    return from;
}

double CRefExpr::evaluate(int bar) { return a_->evaluate(source(bar)); }

int CRefExpr::certainReach() const {
    int n = shift;
    double value;
    if (!shiftRead_) {
        if (!b_->isConstant(&value)) return 0;
        n = truncateToInt(value);
    }
    if (n < 0) return 0;  // throws at every bar, and says so itself
    const int rest = a_->certainReach();
    // Shifts add up, so 3 over an operand reaching 5 gives 8; the sum stops at the int maximum
    // instead of overflowing.
    return n > std::numeric_limits<int>::max() - rest ? std::numeric_limits<int>::max() : n + rest;
}

void CRefExpr::evaluateSpan(int from, int count, double* out) {
    // Checking the first bar is enough, since the rest of the run lies after it.
    a_->evaluateSpan(source(from), count, out);
}

}  // namespace NData
}  // namespace Velmor
