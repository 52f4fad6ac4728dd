/*
 * Builds three indicators as graphs of formula nodes: directional movement, BRAR and EMV. Each
 * constructor adds its parameters, then assignments and outputs made from the handles of earlier
 * nodes, and applies the parameters once the graph stands. The directional indicator also keeps
 * pointers to its nodes, so that computeFusedRun() can work out a run of bars in plain loops and
 * store the values in those nodes' series. It answers false before computing a bar when the run
 * does not qualify. Its arithmetic repeats the constructor's formulas, so the two have to change
 * together.
 */
#include "indicators/DirectionalIndicators.h"

#include <algorithm>
#include <cmath>

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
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
    // The shift nodes have handles of their own because the fused run reads their shifts and takes
    // the shifted prices itself.
    auto shiftClose = ref(close(), num(1)), shiftHigh = ref(high(), num(1)), shiftLow = ref(low(), num(1));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", shiftClose));
    auto refHigh1 = addAssignment(assign(L"REF_HIGH_1", shiftHigh));
    auto refLow1 = addAssignment(assign(L"REF_LOW_1", shiftLow));
    // The range includes a gap from the previous close: a high of 12 and a low of 10 after a close
    // of 9 give 3, not 2.
    auto trueRange = expmema(max(max(sub(high(), low()), abs(sub(high(), refClose1))), abs(sub(refClose1, low()))), n);
    auto mtr = addAssignment(assign(L"MTR", trueRange));
    auto hd = addAssignment(assign(L"HD", sub(high(), refHigh1)));
    auto ld = addAssignment(assign(L"LD", sub(refLow1, low())));
    // Only the larger of the two moves counts, and only when it is positive. A high up by 3 with a
    // low down by 1 gives 3 here and 0 below; equal moves give 0 on both sides.
    auto plusMove = expmema(if_(and_(gt(hd, num(0)), gt(hd, ld)), hd, num(0)), n);
    auto minusMove = expmema(if_(and_(gt(ld, num(0)), gt(ld, hd)), ld, num(0)), n);
    auto dmp = addAssignment(assign(L"DMP", plusMove));
    auto dmm = addAssignment(assign(L"DMM", minusMove));
    auto pdi = addOutput(output(L"PDI", kLine, kAutoColor, mul(div(dmp, mtr), num(100))));
    auto mdi = addOutput(output(L"MDI", kLine, kAutoColor, mul(div(dmm, mtr), num(100))));
    // A PDI of 30 and an MDI of 10 give 20 / 40 * 100 = 50. ADX averages this over MM bars, and
    // ADXR averages ADX once more with the same MM.
    auto directional = expmema(mul(div(abs(sub(mdi, pdi)), add(mdi, pdi)), num(100)), mm);
    auto adx = addOutput(output(L"ADX", kLine, kAutoColor, directional));
    auto rating = expmema(adx, mm);
    auto adxr = addOutput(output(L"ADXR", kLine, kAutoColor, rating));
    // These pointers own nothing: the graph has to keep the nodes alive after the local handles
    // are gone.
    refClose1_ = refClose1.get();
    refHigh1_ = refHigh1.get();
    refLow1_ = refLow1.get();
    mtr_ = mtr.get();
    hd_ = hd.get();
    ld_ = ld.get();
    dmp_ = dmp.get();
    dmm_ = dmm.get();
    pdi_ = pdi.get();
    mdi_ = mdi.get();
    adx_ = adx.get();
    adxr_ = adxr.get();
    // The casts are unchecked, so they must match the node classes that ref() and expmema()
    // create.
    shiftClose_ = static_cast<CRefExpr*>(shiftClose.get());
    shiftHigh_ = static_cast<CRefExpr*>(shiftHigh.get());
    shiftLow_ = static_cast<CRefExpr*>(shiftLow.get());
    trueRange_ = static_cast<CExpmemaExpr*>(trueRange.get());
    plusMove_ = static_cast<CExpmemaExpr*>(plusMove.get());
    minusMove_ = static_cast<CExpmemaExpr*>(minusMove.get());
    directional_ = static_cast<CExpmemaExpr*>(directional.get());
    rating_ = static_cast<CExpmemaExpr*>(rating.get());
    IndicatorManager::applyParameters(this);
}

