/*
 * Works out indicator values for a whole bar history by direct formulas, as plain expected results
 * to hold an engine against. The bars are split into one series per price field, element-wise
 * operators and window functions turn these into new full-length series, and a branch chosen by
 * indicator name stores its lines in output order. The index f of the first valid bar runs through
 * the window functions: it seeds the recursive averages and keeps earlier bars, which may be NaN,
 * out of later windows. Windows are rescanned at every bar, which costs time but carries no
 * running total from bar to bar. Nothing computed is kept between calls; the one static object is
 * the constant table of default parameters.
 */
#include "tests/indicators/ReferenceIndicators.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace IndicatorTest {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Element-wise helpers over whole series.
Series zip(const Series& a, const Series& b, const std::function<double(double, double)>& f) {
    // The result takes its length from a, so b must be at least as long; every series derived from
    // one bar history meets this.
    Series r(a.size());
    for (size_t k = 0; k < a.size(); ++k) r[k] = f(a[k], b[k]);
    return r;
}
Series each(const Series& a, const std::function<double(double)>& f) {
    Series r(a.size());
    for (size_t k = 0; k < a.size(); ++k) r[k] = f(a[k]);
    return r;
}
Series constant(size_t n, double v) { return Series(n, v); }
// A stochastic is a share of its window's range: within [0, 100].
Series percentIn(const Series& a) { return each(a, [](double x) { return std::min(100.0, std::max(0.0, x)); }); }
// The difference of two values of a series computed with rounding: 0 within 1e-10 of them.
Series spreadOf(const Series& a, const Series& b) {
    // The tolerance is relative, so it scales with the values: 50 and 50.000000001 differ by 1e-9,
    // under the limit of about 5e-9, and give 0. Without it, rounding residue in both halves of a
    // ratio could produce an arbitrary percentage.
    return zip(a, b, [](double x, double y) {
        return std::fabs(x - y) <= 1e-10 * std::max(std::fabs(x), std::fabs(y)) ? 0.0 : x - y;
    });
}

// Division for all series, including those divided by a scalar. The numerator is tested first, so
// 0/0 is 0 and a flat market yields 0 rather than NaN. Another numerator over zero becomes plus or
// minus 1e6 by its sign, and a later factor of 100 still applies to that.
double divRule(double a, double b) {
    if (a == 0) return 0;
    if (b == 0) return a > 0 ? 1e6 : -1e6;
    return a / b;
}
Series operator+(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x + y; }); }
Series operator-(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x - y; }); }
Series operator*(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x * y; }); }
Series operator/(const Series& a, const Series& b) { return zip(a, b, divRule); }
Series operator*(const Series& a, double v) { return a * constant(a.size(), v); }
Series operator*(double v, const Series& a) { return constant(a.size(), v) * a; }
Series operator/(const Series& a, double v) { return a / constant(a.size(), v); }
Series operator-(const Series& a) { return each(a, [](double x) { return -x; }); }
Series absOf(const Series& a) { return each(a, [](double x) { return std::fabs(x); }); }
// A comparison with NaN is false, so if either operand is NaN the second one is returned; the
// order of the arguments matters on such bars.
Series maxOf(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x > y ? x : y; }); }
// This and the two comparisons below answer 0 when either side is NaN, so a bar without a
// predecessor counts as neither up, down nor unchanged.
Series greater(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x > y ? 1.0 : 0.0; }); }
Series less(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x < y ? 1.0 : 0.0; }); }
Series equal(const Series& a, const Series& b) { return zip(a, b, [](double x, double y) { return x == y ? 1.0 : 0.0; }); }
Series both(const Series& a, const Series& b) {
    return zip(a, b, [](double x, double y) { return x == 0 ? 0.0 : (y == 0 ? 0.0 : 1.0); });
}
// Both alternatives are full series computed beforehand; the condition just picks between them per
// bar, and a NaN condition picks a.
Series choose(const Series& c, const Series& a, const Series& b) {
    Series r(c.size());
    for (size_t k = 0; k < c.size(); ++k) r[k] = c[k] != 0 ? a[k] : b[k];
    return r;
}
// REF(x, s): NaN where it reaches before the first bar (those bars are not computable).
Series shifted(const Series& x, int s) {
    // Starting from all NaN also covers a shift as long as the series or longer: the copy loop
    // then never runs.
    Series r(x.size(), kNaN);
    for (size_t k = static_cast<size_t>(s); k < x.size(); ++k) r[k] = x[k - static_cast<size_t>(s)];
    return r;
}

