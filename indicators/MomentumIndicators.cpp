/*
 * Each constructor builds its indicator as formulas over the close, high and low: it registers the
 * parameters first, then the named series in order of dependence, so that a later formula reads an
 * earlier series through the node its registration returned. CMACDIndicator and CMTMIndicator also
 * keep plain pointers into those formulas for computeFusedRun, which fills a run of bars in one
 * pass instead of series by series. The arithmetic of a fused run has to mirror its constructor's
 * formulas, so a change to one belongs in the other too.
 */
#include "indicators/MomentumIndicators.h"

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CMACDIndicator);
VELMOR_DEFINE_CLASS_ID(CDMAIndicator);
VELMOR_DEFINE_CLASS_ID(CMTMIndicator);
VELMOR_DEFINE_CLASS_ID(CKDJIndicator);

CMACDIndicator::CMACDIndicator(const std::string& key) : Indicator(key) {
    auto shortN = addParameter(parameter(L"SHORT", L"", L"周期快速移动平均", 2, 200, 12));
    auto longN = addParameter(parameter(L"LONG", L"", L"周期慢速移动平均", 2, 200, 26));
    auto mid = addParameter(parameter(L"MID", L"", L"周期移动平均", 2, 200, 9));
    // The averages get names because the run must advance the very nodes that sit inside the DIF
    // and DEA formulas.
    auto fast = ema(close(), shortN), slow = ema(close(), longN);
    auto dif = addOutput(output(L"DIF", kLine, kAutoColor, sub(fast, slow)));
    auto signal = ema(dif, mid);
    auto dea = addOutput(output(L"DEA", kLine, kAutoColor, signal));
    // The bar is twice the gap: DIF 0.5 and DEA 0.3 give 0.4.
    auto macd = addOutput(output(L"MACD", kZeroBars, kAutoColor, mul(sub(dif, dea), num(2))));
    dif_ = dif.get();
    dea_ = dea.get();
    bars_ = macd.get();
    // These casts are unchecked, so putting another function in place of ema above requires other
    // field types as well.
    fast_ = static_cast<CEmaExpr*>(fast.get());
    slow_ = static_cast<CEmaExpr*>(slow.get());
    signal_ = static_cast<CEmaExpr*>(signal.get());
    // Comes last because it is handed only the indicator and can reach only what has been
    // registered by then.
    IndicatorManager::applyParameters(this);
}

// The three averages' recurrences overlap from bar to bar.
bool CMACDIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    using Average = Window<CEmaExpr>;
    // The run must start after the first valid bar, so that a bar before it exists for the
    // recurrences to continue from. Every condition is tested before the first series is written.
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || !bars.hold(context, from, count) || !Average::ready(*fast_, from, count) ||
        !Average::ready(*slow_, from, count) || !Average::ready(*signal_, from, count))
        return false;
    const Cache difSeries(*dif_, from, count), deaSeries(*dea_, from, count), macdSeries(*bars_, from, count);
    Average fast(*fast_, from, count), slow(*slow_, from, count), signal(*signal_, from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const double c = bars[bar].close;
        // One pass is enough because the signal average needs only this bar's DIF, which is ready
        // by the time it is stepped.
        const double dif = fast(bar, c, first) - slow(bar, c, first);
        difSeries.set(bar, dif);
        const double dea = signal(bar, dif, first);
        deaSeries.set(bar, dea);
        macdSeries.set(bar, (dif - dea) * 2);
    }
    return true;
}
std::wstring CMACDIndicator::getName() const { return L"MACD"; }

CDMAIndicator::CDMAIndicator(const std::string& key) : Indicator(key) {
    auto n1 = addParameter(parameter(L"N1", L"", L"周期快速移动平均", 2, 60, 10));
    auto n2 = addParameter(parameter(L"N2", L"", L"周期慢速移动平均", 2, 250, 50));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 10));
    // With averages of 10.4 over N1 bars and 10.1 over N2 bars, DIF is 0.3. DIFMA then averages
    // the DIF series, not the close.
    auto dif = addOutput(output(L"DIF", kLine, kAutoColor, sub(ma(close(), n1), ma(close(), n2))));
    addOutput(output(L"DIFMA", kLine, kAutoColor, ma(dif, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CDMAIndicator::getName() const { return L"DMA"; }

// The shifted close is REF of the price itself, not of the cached CLOSE series.
CMTMIndicator::CMTMIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期动量线", 2, 120, 12));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 60, 6));
    auto closeSeries = addAssignment(assign(L"CLOSE", close()));
    // Named so that shift_ can point at the node inside REF_CLOSE_N, just as mean is kept for
    // mean_.
    auto shifted = ref(close(), n);
    auto refCloseN = addAssignment(assign(L"REF_CLOSE_N", shifted));
    auto mtm = addOutput(output(L"MTM", kLine, kAutoColor, sub(closeSeries, refCloseN)));
    auto mean = ma(mtm, m);
    auto mtmma = addOutput(output(L"MTMMA", kLine, kAutoColor, mean));
    close_ = closeSeries.get();
    shifted_ = refCloseN.get();
    change_ = mtm.get();
    average_ = mtmma.get();
    shift_ = static_cast<CRefExpr*>(shifted.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

bool CMTMIndicator::computeFusedRun(int from, int count) {
    // The lambda is the MTM formula for one bar, from the close c and the shifted close r: 10 now
    // against 9.5 gives 0.5.
    return FusedRun::closeChangeRun(context, *close_, *shifted_, *change_, *average_, *shift_, *mean_, from, count,
                                    [](double c, double r) { return c - r; });
}
std::wstring CMTMIndicator::getName() const { return L"MTM"; }

CKDJIndicator::CKDJIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"周期数", L"周期", 2, 90, 9));
    auto m1 = addParameter(parameter(L"M1", L"周期数", L"周期", 2, 30, 3));
    auto m2 = addParameter(parameter(L"M2", L"周期数", L"周期", 2, 30, 3));
    auto highest = addAssignment(assign(L"HHV", hhv(high(), n)));
    auto lowest = addAssignment(assign(L"LLV", llv(low(), n)));
    // Places the close within the window's range: a high of 12, a low of 8 and a close of 11 give
    // (11 - 8) / (12 - 8) * 100 = 75.
    auto rsv = addAssignment(
        assign(L"RSV", bounded(mul(div(sub(close(), lowest), sub(highest, lowest)), num(100)), 0, 100)));
    auto k = addOutput(output(L"K", kLine, kAutoColor, sma(rsv, m1, num(1))));
    // D smooths K, not RSV, so it depends on K being registered first.
    auto d = addOutput(output(L"D", kLine, kAutoColor, sma(k, m2, num(1))));
    // J is left unbounded and can leave 0..100: K 80 and D 60 give 120, K 20 and D 40 give -20.
    addOutput(output(L"J", kLine, kAutoColor, sub(mul(k, num(3)), mul(d, num(2)))));
    IndicatorManager::applyParameters(this);
}
std::wstring CKDJIndicator::getName() const { return L"KDJ"; }

}  // namespace NData
}  // namespace Velmor
