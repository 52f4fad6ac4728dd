/*
 * Builds three volume studies as trees of formula nodes; each constructor adds its parameters
 * first, then the series that read them, and calls applyParameters last. OBV also keeps raw
 * pointers to its nodes, so that computeFusedRun can fill its six series in one pass over the
 * bars. That pass works on the nodes' own caches and running state, and returns false before any
 * series is written when its preconditions do not hold.
 */
#include "indicators/VolumeIndicators.h"

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
#include "indicators/IndicatorManager.h"

namespace Velmor {
namespace NData {

using namespace Formula;

VELMOR_DEFINE_CLASS_ID(CVOLUMEIndicator);
VELMOR_DEFINE_CLASS_ID(COBVIndicator);
VELMOR_DEFINE_CLASS_ID(CVRIndicator);

// The legend colours are fixed theme colours, whatever the outputs' positions.
CVOLUMEIndicator::CVOLUMEIndicator(const std::string& key) : Indicator(key) {
    auto m1 = addParameter(parameter(L"M1", L"", L"周期移动平均", 0, 1000, 5));
    auto m2 = addParameter(parameter(L"M2", L"", L"周期移动平均", 0, 1000, 10));
    // Both averages take this output as their operand, so they are means of the same series that
    // is drawn as columns.
    auto volume = addOutput(output(L"VOLUME", kVolumeColumns, 36, vol()));
    addOutput(rangeOutput(L"MA", kLine, 5, ma(volume, m1)));
    addOutput(rangeOutput(L"MA", kLine, 6, ma(volume, m2)));
    IndicatorManager::applyParameters(this);
}
std::wstring CVOLUMEIndicator::getName() const { return L"VOLUME"; }

COBVIndicator::COBVIndicator(const std::string& key) : Indicator(key) {
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 30));
    auto closeSeries = addAssignment(assign(L"CLOSE", close()));
    auto shifted = ref(close(), num(1));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", shifted));
    auto volSeries = addAssignment(assign(L"VOL", vol()));
    // A bar with an unchanged close takes the negative branch here, so VA holds minus its volume.
    // The total therefore tests for equality itself and adds 0 for such a bar.
    auto va = addAssignment(assign(L"VA", if_(gt(closeSeries, refClose1), volSeries, neg(volSeries))));
    auto total = sum(if_(eq(closeSeries, refClose1), num(0), va), num(0));
    auto obv = addOutput(output(L"OBV", kLine, kAutoColor, total));
    auto mean = ma(obv, m);
    auto maobv = addOutput(output(L"MAOBV", kLine, kAutoColor, mean));
    close_ = closeSeries.get();
    previousClose_ = refClose1.get();
    volume_ = volSeries.get();
    signedVolume_ = va.get();
    level_ = obv.get();
    average_ = maobv.get();
    // These casts are unchecked: they rely on ref, sum and ma returning nodes of exactly these
    // types.
    shift_ = static_cast<CRefExpr*>(shifted.get());
    sum_ = static_cast<CSumExpr*>(total.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

// The rings are walked in pieces that do not wrap, through pointers that step by one.
bool COBVIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    const int shift = shift_->shift;
    Prices bars;
    // The run must start after the first valid bar, and the prices must reach back to the
    // reference close of its first bar. With from 100, count 50 and shift 1, bars 99 to 149 are
    // held, 51 in all.
    if (first < 0 || from <= first || shift < 0 || !bars.hold(context, from - shift, count + shift) ||
        !RunningTotal::ready(*sum_, from, count) || !Window<CMaExpr>::ready(*mean_, from, count))
        return false;
    const Cache close(*close_, from, count), previous(*previousClose_, from, count), volume(*volume_, from, count),
        signedVolume(*signedVolume_, from, count), level(*level_, from, count), average(*average_, from, count);
    RunningTotal total(*sum_, from, count);
    Window<CMaExpr> mean(*mean_, from, count, first);
    const int back = mean.leavingBack();
    // The offsets name each distance at which the body reads: the bar itself, the reference close
    // and the value leaving the mean's window. Leaving one out would let its pointer run past the
    // end of its ring within a piece.
    forEachUnwrapped(from, count, {0, -shift, -back}, [&](int k, int n) {
        const int start = from + k;
        const OHLCDataItem* bar = bars.at(start);
        const OHLCDataItem* reference = bars.at(start - shift);
        ASSIGNBUF *c = close.at(start), *r = previous.at(start), *v = volume.at(start), *s = signedVolume.at(start),
                  *o = level.at(start), *a = average.at(start);
        RANGEBUF* t = total.at(start);
        RANGEBUF* entry = mean.at(start);
        const RANGEBUF* leaving = mean.at(start - back);
        // The bars before the mean's window is full, then the rest, whose steps check
        // nothing but a repeated input.
        auto steps = [&](int begin, int end, auto meanStep) {
            for (int i = begin; i < end; ++i) {
                const double x = bar[i].close, y = reference[i].close, w = bar[i].volume;
                c[i].value = x;
                r[i].value = y;
                v[i].value = w;
                // Has to match the constructor's formulas. With volume 500, a close of 11 after 10
                // stores and adds 500, while 10 after 10 stores -500 but adds 0.
                const double va = s[i].value = x > y ? w : -w;
                const double obv = o[i].value = total.step(t + i, x == y ? 0.0 : va);
                a[i].value = meanStep(entry + i, leaving[i].value, start + i, obv);
            }
        };
        // Splits the piece in two: with n 40 and head 12, bars 0 to 11 go through step and 12 to
        // 39 through stepFull. A head of 0 or n leaves one of the calls with no bars.
        const int head = mean.beforeFull(start, n);
        steps(0, head, [&](RANGEBUF* e, double gone, int b, double x) { return mean.step(e, gone, b, x, first); });
        steps(head, n, [&](RANGEBUF* e, double gone, int b, double x) { return mean.stepFull(e, gone, b, x, first); });
    });
    return true;
}
std::wstring COBVIndicator::getName() const { return L"OBV"; }

CVRIndicator::CVRIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期成交量变异率", 2, 100, 26));
    auto m = addParameter(parameter(L"M", L"", L"周期移动平均", 2, 100, 6));
    auto closeSeries = addAssignment(assign(L"CLOSE", close()));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", ref(close(), num(1))));
    auto volSeries = addAssignment(assign(L"VOL", vol()));
    // The three sums share a window of N bars and sort its volume by whether the close rose, fell
    // or stayed; a bar adds 0 to the sums it does not belong to.
    auto th = addAssignment(assign(L"TH", sum(if_(gt(closeSeries, refClose1), volSeries, num(0)), n)));
    auto tl = addAssignment(assign(L"TL", sum(if_(lt(closeSeries, refClose1), volSeries, num(0)), n)));
    auto tq = addAssignment(assign(L"TQ", sum(if_(eq(closeSeries, refClose1), volSeries, num(0)), n)));
    // Unchanged volume counts once on both sides, rising and falling volume twice on their own. TH
    // 300, TL 100 and TQ 200 give (600 + 200) / (200 + 200) * 100 = 200.
    auto vr = addOutput(output(L"VR", kLine, kAutoColor,
                               mul(div(add(mul(th, num(2)), tq), add(mul(tl, num(2)), tq)), num(100))));
    addOutput(output(L"MAVR", kLine, kAutoColor, ma(vr, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CVRIndicator::getName() const { return L"VR"; }

}  // namespace NData
}  // namespace Velmor