// The window functions, from their definitions; f is the first valid index. Bars up to f
// answer the warm-up value.
// The mean of bars [from, to], summed afresh (not the running update the engine uses).
double windowMean(const Series& x, int from, int to) {
    double total = 0;
    for (int j = from; j <= to; ++j) total += x[j];
    return total / (to - from + 1);
}
// The first bar of the window of length N at bar k, counted from the first valid bar f on.
int windowStart(int N, int k, int f) { return std::max(f, k - N + 1); }

Series ma(const Series& x, int N, int f) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) { r[k] = kNaN; continue; }
        if (k <= f) { r[k] = x[k]; continue; }
        // While fewer than N valid bars exist the window is shorter: with N=5, f=8 and k=10 it
        // starts at 8 and holds three bars.
        const int start = windowStart(N, k, f);
        // A window of equal values averages to exactly that value.
        bool flat = true;
        // Summing and dividing equal values can be off in the last bit. The exact answer makes a
        // value minus its own flat average exactly 0, which the division rule then turns into 0
        // whatever the denominator.
        for (int j = start; j < k; ++j) flat = flat && x[j] == x[k];
        r[k] = flat ? x[k] : windowMean(x, start, k);
    }
    return r;
}
Series ema(const Series& x, int N, int f) {
    Series r(x.size());
    const double alpha = 2.0 / (N + 1.0);
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) r[k] = kNaN;
        else if (k <= f) r[k] = x[k];
        else r[k] = r[k - 1] + (x[k] - r[k - 1]) * alpha;
    }
    return r;
}
Series expmema(const Series& x, int N, int f) {
    Series r(x.size());
    const double alpha = 2.0 / (N + 1.0);
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        // n is the number of valid bars so far. Up to N of them the result is their plain mean,
        // updated recursively; after that the fixed weight alpha takes over. With N=3 the third
        // valid bar still weighs 1/3, the fourth 2/4.
        const int n = k - f + 1;
        if (k <= f) r[k] = x[k];
        else if (n <= N) r[k] = r[k - 1] * (1.0 - 1.0 / n) + x[k] / n;
        else r[k] = r[k - 1] + (x[k] - r[k - 1]) * alpha;
    }
    return r;
}
Series sma(const Series& x, int N, double M, int f) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) { r[k] = kNaN; continue; }
        if (k <= f) { r[k] = x[k]; continue; }
        // The divisor grows with the valid bars until it reaches N, so with M=1 the start is a
        // plain mean. For N=3, f=0 and inputs 3, 6, 9, 12 the results are 3, 4.5, 6 and (2*6+12)/3
        // = 8.
        const double kk = std::min(N, k - f + 1);
        r[k] = ((kk - 1) * r[k - 1] + M * x[k]) / kk;
    }
    return r;
}
Series sum(const Series& x, int N, int f) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (k <= f) { r[k] = x[k]; continue; }
        // A window of 0 sums every bar from the first valid one on.
        const int start = N == 0 ? f : windowStart(N, k, f);
        double total = 0;
        for (int j = start; j <= k; ++j) total += x[j];
        r[k] = total;
    }
    return r;
}
Series extreme(const Series& x, int N, int f, bool highest) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) { r[k] = kNaN; continue; }
        // Starting from the current bar makes a NaN there the result, while a NaN earlier in the
        // window is passed over, because std::max and std::min keep their first argument when the
        // comparison fails.
        double v = x[k];
        if (k > f)
            for (int j = std::max(f, k - N + 1); j < k; ++j) v = highest ? std::max(v, x[j]) : std::min(v, x[j]);
        r[k] = v;
    }
    return r;
}
Series hhv(const Series& x, int N, int f) { return extreme(x, N, f, true); }
Series llv(const Series& x, int N, int f) { return extreme(x, N, f, false); }
Series count(const Series& x, int N, int f) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) { r[k] = kNaN; continue; }
        // Up to f the window is the bar itself, so the answer there is 0 or 1.
        const int start = k <= f ? k : std::max(f, k - N + 1);
        double c = 0;
        for (int j = start; j <= k; ++j) c += x[j] != 0 ? 1 : 0;
        r[k] = c;
    }
    return r;
}
// Population standard deviation (squared) or mean absolute deviation around the mean of the
// window (the last N bars, or those since the first valid bar while there are fewer).
Series deviation(const Series& x, int N, int f, bool squared) {
    Series r(x.size());
    for (int k = 0; k < static_cast<int>(x.size()); ++k) {
        if (N == 0) { r[k] = kNaN; continue; }
        // A single bar has no spread, so the warm-up value is 0 here and not the input as in the
        // averages.
        if (k <= f) { r[k] = 0; continue; }
        const int start = windowStart(N, k, f);
        const double mean = windowMean(x, start, k);
        double s = 0;
        for (int j = start; j <= k; ++j) s += squared ? (x[j] - mean) * (x[j] - mean) : std::fabs(x[j] - mean);
        // Divides by the bars actually in the window, not by N. For 1, 2, 6 the mean is 3: the
        // absolute form gives (2+1+3)/3 = 2, the squared one the root of 14/3, about 2.16.
        const double perBar = s / (k - start + 1);
        r[k] = squared ? std::sqrt(perBar) : perBar;
    }
    return r;
}
Series stdev(const Series& x, int N, int f) { return deviation(x, N, f, true); }
Series avedev(const Series& x, int N, int f) { return deviation(x, N, f, false); }
// Follows one trend at a time: s is the stop, ext the trend's furthest price and af the share of
// the gap between them that the stop closes per bar. All three carry over from bar to bar, so bars
// must be taken in order.
Series sar(const Series& high, const Series& low, int f) {
    const int lookback = 4;
    const double initial = 0.02, step = 0.02, maxStep = 0.2;
    Series r(high.size());
    bool rising = true;
    double s = 0, ext = 0, af = 0;
    for (int k = 0; k < static_cast<int>(high.size()); ++k) {
        if (k <= f) {
            // The trend is taken to rise at first, with the stop at the low. Repeating this up to
            // f discards anything before the first valid bar.
            rising = true, s = low[k], ext = high[k], af = initial;
            r[k] = s;
            continue;
        }
        // Uses the extreme and factor left by the previous bar, so it must come before they are
        // updated below. With highs 10, 11 and lows 9, 9.5 the second stop is 9 + 0.02*(10-9) =
        // 9.02; then ext becomes 11 and af 0.04.
        double next = s + af * (ext - s);
        const int start = std::max(f, k - lookback + 1);
        if (rising) {
            if (high[k] > ext) ext = high[k], af = std::min(af + step, maxStep);
            // A low exactly on the stop doesn't turn the trend. Continuing the example, a bar with
            // high 10.5 and low 8.8 is below 9.02 + 0.04*1.98 = 9.0992, so the stop jumps to the
            // highest recent high, 11, and the new trend starts from 8.8 with af 0.02.
            if (low[k] < next) {
                rising = false;
                // The window is up to four bars including the current one; the end iterator is
                // exclusive, hence k + 1.
                next = *std::max_element(high.begin() + start, high.begin() + k + 1);
                ext = low[k], af = initial;
            }
        } else {
            // Mirror image of the rising case: new lows speed the stop up, and a high above it
            // turns the trend.
            if (low[k] < ext) ext = low[k], af = std::min(af + step, maxStep);
            if (high[k] > next) {
                rising = true;
                next = *std::min_element(low.begin() + start, low.begin() + k + 1);
                ext = high[k], af = initial;
            }
        }
        s = next;
        r[k] = s;
    }
    return r;
}

