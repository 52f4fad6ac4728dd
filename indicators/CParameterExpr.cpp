/*
 * Sets up a parameter from its texts, range and default, and fills runs with its current value.
 */
#include "indicators/CParameterExpr.h"

#include <algorithm>
#include <utility>

namespace Velmor {
namespace NData {

CParameterExpr::CParameterExpr(std::wstring n, double minV, double maxV, double defaultV)
    : CParameterExpr(std::move(n), std::wstring(), std::wstring(), minV, maxV, defaultV) {}

// The current value and the default both start from defaultV; the range is only stored here, and
// the shorter constructor arrives with both texts empty.
CParameterExpr::CParameterExpr(std::wstring n, std::wstring leading, std::wstring trailing,
                               double minV, double maxV, double defaultV)
    : name(std::move(n)),
      leadingText(std::move(leading)),
      trailingText(std::move(trailing)),
      value(defaultV),
      minValue(minV),
      maxValue(maxV),
      defaultValue(defaultV) {}

void CParameterExpr::evaluateSpan(int, int count, double* out) { std::fill(out, out + count, value); }

}  // namespace NData
}  // namespace Velmor