// In three passes: the ranges and moves with their three averages, bar after bar; the
// directional indicators' quotients for the whole run at once (none waits for the bar
// before); then the two averages of the directional index. The averages keep their own
// state, so taking them in that order leaves what taking them bar by bar leaves.
bool CDMIIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    using Smoothed = Window<CExpmemaExpr>;
    const int first = context.firstValidBar;
    const int sc = shiftClose_->shift, sh = shiftHigh_->shift, sl = shiftLow_->shift;
    // The prices have to reach back by the largest shift: with shifts of 1, a run of 20 bars from
    // bar 100 needs the 21 bars from 99 on.
    const int reach = std::max({sc, sh, sl});
    Prices bars;
    // The first valid bar itself is left to the ordinary evaluation, since the averages here
    // continue from an earlier result. The limit on count keeps the run within the fixed arrays
    // below, and a negative shift would read bars after the current one.
    if (first < 0 || from <= first || count > SpanScratch::kBars || std::min({sc, sh, sl}) < 0 ||
        !bars.hold(context, from - reach, count + reach) || !Smoothed::ready(*trueRange_, from, count) ||
        !Smoothed::ready(*plusMove_, from, count) || !Smoothed::ready(*minusMove_, from, count) ||
        !Smoothed::ready(*directional_, from, count) || !Smoothed::ready(*rating_, from, count))
        return false;
    // The intermediate assignments are filled as well as the outputs, so their series do not fall
    // behind when the fused run replaces the nodes' own evaluation.
    const Cache refClose1(*refClose1_, from, count), refHigh1(*refHigh1_, from, count), refLow1(*refLow1_, from, count),
        mtrSeries(*mtr_, from, count), hdSeries(*hd_, from, count), ldSeries(*ld_, from, count),
        dmpSeries(*dmp_, from, count), dmmSeries(*dmm_, from, count), pdiSeries(*pdi_, from, count),
        mdiSeries(*mdi_, from, count), adxSeries(*adx_, from, count), adxrSeries(*adxr_, from, count);
    Smoothed trueRange(*trueRange_, from, count), plusMove(*plusMove_, from, count),
        minusMove(*minusMove_, from, count), directional(*directional_, from, count), rating(*rating_, from, count);
    // Plain arrays, not scratch frames: an update of a bar or two pays nothing to take them.
    double ranges[SpanScratch::kBars], plus[SpanScratch::kBars], minus[SpanScratch::kBars], pdis[SpanScratch::kBars],
        mdis[SpanScratch::kBars];
    // Answers b whenever the comparison fails, so a NaN in a is dropped and a NaN in b stays.
    // std::max would answer a in both cases.
    auto larger = [](double a, double b) { return a > b ? a : b; };
    // Each piece covers n bars from position k of the run. The offsets are those of the pointers
    // taken below, which are then indexed straight on without a mask; a pointer at another offset
    // needs its offset in this list.
    forEachUnwrapped(from, count, {0, -sc, -sh, -sl}, [&](int k, int n) {
        const int start = from + k;
        const OHLCDataItem *b = bars.at(start), *pc = bars.at(start - sc), *ph = bars.at(start - sh),
                           *pl = bars.at(start - sl);
        ASSIGNBUF *rcs = refClose1.at(start), *rhs = refHigh1.at(start), *rls = refLow1.at(start),
                  *mtrs = mtrSeries.at(start), *hds = hdSeries.at(start), *lds = ldSeries.at(start),
                  *dmps = dmpSeries.at(start), *dmms = dmmSeries.at(start);
        RANGEBUF *tr = trueRange.at(start), *pm = plusMove.at(start), *mm = minusMove.at(start);
        for (int i = 0; i < n; ++i) {
            const int bar = start + i;
            const double high = b[i].high, low = b[i].low;
            const double rc = rcs[i].value = pc[i].close, rh = rhs[i].value = ph[i].high, rl = rls[i].value = pl[i].low;
            // The arrays are indexed by position in the run, k + i, while the series pointers
            // already start at the piece and take i alone.
            ranges[k + i] = mtrs[i].value =
                trueRange.step(tr + i, bar, larger(larger(high - low, std::fabs(high - rc)), std::fabs(rc - low)), first);
            // A falling low makes ld positive, so both moves are positive in their own direction.
            const double hd = hds[i].value = high - rh, ld = lds[i].value = rl - low;
            plus[k + i] = dmps[i].value = plusMove.step(pm + i, bar, hd > 0 && hd > ld ? hd : 0.0, first);
            minus[k + i] = dmms[i].value = minusMove.step(mm + i, bar, ld > 0 && ld > hd ? ld : 0.0, first);
        }
    });
    // PDI and MDI, then the directional index's input, |MDI - PDI| / (MDI + PDI) * 100 (the
    // moves' arrays take its numerators and denominators, the ranges' its quotients). A run
    // shorter than the kernel's lanes (an update's bar or two) divides here, inline.
    auto ratios = [count](const double* a, const double* b, double* out) {
        if (count >= FusedKernels::kLanes) return FusedKernels::ratios(a, b, count, out);
        for (int k = 0; k < count; ++k) out[k] = divide(a[k], b[k]);
    };
    ratios(plus, ranges, pdis);
    ratios(minus, ranges, mdis);
    // Both quotients above have to be taken before this loop, which overwrites the moves; the
    // ranges are free to be overwritten after it for the same reason.
    for (int k = 0; k < count; ++k) {
        const double pdi = pdis[k] = pdis[k] * 100, mdi = mdis[k] = mdis[k] * 100;
        plus[k] = std::fabs(mdi - pdi);
        minus[k] = mdi + pdi;
    }
    ratios(plus, minus, ranges);
    // No shifted price is read here, so the bar's own position is the only offset.
    forEachUnwrapped(from, count, {0}, [&](int k, int n) {
        const int start = from + k;
        ASSIGNBUF *pdiOut = pdiSeries.at(start), *mdiOut = mdiSeries.at(start), *adxOut = adxSeries.at(start),
                  *adxrOut = adxrSeries.at(start);
        RANGEBUF *d = directional.at(start), *r = rating.at(start);
        for (int i = 0; i < n; ++i) {
            const int bar = start + i;
            pdiOut[i].value = pdis[k + i];
            mdiOut[i].value = mdis[k + i];
            // The quotient becomes a percentage only here, 0.5 turning into 50. ADX has to be
            // stepped before ADXR, which takes the same bar's ADX as its input.
            const double adx = adxOut[i].value = directional.step(d + i, bar, ranges[k + i] * 100, first);
            adxrOut[i].value = rating.step(r + i, bar, adx, first);
        }
    });
    return true;
}
std::wstring CDMIIndicator::getName() const { return L"DMI"; }