// The bars as parallel series; index k means the same bar in each.
struct Prices {
    Series open, high, low, close, volume;
    size_t size() const { return close.size(); }
};

Prices pricesOf(const std::vector<Bar>& bars) {
    Prices p;
    for (const Bar& b : bars) {
        p.open.push_back(b.open);
        p.high.push_back(b.high);
        p.low.push_back(b.low);
        p.close.push_back(b.close);
        p.volume.push_back(b.volume);
    }
    return p;
}

// Gains as a percentage of all movement, both smoothed with the same weights. Changes of +2, -1,
// +1 with n=3 give 100, then 1/1.5 = 66.7, then 1/1.333 = 75. With no movement at all, 0/0 gives
// 0.
Series rsiLine(const Series& change, int n, int f) {
    const Series zero = constant(change.size(), 0);
    return sma(maxOf(change, zero), n, 1, f) / sma(absOf(change), n, 1, f) * 100.0;
}

// q is read by position and its length is not checked, so the caller must supply every parameter
// the chosen branch indexes. Branches that look back also set firstValid and pass the same index
// to their window functions.
Expected compute(const std::string& name, const std::vector<int>& q, const Prices& p) {
    const size_t n = p.size();
    const Series& O = p.open;
    const Series& H = p.high;
    const Series& L = p.low;
    const Series& C = p.close;
    const Series& V = p.volume;
    const Series zero = constant(n, 0);
    Expected e;
    auto& out = e.outputs;
    if (name == "MA" || name == "EMA") {
        for (int m : q) out.push_back(name == "MA" ? ma(C, m, 0) : ema(C, m, 0));
    } else if (name == "HLC") {
        out = {H, L, C, ma(C, q[0], 0)};
    } else if (name == "BOLL") {
        const Series boll = ma(C, q[0], 0), sd = stdev(C, q[0], 0);
        out = {boll, boll + 2.0 * sd, boll - 2.0 * sd};
    } else if (name == "MACD") {
        const Series dif = ema(C, q[0], 0) - ema(C, q[1], 0);
        const Series dea = ema(dif, q[2], 0);
        out = {dif, dea, (dif - dea) * 2.0};
    } else if (name == "DMA") {
        const Series dif = ma(C, q[0], 0) - ma(C, q[1], 0);
        out = {dif, ma(dif, q[2], 0)};
    } else if (name == "MTM") {
        // The first q[0] bars have nothing to subtract and are NaN. Starting the average at
        // firstValid keeps them out of it; a smaller start would put NaN into the first windows.
        e.firstValid = q[0];
        const Series mtm = C - shifted(C, q[0]);
        out = {mtm, ma(mtm, q[1], e.firstValid)};
    } else if (name == "KDJ") {
        const Series hh = hhv(H, q[0], 0), ll = llv(L, q[0], 0);
        // A flat window has C - ll and hh - ll both 0, which gives 0 instead of an undefined
        // ratio.
        const Series rsv = percentIn((C - ll) / (hh - ll) * 100.0);
        const Series k = sma(rsv, q[1], 1, 0), d = sma(k, q[2], 1, 0);
        out = {k, d, k * 3.0 - d * 2.0};
    } else if (name == "DMI") {
        const int f = e.firstValid = 1;
        const Series rc = shifted(C, 1), rh = shifted(H, 1), rl = shifted(L, 1);
        const Series mtr = expmema(maxOf(maxOf(H - L, absOf(H - rc)), absOf(rc - L)), q[0], f);
        const Series hd = H - rh, ld = rl - L;
        // At most one direction counts per bar, and it must be positive and strictly larger. A
        // high up by 3 with a low down by 2 gives 3 to dmp and 0 to dmm; equal moves give 0 to
        // both.
        const Series dmp = expmema(choose(both(greater(hd, zero), greater(hd, ld)), hd, zero), q[0], f);
        const Series dmm = expmema(choose(both(greater(ld, zero), greater(ld, hd)), ld, zero), q[0], f);
        const Series pdi = dmp / mtr * 100.0, mdi = dmm / mtr * 100.0;
        // When neither direction has moved, numerator and denominator are both 0 and the bar
        // contributes 0.
        const Series adx = expmema(absOf(mdi - pdi) / (mdi + pdi) * 100.0, q[1], f);
        out = {pdi, mdi, adx, expmema(adx, q[1], f)};
    } else if (name == "BRAR") {
        const int f = e.firstValid = 1;
        const Series rc = shifted(C, 1);
        out = {sum(maxOf(zero, H - rc), q[0], f) / sum(maxOf(zero, rc - L), q[0], f) * 100.0,
               sum(H - O, q[0], f) / sum(O - L, q[0], f) * 100.0};
    } else if (name == "EMV") {
        const int f = e.firstValid = 1;
        const Series hpl = H + L, hml = H - L;
        // A bar without volume takes the 1e6 branch of the division rule if the window had any
        // volume, and gives 0 if it had none.
        const Series volume = ma(V, q[0], f) / V;
        const Series mid = (hpl - shifted(hpl, 1)) / hpl * 100.0;
        const Series emv = ma(mid * (volume * hml) / ma(hml, q[0], f), q[0], f);
        out = {emv, ma(emv, q[1], f)};
    } else if (name == "RSI") {
        const int f = e.firstValid = 1;
        const Series change = C - shifted(C, 1);
        for (int m : q) out.push_back(rsiLine(change, m, f));
    } else if (name == "StochRSI") {
        const int f = e.firstValid = 1;
        const Series rsi = rsiLine(C - shifted(C, 1), q[0], f);
        // The extremes are taken over a series that is itself rounded, so a practically constant
        // one can show a tiny range; spreadOf clears this before the averages are divided.
        const Series ll = llv(rsi, q[1], f), hh = hhv(rsi, q[1], f);
        const Series stoch = percentIn(ma(spreadOf(rsi, ll), q[2], f) / ma(spreadOf(hh, ll), q[2], f) * 100.0);
        out = {stoch, percentIn(ma(stoch, q[3], f))};
    } else if (name == "WR") {
        for (int m : q) {
            // Measured down from the highest high: with a range of 10 to 20 and a close of 18 the
            // result is 20.
            const Series hh = hhv(H, m, 0), ll = llv(L, m, 0);
            out.push_back(percentIn((hh - C) / (hh - ll) * 100.0));
        }
    } else if (name == "CCI") {
        const Series typ = (H + L + C) / 3.0;
        out = {(typ - ma(typ, q[0], 0)) / (0.015 * avedev(typ, q[0], 0))};
    } else if (name == "ROC") {
        const int f = e.firstValid = q[0];
        const Series rc = shifted(C, q[0]);
        const Series roc = (C - rc) / rc * 100.0;
        out = {roc, ma(roc, q[1], f)};
    } else if (name == "PSY") {
        const int f = e.firstValid = 1;
        // The divisor is the full window even while fewer bars exist: for a window of 12, one
        // rising close at bar 1 gives 1/12, about 8.3.
        const Series psy = count(greater(C, shifted(C, 1)), q[0], f) / static_cast<double>(q[0]) * 100.0;
        out = {psy, ma(psy, q[1], f)};
    } else if (name == "TRIX") {
        const int f = e.firstValid = 1;
        const Series mtr = ema(ema(ema(C, q[0], f), q[0], f), q[0], f);
        // At bar 1 the previous value is mtr[0], which is the plain first close since ema returns
        // its input up to f. The first result is therefore the simple percentage change between
        // the first two closes.
        const Series trix = (mtr - shifted(mtr, 1)) / shifted(mtr, 1) * 100.0;
        out = {trix, ma(trix, q[1], f)};
    } else if (name == "VOLUME") {
        out = {V, ma(V, q[0], 0), ma(V, q[1], 0)};
    } else if (name == "OBV") {
        const int f = e.firstValid = 1;
        const Series rc = shifted(C, 1);
        const Series va = choose(greater(C, rc), V, -V);
        // A window of 0 accumulates from bar 1, so bar 0, which has no previous close and comes
        // out as -V, never enters later totals.
        const Series obv = sum(choose(equal(C, rc), zero, va), 0, f);
        out = {obv, ma(obv, q[0], f)};
    } else if (name == "VR") {
        const int f = e.firstValid = 1;
        const Series rc = shifted(C, 1);
        const Series th = sum(choose(greater(C, rc), V, zero), q[0], f);
        const Series tl = sum(choose(less(C, rc), V, zero), q[0], f);
        const Series tq = sum(choose(equal(C, rc), V, zero), q[0], f);
        // Volume of unchanged closes is added to both sides at half weight: 300 up, 100 down and
        // 50 unchanged give 650/250*100 = 260.
        const Series vr = (th * 2.0 + tq) / (tl * 2.0 + tq) * 100.0;
        out = {vr, ma(vr, q[1], f)};
    } else if (name == "SAR") {
        out = {sar(H, L, 0)};
    } else if (name == "BBI") {
        // Floating-point addition depends on grouping, so rearranging these parentheses can change
        // the last bits.
        out = {(ma(C, q[0], 0) + (ma(C, q[1], 0) + (ma(C, q[2], 0) + ma(C, q[3], 0)))) / 4.0};
    } else {
        throw std::invalid_argument("no reference for " + name);
    }
    return e;
}

}  // namespace

