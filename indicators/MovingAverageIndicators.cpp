#include "indicators/MovingAverageIndicators.h"

#include <algorithm>
#include <cmath>

#include "indicators/Formula.h"
#include "indicators/FusedRun.h"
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
template <typename Node>
void addFourAverages(Indicator& indicator, const wchar_t* trailing, const wchar_t* name,
                     std::shared_ptr<CRangeExpr> (*average)(CExprPtr, CExprPtr), CAssignExpr** lines, Node** means) {
    const wchar_t* const ordinals[] = {L"K线的第一条", L"K线的第二条", L"K线的第三条", L"K线的第四条"};
    const wchar_t* const names[] = {L"M1", L"M2", L"M3", L"M4"};
    const double defaults[] = {5, 10, 20, 60};
    std::shared_ptr<CParameterExpr> m[4];
    for (int i = 0; i < 4; ++i) m[i] = indicator.addParameter(parameter(names[i], ordinals[i], trailing, 0, 1000, defaults[i]));
    for (int i = 0; i < 4; ++i) {
        auto mean = average(close(), m[i]);
        lines[i] = indicator.addOutput(rangeOutput(name, kLine, kAutoColor, mean)).get();
        means[i] = static_cast<Node*>(mean.get());
    }
}

// The four averages of the close side by side, one bar after the other.
template <typename Node>
bool fourAveragesRun(const StandardEvaluationContext& context, CAssignExpr* const* lines, Node* const* means,
                     int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || !bars.hold(context, from, count)) return false;
    for (int i = 0; i < 4; ++i)
        if (!Window<Node>::ready(*means[i], from, count)) return false;
    const Cache line0(*lines[0], from, count), line1(*lines[1], from, count), line2(*lines[2], from, count),
        line3(*lines[3], from, count);
    Window<Node> mean0(*means[0], from, count), mean1(*means[1], from, count), mean2(*means[2], from, count),
        mean3(*means[3], from, count);
    for (int bar = from; bar < from + count; ++bar) {
        const double c = bars[bar].close;
        line0.set(bar, mean0(bar, c, first));
        line1.set(bar, mean1(bar, c, first));
        line2.set(bar, mean2(bar, c, first));
        line3.set(bar, mean3(bar, c, first));
    }
    return true;
}
}  // namespace

CMAIndicator::CMAIndicator(const std::string& key) : Indicator(key) {
    addFourAverages(*this, L"周期移动平均线", L"MA", ma, lines_, means_);
    IndicatorManager::applyParameters(this);
}

// The four averages side by side. Once every window lies within the run, a bar whose close
// moved takes the four straight steps together, from the closes kept here and two divisions
// per instruction: the loop no longer spends most of its instructions deciding, for each
// window, which step to take and where its leaving input is.
bool CMAIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || count > SpanScratch::kBars || !bars.hold(context, from, count)) return false;
    int within = 0;  // the first k from which every window's inputs were read in this run
    for (int i = 0; i < 4; ++i) {
        if (!Window<CMaExpr>::ready(*means_[i], from, count)) return false;
        const int N = means_[i]->windowLength;
        within = N > 1 ? std::max(within, N) : count;
    }
    const Cache line0(*lines_[0], from, count), line1(*lines_[1], from, count), line2(*lines_[2], from, count),
        line3(*lines_[3], from, count);
    Window<CMaExpr> mean0(*means_[0], from, count), mean1(*means_[1], from, count), mean2(*means_[2], from, count),
        mean3(*means_[3], from, count);
    SpanScratch::Frame closes;
    const int head = std::min(within, count);
    for (int k = 0; k < head; ++k) {
        const int bar = from + k;
        const double c = closes[k] = bars[bar].close;
        line0.set(bar, mean0(bar, c, first));
        line1.set(bar, mean1(bar, c, first));
        line2.set(bar, mean2(bar, c, first));
        line3.set(bar, mean3(bar, c, first));
    }
    const int n0 = means_[0]->windowLength, n1 = means_[1]->windowLength, n2 = means_[2]->windowLength,
              n3 = means_[3]->windowLength;
#if defined(__SSE2__)
    const __m128d lengths01 = _mm_set_pd(n1, n0), lengths23 = _mm_set_pd(n3, n2);
#endif
    for (int k = head; k < count; ++k) {
        const int bar = from + k;
        const double c = closes[k] = bars[bar].close;
        if (c == closes[k - 1]) {
            line0.set(bar, mean0(bar, c, first));
            line1.set(bar, mean1(bar, c, first));
            line2.set(bar, mean2(bar, c, first));
            line3.set(bar, mean3(bar, c, first));
            continue;
        }
        double q0, q1, q2, q3;
#if defined(__SSE2__)
        const __m128d x = _mm_set1_pd(c);
        const __m128d q01 = _mm_div_pd(_mm_sub_pd(x, _mm_loadh_pd(_mm_load_sd(&closes[k - n0]), &closes[k - n1])), lengths01);
        const __m128d q23 = _mm_div_pd(_mm_sub_pd(x, _mm_loadh_pd(_mm_load_sd(&closes[k - n2]), &closes[k - n3])), lengths23);
        q0 = _mm_cvtsd_f64(q01);
        q1 = _mm_cvtsd_f64(_mm_unpackhi_pd(q01, q01));
        q2 = _mm_cvtsd_f64(q23);
        q3 = _mm_cvtsd_f64(_mm_unpackhi_pd(q23, q23));
#else
        q0 = (c - closes[k - n0]) / n0;
        q1 = (c - closes[k - n1]) / n1;
        q2 = (c - closes[k - n2]) / n2;
        q3 = (c - closes[k - n3]) / n3;
#endif
        line0.set(bar, mean0.straight(bar, c, q0));
        line1.set(bar, mean1.straight(bar, c, q1));
        line2.set(bar, mean2.straight(bar, c, q2));
        line3.set(bar, mean3.straight(bar, c, q3));
    }
    return true;
}
std::wstring CMAIndicator::getName() const { return L"MA"; }