CBRARIndicator::CBRARIndicator(const std::string& key) : Indicator(key) {
    auto n = addParameter(parameter(L"N", L"", L"周期情绪指标", 2, 120, 26));
    auto refClose1 = addAssignment(assign(L"REF_CLOSE_1", ref(close(), num(1))));
    // Each side is cut off at 0 before it is summed, so a bar wholly below the previous close adds
    // nothing here instead of lowering the sum. After a close of 10, a high of 12 and a low of 9
    // add 2 to this side and 1 to the other.
    auto upSide = sum(max(num(0), sub(high(), refClose1)), n);
    auto downSide = sum(max(num(0), sub(refClose1, low())), n);
    addOutput(output(L"BR", kLine, kAutoColor, mul(div(upSide, downSide), num(100))));
    // AR measures from the bar's own open instead of the previous close. Nothing is cut off here:
    // the terms are not negative as long as the open lies between low and high.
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
    // The average is divided by the bar's volume, so heavy trading shrinks the factor: 400 against
    // an average of 200 gives 0.5.
    auto volume = addAssignment(assign(L"VOLUME", div(ma(volSeries, n), volSeries)));
    // The change is taken relative to the current sum, not the previous one: from 20 to 22 it is 2
    // / 22, about 9.09 percent.
    auto mid = addAssignment(
        assign(L"MID", mul(div(sub(highPlusLow, ref(highPlusLow, num(1))), highPlusLow), num(100))));
    // The bar's range is weighed against its own average. A MID of 9, a volume factor of 0.5 and a
    // range of 2 against an average of 4 give 9 * (0.5 * 2) / 4 = 2.25, which the outer average
    // then smooths.
    auto emv = addOutput(output(L"EMV", kLine, kAutoColor,
                                ma(div(mul(mid, mul(volume, highMinusLow)), ma(highMinusLow, n)), n)));
    addOutput(output(L"MAEMV", kLine, kAutoColor, ma(emv, m)));
    IndicatorManager::applyParameters(this);
}
std::wstring CEMVIndicator::getName() const { return L"EMV"; }

}  // namespace NData
}  // namespace Velmor
