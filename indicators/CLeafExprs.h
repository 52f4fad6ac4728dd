#pragma once
// The leaves of a formula: the five prices of the bar being computed, and constants.
//
// Threading: UI thread only.

#include "indicators/CExpr.h"
#include "indicators/EvaluationContext.h"

namespace Velmor {
namespace NData {

// A price of the bar, read through the current evaluation context.
template <PriceField Field>
class CPriceExpr : public CExpr {
public:
    double evaluate(int bar) override;
    void reset() override {}
    void evaluateSpan(int from, int count, double* out) override {
        evaluationContext().getPrices(Field, from, count, out);
    }
};

using COpenExpr = CPriceExpr<PriceField::Open>;
using CHighExpr = CPriceExpr<PriceField::High>;
using CLowExpr = CPriceExpr<PriceField::Low>;
using CCloseExpr = CPriceExpr<PriceField::Close>;
using CVolumeExpr = CPriceExpr<PriceField::Volume>;

template <PriceField Field>
double CPriceExpr<Field>::evaluate(int bar) {
    const EvaluationContext& context = evaluationContext();
    switch (Field) {
        case PriceField::Open: return context.getOpen(bar);
        case PriceField::High: return context.getHigh(bar);
        case PriceField::Low: return context.getLow(bar);
        case PriceField::Close: return context.getClose(bar);
        case PriceField::Volume: return context.getVolume(bar);
    }
    return 0;
}

class CConstExpr : public CExpr {
public:
    explicit CConstExpr(double v) : value(v) {}
    double evaluate(int) override { return value; }
    void reset() override {}
    void evaluateSpan(int from, int count, double* out) override;
    bool isConstant(double* v) const override {
        *v = value;
        return true;
    }

    const double value;
};

}  // namespace NData
}  // namespace Velmor
