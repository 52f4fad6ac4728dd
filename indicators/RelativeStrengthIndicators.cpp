#include "indicators/RelativeStrengthIndicators.h"

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CRSIIndicator);
VELMOR_DEFINE_CLASS_ID(CSTOCHRSIIndicator);
VELMOR_DEFINE_CLASS_ID(CWRIndicator);
VELMOR_DEFINE_CLASS_ID(CCCIIndicator);

namespace {
// (SMA(MAX(d, 0), n, 1) / SMA(ABS(d), n, 1)) * 100 over the close's change d.
CExprPtr relativeStrength(const CExprPtr& change, const CExprPtr& n) {
    return mul(div(sma(max(change, num(0)), n, num(1)), sma(abs(change), n, num(1))), num(100));
}
}  // namespace

// The three lines share the one change series.
CRSIIndicator::CRSIIndicator(const std::string& key) : Indicator(key) {
    auto n1 = addParameter(parameter(L"N1", L"", L"周期相对强弱", 2, 120, 6));
    auto n2 = addParameter(parameter(L"N2", L"", L"周期相对强弱", 2, 250, 12));
    auto n3 = addParameter(parameter(L"N3", L"", L"周期相对强弱", 2, 500, 24));
    auto lc = addAssignment(assign(L"LC", ref(close(), num(1))));
    auto change = addAssignment(assign(L"CLOSE_LC", sub(close(), lc)));
    addOutput(output(L"RSI1", kLine, kAutoColor, relativeStrength(change, n1)));
    addOutput(output(L"RSI2", kLine, kAutoColor, relativeStrength(change, n2)));
    addOutput(output(L"RSI3", kLine, kAutoColor, relativeStrength(change, n3)));
    IndicatorManager::applyParameters(this);
}
std::wstring CRSIIndicator::getName() const { return L"RSI"; }

CSTOCHRSIIndicator::CSTOCHRSIIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", 3, 100, 14));
    auto m = addParameter(parameter(L"M", 3, 100, 14));
    auto p1 = addParameter(parameter(L"P1", 2, 50, 3));
    auto p2 = addParameter(parameter(L"P2", 2, 50, 3));
    auto lc = addAssignment(assign(L"LC", ref(close(), num(1))));
    auto change = addAssignment(assign(L"CLOSE_LC", sub(close(), lc)));
    auto rsi = addAssignment(assign(L"RSI", relativeStrength(change, n)));
    // RSI is a ratio of running averages: over a flat market it is constant only up to
    // rounding, so its distances to the window's extremes are taken as spreads (rounding
    // reads 0, and 0 / 0 is 0).
    auto above = spread(rsi, llv(rsi, m));
    auto range = spread(hhv(rsi, m), llv(rsi, m));
    auto stoch = addOutput(output(L"STOCHRSI", kLine, kAutoColor,
                                  bounded(mul(div(ma(above, p1), ma(range, p1)), num(100)), 0, 100)));
    auto average = ma(stoch, p2);
    addOutput(rangeOutput(L"MA", kLine, kAutoColor, average, bounded(average, 0, 100)));
    IndicatorManager::applyParameters(this);
}
std::wstring CSTOCHRSIIndicator::getName() const { return L"StochRSI"; }

CWRIndicator::CWRIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期威廉指标", 2, 100, 10));
    auto n1 = addParameter(parameter(L"N1", L"", L"周期威廉指标", 2, 100, 6));
    auto hhvN = hhv(high(), n), hhvN1 = hhv(high(), n1);
    auto llvN = llv(low(), n), llvN1 = llv(low(), n1);
    auto highest = addAssignment(assign(L"HHV", hhvN));
    auto highest1 = addAssignment(assign(L"HHV1", hhvN1));
    auto lowest = addAssignment(assign(L"LLV", llvN));
    auto lowest1 = addAssignment(assign(L"LLV1", llvN1));
    auto wr1 = addOutput(output(L"WR1", kLine, kAutoColor,
                                bounded(mul(div(sub(highest, close()), sub(highest, lowest)), num(100)), 0, 100)));
    auto wr2 = addOutput(output(L"WR2", kLine, kAutoColor,
                                bounded(mul(div(sub(highest1, close()), sub(highest1, lowest1)), num(100)), 0, 100)));
    highest_ = highest.get();
    highest1_ = highest1.get();
    lowest_ = lowest.get();
    lowest1_ = lowest1.get();
    wr1_ = wr1.get();
    wr2_ = wr2.get();
    hhv_ = static_cast<CHhvExpr*>(hhvN.get());
    hhv1_ = static_cast<CHhvExpr*>(hhvN1.get());
    llv_ = static_cast<CLlvExpr*>(llvN.get());
    llv1_ = static_cast<CLlvExpr*>(llvN1.get());
    IndicatorManager::applyParameters(this);
}

bool CWRIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || !bars.hold(context, from, count) ||
        !Extreme<Greater>::ready(*hhv_, from, count) || !Extreme<Greater>::ready(*hhv1_, from, count) ||
        !Extreme<Less>::ready(*llv_, from, count) || !Extreme<Less>::ready(*llv1_, from, count))
        return false;
    const Cache highestN(*highest_, from, count), highestN1(*highest1_, from, count), lowestN(*lowest_, from, count),
        lowestN1(*lowest1_, from, count), wr1(*wr1_, from, count), wr2(*wr2_, from, count);
    Extreme<Greater> hhvN(*hhv_, from, count), hhvN1(*hhv1_, from, count);
    Extreme<Less> llvN(*llv_, from, count), llvN1(*llv1_, from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const OHLCDataItem& b = bars[bar];
        const double h = hhvN(bar, b.high, first), h1 = hhvN1(bar, b.high, first);
        const double l = llvN(bar, b.low, first), l1 = llvN1(bar, b.low, first);
        highestN.set(bar, h);
        highestN1.set(bar, h1);
        lowestN.set(bar, l);
        lowestN1.set(bar, l1);
        wr1.set(bar, clampValue(divide(h - b.close, h - l) * 100, 0, 100));
        wr2.set(bar, clampValue(divide(h1 - b.close, h1 - l1) * 100, 0, 100));
    }
    return true;
}
std::wstring CWRIndicator::getName() const { return L"WR"; }

CCCIIndicator::CCCIIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", 2, 100, 14));
    auto typ = addAssignment(assign(L"TYP", div(add(add(high(), low()), close()), num(3))));
    addOutput(output(L"CCI", kLine, kAutoColor, div(sub(typ, ma(typ, n)), mul(num(0.015), avedev(typ, n)))));
    IndicatorManager::applyParameters(this);
}
std::wstring CCCIIndicator::getName() const { return L"CCI"; }

}  // namespace NData
}  // namespace Velmor