CEMAIndicator::CEMAIndicator(const std::string& key) : Indicator(key) {
    addFourAverages(*this, L"周期指数移动平均线", L"EMA", ema, lines_, means_);
    IndicatorManager::applyParameters(this);
}

bool CEMAIndicator::computeFusedRun(int from, int count) { return fourAveragesRun(context, lines_, means_, from, count); }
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
    auto deviation = stdev(close(), n);
    auto stdCloseN = addAssignment(assign(L"STD_CLOSE_N", deviation));
    auto mean = ma(close(), n);
    auto boll = addOutput(output(L"BOLL", kLine, kAutoColor, mean));
    auto ub = addOutput(output(L"UB", kLine, kAutoColor, add(boll, mul(num(2), stdCloseN))));
    auto lb = addOutput(output(L"LB", kLine, kAutoColor, sub(boll, mul(num(2), stdCloseN))));
    deviation_ = stdCloseN.get();
    middle_ = boll.get();
    upper_ = ub.get();
    lower_ = lb.get();
    stdev_ = static_cast<CStdExpr*>(deviation.get());
    mean_ = static_cast<CMaExpr*>(mean.get());
    IndicatorManager::applyParameters(this);
}

// The deviation's means and the middle line bar after bar; then the deviation's sums of
// squares, eight bars' windows at once over the closes laid out side by side, each added in
// window order as the deviation node adds them; then the bands.
bool CBOLLIndicator::computeFusedRun(int from, int count) {
    using namespace FusedRun;
    constexpr int kLanes = FusedKernels::kLanes;
    constexpr int kReach = 512;  // the window and the run: at most 120 + 256 bars
    const int first = context.firstValidBar;
    Prices bars;
    if (first < 0 || from <= first || !bars.hold(context, from, count) || !Window<CMaExpr>::ready(*mean_, from, count) ||
        !stdev_->canRunDirect(from, count))
        return false;
    const int N = stdev_->windowLength;
    auto& means = stdev_->meanSeries;
    if (N <= 0 || N + count > kReach || count > SpanScratch::kBars || stdev_->entries.mask != kMask ||
        means.mask != kMask || !means.holds(from - 1))
        return false;
    const Cache deviation(*deviation_, from, count), middle(*middle_, from, count), upper(*upper_, from, count),
        lower(*lower_, from, count);
    holdRun(stdev_->entries, from, count);
    holdRun(means, from, count);
    RANGEBUF* entries = stdev_->entries.data.data();
    constexpr int mask = kMask, meanMask = kMask;
    STDBUF* meanRing = means.data.data();
    // The inputs from the one that leaves the first bar's window on.
    double inputs[kReach];
    const int base = from - N;
    for (int bar = base; bar < from; ++bar) inputs[bar - base] = entries[bar & mask].value;
    for (int k = 0; k < count; ++k) inputs[N + k] = bars[from + k].close;
    const double* closes = inputs + N;
    // The deviation's running means take the same straight steps as the middle line, over
    // their own stored inputs; both quotients for the whole run at once.
    SpanScratch::Frame barMeans, middles, deviations, steps, quotients;
    FusedKernels::differenceQuotients(closes, inputs, N, count, steps.data());
    Window<CMaExpr>::quotients(*mean_, from, closes, count, quotients.data());
    Window<CMaExpr> mean(*mean_, from, count);
    double m = meanRing[(from - 1) & meanMask].mean;
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const int n = bar - first + 1;
        const double x = closes[k];
        if (N >= n)
            m = m * (1.0 - 1.0 / n) + x / n;
        else
            m = m + steps[k];
        entries[bar & mask].value = x;
        meanRing[bar & meanMask].mean = m;
        barMeans[k] = m;
        const double boll = mean(bar, x, first, quotients[k]);
        middle.set(bar, boll);
        middles[k] = boll;
    }
    // Full windows kLanes bars at a time from the first on; the warm-up and the tail one at
    // a time.
    const int settled = std::min(count, std::max(0, first + N - from));
    const int blocks = (count - settled) / kLanes;
    if (blocks > 0) {
        FusedKernels::sumsOfSquares(inputs + (from + settled - N + 1 - base), barMeans.data() + settled, N, blocks,
                                    deviations.data() + settled);
        FusedKernels::rootsOfMeans(deviations.data() + settled, N, blocks * kLanes, deviations.data() + settled);
    }
    auto one = [&](int k) {
        const int bar = from + k;
        const int n = bar - first + 1;
        const int length = N >= n ? n : N;
        double sum = 0;
        for (int j = bar - length + 1; j <= bar; ++j) {
            const double d = inputs[j - base] - barMeans[k];
            sum += d * d;
        }
        deviations[k] = std::sqrt(sum / length);
    };
    for (int k = 0; k < settled; ++k) one(k);
    for (int k = settled + blocks * kLanes; k < count; ++k) one(k);
    for (int k = 0; k < count; ++k) {
        const int bar = from + k;
        const double sd = deviations[k];
        entries[bar & mask].result = sd;
        deviation.set(bar, sd);
        upper.set(bar, middles[k] + 2 * sd);
        lower.set(bar, middles[k] - 2 * sd);
    }
    return true;
}
std::wstring CBOLLIndicator::getName() const { return L"BOLL"; }

}  // namespace NData
}  // namespace Velmor
