#include "indicators/RateOfChangeIndicators.h"

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CROCIndicator);
VELMOR_DEFINE_CLASS_ID(CPSYIndicator);
VELMOR_DEFINE_CLASS_ID(CTRIXIndicator);

CROCIndicator::CROCIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期变动率", 2, 120, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 60, 6));
    auto closeSeries = addAssignment(assign(L"CLOSE", close()));
    auto shifted = ref(close(), n);
    auto refCloseN = addAssignment(assign(L"REF_CLOSE_N", shifted));
    auto roc = addOutput(output(L"ROC", kLine, kAutoColor, mul(div(sub(closeSeries, refCloseN), refCloseN), num(100))));
    auto mean = ma(roc, m);
    auto maroc = addOutput(output(L"MAROC", kLine, kAutoColor, mean));
    close_ = closeSeries.get();
    shifted_ = refCloseN.get();
    change_ = roc.get();
    average_ = maroc.get();
    shift_ = static_cast<CRefExpr*>(shifted.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

bool CROCIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    const int shift = shift_->shift;
    Prices bars;
    if (first < 0 || from <= first || shift < 0 || !bars.hold(context, from - shift, count + shift) ||
        !Window<CMaExpr>::ready(*mean_, from, count))
        return false;
    const Cache close(*close_, from, count), shifted(*shifted_, from, count), change(*change_, from, count),
        average(*average_, from, count);
    Window<CMaExpr> mean(*mean_, from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const double c = bars[bar].close, r = bars[bar - shift].close;
        close.set(bar, c);
        shifted.set(bar, r);
        const double roc = divide(c - r, r) * 100;
        change.set(bar, roc);
        average.set(bar, mean(bar, roc, first));
    }
    return true;
}
std::wstring CROCIndicator::getName() const { return L"ROC"; }

// N is both the counting window and the divisor, also while fewer than N bars exist.
CPSYIndicator::CPSYIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期心理线", 2, 100, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 6));
    auto psy = addOutput(output(L"PSY", kLine, kAutoColor,
                                mul(div(count(gt(close(), ref(close(), num(1))), n), n), num(100))));
    addOutput(output(L"PSYMA", kLine, kAutoColor, ma(psy, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CPSYIndicator::getName() const { return L"PSY"; }

CTRIXIndicator::CTRIXIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期TRIX", 2, 100, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 9));
    auto mtr = addAssignment(assign(L"MTR", ema(ema(ema(close(), n), n), n)));
    auto trix = addOutput(output(L"TRIX", kLine, kAutoColor,
                                 mul(div(sub(mtr, ref(mtr, num(1))), ref(mtr, num(1))), num(100))));
    addOutput(output(L"MATRIX", kLine, kAutoColor, ma(trix, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CTRIXIndicator::getName() const { return L"TRIX"; }

}  // namespace NData
}  // namespace Velmor
