#pragma once
// An indicator parameter: a node whose value is the parameter's current value at every bar,
// with the range and texts the parameter editor shows. The value is fixed once the
// indicator is built: other values make another indicator (IndicatorManager).
//
// Threading: UI thread only.

#include <string>

#include "indicators/CExpr.h"

namespace Velmor {
namespace NData {

class CParameterExpr : public CExpr {
public:
    CParameterExpr(std::wstring name, double minValue, double maxValue, double defaultValue);
    CParameterExpr(std::wstring name, std::wstring leadingText, std::wstring trailingText,
                   double minValue, double maxValue, double defaultValue);

    double evaluate(int) override { return value; }
    void reset() override {}
    void evaluateSpan(int from, int count, double* out) override;
    bool isConstant(double* v) const override {
        *v = value;
        return true;
    }

    std::wstring name;
    std::wstring leadingText;   // shown before the value in the editor; may be empty
    std::wstring trailingText;  // shown after it; may be empty
    double value;               // starts at the default
    double minValue;
    double maxValue;
    double defaultValue;
};

}  // namespace NData
}  // namespace Velmor
