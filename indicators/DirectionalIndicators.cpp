#include "indicators/DirectionalIndicators.h"

#include "indicators/Formula.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CDMIIndicator);
VELMOR_DEFINE_CLASS_ID(CBRARIndicator);
VELMOR_DEFINE_CLASS_ID(CEMVIndicator);

CDMIIndicator::CDMIIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期DMI", 2, 90, 14));
    auto mm = addParameter(parameter(L"MM", L"", L"周期移动平均", 2, 60, 6));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", ref(close(), num(1))));
    auto refHigh1 = addAssignment(assign(L"REF_HIGH_1", ref(high(), num(1))));
    auto refLow1 = addAssignment(assign(L"REF_LOW_1", ref(low(), num(1))));
    auto trueRange = max(max(sub(high(), low()), abs(sub(high(), refClose1))), abs(sub(refClose1, low())));
    auto mtr = addAssignment(assign(L"MTR", expmema(trueRange, n)));
    auto hd = addAssignment(assign(L"HD", sub(high(), refHigh1)));
    auto ld = addAssignment(assign(L"LD", sub(refLow1, low())));
    auto dmp = addAssignment(assign(L"DMP", expmema(if_(and_(gt(hd, num(0)), gt(hd, ld)), hd, num(0)), n)));
    auto dmm = addAssignment(assign(L"DMM", expmema(if_(and_(gt(ld, num(0)), gt(ld, hd)), ld, num(0)), n)));
    auto pdi = addOutput(output(L"PDI", kLine, kAutoColor, mul(div(dmp, mtr), num(100))));
    auto mdi = addOutput(output(L"MDI", kLine, kAutoColor, mul(div(dmm, mtr), num(100))));
    auto dx = mul(div(abs(sub(mdi, pdi)), add(mdi, pdi)), num(100));
    auto adx = addOutput(output(L"ADX", kLine, kAutoColor, expmema(dx, mm)));
    addOutput(output(L"ADXR", kLine, kAutoColor, expmema(adx, mm)));
    IndicatorManager::applyParameters(this);
}
std::wstring CDMIIndicator::getName() const { return L"DMI"; }

CBRARIndicator::CBRARIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期情绪指标", 2, 120, 26));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", ref(close(), num(1))));
    auto upSide = sum(max(num(0), sub(high(), refClose1)), n);
    auto downSide = sum(max(num(0), sub(refClose1, low())), n);
    addOutput(output(L"BR", kLine, kAutoColor, mul(div(upSide, downSide), num(100))));
    addOutput(output(L"AR", kLine, kAutoColor,
                     mul(div(sum(sub(high(), open()), n), sum(sub(open(), low()), n)), num(100))));
    IndicatorManager::applyParameters(this);
}
std::wstring CBRARIndicator::getName() const { return L"BRAR"; }

// N is the window of the volume average, the range average and the outer average alike.
CEMVIndicator::CEMVIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期EMV", 2, 90, 14));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 60, 9));
    auto volSeries = addAssignment(assign(L"VOL", vol()));
    auto highPlusLow = addAssignment(assign(L"HIGH_p_LOW", add(high(), low())));
    auto highMinusLow = addAssignment(assign(L"HIGH___LOW", sub(high(), low())));
    auto volume = addAssignment(assign(L"VOLUME", div(ma(volSeries, n), volSeries)));
    auto mid = addAssignment(
        assign(L"MID", mul(div(sub(highPlusLow, ref(highPlusLow, num(1))), highPlusLow), num(100))));
    auto emv = addOutput(output(L"EMV", kLine, kAutoColor,
                                ma(div(mul(mid, mul(volume, highMinusLow)), ma(highMinusLow, n)), n)));
    addOutput(output(L"MAEMV", kLine, kAutoColor, ma(emv, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CEMVIndicator::getName() const { return L"EMV"; }

}  // namespace NData
}  // namespace Velmor
