/*
 * Fills a run with a constant's value, whichever bars it covers.
 */
#include "indicators/CLeafExprs.h"

#include <algorithm>

namespace Velmor {
namespace NData {

void CConstExpr::evaluateSpan(int, int count, double* out) { std::fill(out, out + count, value); }

}  // namespace NData
}  // namespace Velmor
