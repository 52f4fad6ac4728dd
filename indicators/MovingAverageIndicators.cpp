#include "indicators/MovingAverageIndicators.h"

#include "indicators/Formula.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CMAIndicator);
VELMOR_DEFINE_CLASS_ID(CEMAIndicator);
VELMOR_DEFINE_CLASS_ID(CHLCIndicator);
VELMOR_DEFINE_CLASS_ID(CBOLLIndicator);

namespace {
// Four averages of the close over M1..M4 (5, 10, 20, 60 bars; 0 switches one off), shown as
// the output name followed by the window.
void addFourAverages(Indicator& indicator, const wchar_t* trailing, const wchar_t* name,
                     std::shared_ptr<CRangeExpr> (*average)(CExprPtr, CExprPtr)) {
    const wchar_t* const ordinals[] = {L"K线的第一条", L"K线的第二条", L"K线的第三条", L"K线的第四条"};
    const wchar_t* const names[] = {L"M1", L"M2", L"M3", L"M4"};
    const double defaults[] = {5, 10, 20, 60};
    std::shared_ptr<CParameterExpr> m[4];
    for (int i = 0; i < 4; ++i) m[i] = indicator.addParameter(parameter(names[i], ordinals[i], trailing, 0, 1000, defaults[i]));
    for (int i = 0; i < 4; ++i) indicator.addOutput(rangeOutput(name, kLine, kAutoColor, average(close(), m[i])));
}
}  // namespace

CMAIndicator::CMAIndicator(const std::string& key) : Indicator(key) {
    addFourAverages(*this, L"周期移动平均线", L"MA", ma);
    IndicatorManager::applyParameters(this);
}
std::wstring CMAIndicator::getName() const { return L"MA"; }

CEMAIndicator::CEMAIndicator(const std::string& key) : Indicator(key) {
    addFourAverages(*this, L"周期指数移动平均线", L"EMA", ema);
    IndicatorManager::applyParameters(this);
}
std::wstring CEMAIndicator::getName() const { return L"EMA"; }

// The line chart: HIGH and LOW are not drawn but widen the value range to the bars' extent.
CHLCIndicator::CHLCIndicator(const std::string& key) : Indicator(key) {
    auto m1 = addParameter(parameter(L"M1", 2, 1000, 60));
    addOutput(output(L"HIGH", kHidden, kAutoColor, high()));
    addOutput(output(L"LOW", kHidden, kAutoColor, low()));
    addOutput(output(L"CLOSE", kLine, 5, close()));
    addOutput(rangeOutput(L"MA", kLine, kAutoColor, ma(close(), m1)));
    IndicatorManager::applyParameters(this);
}
std::wstring CHLCIndicator::getName() const { return L"CLOSE"; }

// The bands are the middle line's series plus and minus twice the population deviation.
CBOLLIndicator::CBOLLIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期布林线", 2, 120, 20));
    auto stdCloseN = addAssignment(assign(L"STD_CLOSE_N", stdev(close(), n)));
    auto boll = addOutput(output(L"BOLL", kLine, kAutoColor, ma(close(), n)));
    addOutput(output(L"UB", kLine, kAutoColor, add(boll, mul(num(2), stdCloseN))));
    addOutput(output(L"LB", kLine, kAutoColor, sub(boll, mul(num(2), stdCloseN))));
    IndicatorManager::applyParameters(this);
}
std::wstring CBOLLIndicator::getName() const { return L"BOLL"; }

}  // namespace NData
}  // namespace Velmor
