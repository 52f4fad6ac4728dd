#include "indicators/TrendIndicators.h"

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CSARIndicator);
VELMOR_DEFINE_CLASS_ID(CBBIIndicator);

// Look-back 4 bars, acceleration from 2 % in steps of 2 % up to 20 %.
CSARIndicator::CSARIndicator(const std::string& key) : Indicator(key) {
    auto stops = sar(num(4), num(2), num(2), num(20));
    auto line = addOutput(output(L"SAR", kDots, kAutoColor, stops));
    line_ = line.get();
    sar_ = static_cast<CSarExpr*>(stops.get());
    IndicatorManager::applyParameters(this);
}

// The node's own run over the bars' ring, writing the series' cache as it goes: no copy of
// the prices into a frame, nor of the values into the cache afterwards.
bool CSARIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    if (!sar_->canStepRun(from, count, first)) return false;
    const int oldest = sar_->firstPriceRead(from, first);
    Prices bars;
    if (!bars.hold(context, oldest, from + count - oldest)) return false;
    struct RingPrices {
        const Prices& bars;
        double high(int bar) const { return bars[bar].high; }
        double low(int bar) const { return bars[bar].low; }
    };
    const Cache line(*line_, from, count);
    sar_->stepRun(from, count, first, RingPrices{bars}, [&line](int bar, double value) { line.set(bar, value); });
    return true;
}
std::wstring CSARIndicator::getName() const { return L"SAR"; }

// The sums nest to the right: the third and fourth averages are added first.
CBBIIndicator::CBBIIndicator(const std::string& key) : Indicator(key) {
    const wchar_t* const names[] = {L"M1", L"M2", L"M3", L"M4"};
    const double defaults[] = {3, 6, 12, 24};
    std::shared_ptr<CAssignExpr> averages[4];
    std::shared_ptr<CParameterExpr> m[4];
    for (int i = 0; i < 4; ++i) m[i] = addParameter(parameter(names[i], L"天数：", L"天", 2, 100, defaults[i]));
    for (int i = 0; i < 4; ++i) averages[i] = addAssignment(assign(L"MA", ma(close(), m[i])));
    addOutput(output(L"BBI", kLine, kAutoColor,
                     div(add(averages[0], add(averages[1], add(averages[2], averages[3]))), num(4))));
    IndicatorManager::applyParameters(this);
}
std::wstring CBBIIndicator::getName() const { return L"BBI"; }

}  // namespace NData
}  // namespace Velmor
