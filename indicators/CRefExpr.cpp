#include "indicators/CRefExpr.h"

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

void CRefExpr::evaluateSpan(int from, int count, double* out) {
    a_->evaluateSpan(source(from), count, out);
}

}  // namespace NData
}  // namespace Velmor