// Recomputes everything from the bars on each call and throws std::invalid_argument for a name
// without a branch in compute.
Expected reference(const std::string& name, const std::vector<int>& params, const std::vector<Bar>& bars) {
    return compute(name, params, pricesOf(bars));
}

// Each name must match a branch of compute, and the numbers stand in the order in which that
// branch reads q. SAR's list is empty because its settings are constants in sar. The returned
// reference stays valid, as the table is a function-local static built on the first call.
const std::vector<Defaults>& allIndicators() {
    static const std::vector<Defaults> all = {
        {"MA", {5, 10, 20, 60}},   {"EMA", {5, 10, 20, 60}}, {"HLC", {60}},          {"BOLL", {20}},
        {"MACD", {12, 26, 9}},     {"DMA", {10, 50, 10}},    {"MTM", {12, 6}},       {"KDJ", {9, 3, 3}},
        {"DMI", {14, 6}},          {"BRAR", {26}},           {"EMV", {14, 9}},       {"RSI", {6, 12, 24}},
        {"StochRSI", {14, 14, 3, 3}}, {"WR", {10, 6}},       {"CCI", {14}},          {"ROC", {12, 6}},
        {"PSY", {12, 6}},          {"TRIX", {12, 9}},        {"VOLUME", {5, 10}},    {"OBV", {30}},
        {"VR", {26, 6}},           {"SAR", {}},              {"BBI", {3, 6, 12, 24}},
    };
    return all;
}

}  // namespace IndicatorTest
