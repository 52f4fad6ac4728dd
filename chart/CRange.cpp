/*
 * Turns the lowest and highest visible values of a data area into a pixel scale and a list of
 * ticks. update() merges the windows of two providers, lets the class's adjustBounds() reshape
 * them and hands them to setBounds(), which stores bounds, pixels and scale before buildTicks(),
 * because the tick code reads those fields. valueToY() and getCursorValue() then convert in
 * opposite directions from the same max, topPixel and scale. A scale of 0 marks a range that
 * cannot be mapped, and both the conversions and the tick code test for it.
 */
#include "chart/CRange.h"

#include <algorithm>
#include <cmath>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/ChartDrawing.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CRange);
VELMOR_DEFINE_CLASS_ID(CMainRange);
VELMOR_DEFINE_CLASS_ID(CPositiveRange);
VELMOR_DEFINE_CLASS_ID(CZeroBasedPositiveRange);
VELMOR_DEFINE_CLASS_ID(CZeroCenteredRange);
VELMOR_DEFINE_CLASS_ID(CPercentageRange);

namespace {
// Far beyond any price or indicator value; bounds past it cannot be scaled to pixels.
constexpr double kLargestShown = 1e15;
constexpr int kFewestLabelDecimals = 2;
constexpr int kMostLabelDecimals = 6;

// Whether every tick reads apart from the others at these decimals, and none off zero reads 0.
bool labelsTellApart(const std::vector<double>& ticks, int decimals) {
    std::vector<std::wstring> texts;
    texts.reserve(ticks.size());
    for (double v : ticks) {
        wchar_t text[64];
        const int n = formatTrimmed(v, decimals, text, 64);
        if (v != 0 && n == 1 && text[0] == L'0') return false;
        texts.emplace_back(text, static_cast<size_t>(n));
    }
    // Sorting puts equal texts side by side, so one pass over neighbours finds a duplicate.
    std::sort(texts.begin(), texts.end());
    return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
}
}  // namespace

CRange::~CRange() = default;

void CRange::adjustBounds(double& lo, double& hi) {
    if (lo == hi) {
        lo = -1;
        hi = 1;
    }
}

void CMainRange::adjustBounds(double& lo, double& hi) {
    if (lo > 0 && hi >= lo) {
        const double ratio = hi / lo;
        const double mid = (lo + hi) / 2;
        if (ratio < 1.001) {
            hi = mid * 1.001;
            lo = mid * 0.999;
        } else if (ratio < 1.02) {
            // Roughly doubles the span around the middle: 100 to 101 has ratio 1.01 and middle
            // 100.5, which gives 99.495 to 101.505.
            hi = mid * ratio;
            lo = mid * (2 - ratio);
        } else if (ratio < 1.04) {
            hi = mid * 1.02;
            lo = mid * 0.98;
        }
    }
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 0;
}

void CPositiveRange::adjustBounds(double& lo, double& hi) {
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 0;
}

void CZeroBasedPositiveRange::adjustBounds(double& lo, double& hi) {
    lo = 0;
    if (hi < 0) hi = 0;
}

// Bounds of -3 and 8 become -8 and 8. Equal or inverted bounds become -1 and 1, so this range has
// a span even without data.
void CZeroCenteredRange::adjustBounds(double& lo, double& hi) {
    if (hi > lo) {
        const double m = std::max(std::fabs(lo), std::fabs(hi));
        lo = -m;
        hi = m;
    } else {
        lo = -1;
        hi = 1;
    }
}

bool CRange::update() {
    CChartManager* m = CChartManager::getInstance();
    // The start values are inverted so that the first provider's window replaces both. Without a
    // provider they stay inverted, and setBounds() rejects them unless adjustBounds() has made a
    // real span of them.
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    const std::string& own = getFullName();
    for (CDataProvider* p : {m->getDataProvider(own + ".main"), m->getDataProvider(own + ".secondary")}) {
        if (!p) continue;
        if (p->windowMin < lo) lo = p->windowMin;
        if (p->windowMax > hi) hi = p->windowMax;
    }
    adjustBounds(lo, hi);
    return setBounds(lo, hi);
}

bool CRange::setBounds(double lo, double hi) {
    CChartArea* area = CChartManager::getInstance()->getArea(getFullName());
    if (!area) return false;
    if (area->height() < area->minWidth) return false;
    // Same bounds on an unchanged area keep the scale and ticks already computed.
    if (lo == min && hi == max && !area->changed) return drawable();
    changed = true;
    min = lo;
    max = hi;
    ticks.clear();
    topPixel = area->rect.top + topMargin;
    bottomPixel = area->rect.bottom - bottomMargin - 1;
    if (topPixel >= bottomPixel) {
        // Equal bounds make drawable() false, and they differ from any real span, so the next call
        // with the same lo and hi computes again instead of returning early.
        min = max;
        scale = 0;
        return false;
    }
    // No value in the window, a span that is not a number, or one too wide to scale:
    // nothing to show.
    if (!(lo < hi) || !std::isfinite(hi - lo) || std::fabs(lo) > kLargestShown || std::fabs(hi) > kLargestShown) {
        scale = 0;
        return false;
    }
    // With topPixel 20, bottomPixel 220 and bounds 100 to 200 the scale is 2 pixels per unit, and
    // valueToY(150) gives 20 + 100 = 120.
    scale = (bottomPixel - topPixel) / (hi - lo);
    bottomEdgeValue = hi - (area->rect.bottom - topPixel) / scale;
    topEdgeValue = hi - (area->rect.top - topPixel) / scale;
    buildTicks();
    // The odd bands of a small centred span fall between hundredths.
    labelDecimals = kFewestLabelDecimals;
    while (labelDecimals < kMostLabelDecimals && !labelsTellApart(ticks, labelDecimals)) ++labelDecimals;
    return true;
}

int CRange::valueToY(double v) const {
    if (!(scale > 0) || !std::isfinite(v)) return topPixel;
    const double d = scale * (max - v) + 0.5;
    // Values far outside the range land far outside the area, not at an overflowed int.
    if (d > 1e6) return topPixel + 1000000;
    if (d < -1e6) return topPixel - 1000000;
    return topPixel + static_cast<int>(d);
}

// A pixel position wins over a cursor value here, while getCursorValue() prefers the value; -1
// means no cursor.
int CRange::getCursorY() const {
    if (cursorY >= 0) return cursorY;
    if (cursorValue != kNone) return valueToY(cursorValue);
    return -1;
}

double CRange::getCursorValue() const {
    if (cursorValue != kNone) return cursorValue;
    if (cursorY < 0 || !(scale > 0)) return kNone;
    CChartArea* area = CChartManager::getInstance()->getArea(getFullName());
    // The top 12 and bottom 4 pixel rows of the area give no value.
    if (!area || cursorY < area->rect.top + 12 || cursorY >= area->rect.bottom - 4) return kNone;
    return max - (cursorY - topPixel) / scale;
}

// Returns the first step of the ladder that is taller than the spacing. For 200 pixels over a span
// of 100 (scale 2, spacing 36), 10 gives 21 pixels and is too small, 20 gives 41 and is taken. An
// area with room for fewer than two spacings uses half its height instead.
double CRange::getTickStep() {
    const int h = std::max(bottomPixel - topPixel, 0);
    int spacing = tickSpacing;
    if (spacing <= 0 || h / spacing <= 1) spacing = h / 2;
    double span = max - min;
    if (!(span > 0) || !std::isfinite(span) || !(scale > 0)) return 0;
    int n = 0;
    // Finds the power of ten to start from: a span of 2.5 becomes 25 with n = -1, so the search
    // begins at 0.1. It never begins below 0.01.
    while (span != std::floor(span) && n > -2) {
        span *= 10;
        --n;
    }
    // The ladder 1, 2, 5 x 10^n; bounded, so a degenerate scale cannot loop.
    for (int e = n; e < 40; ++e) {
        const double w = std::pow(10.0, e);
        for (double f : {1.0, 2.0, 5.0}) {
            const double s = f * w;
            if (static_cast<long long>(scale * s + 1.5) > spacing) return s;
        }
    }
    return 0;
}

void CRange::buildTicks() {
    ticks.clear();
    const double step = getTickStep();
    if (!(step > 0)) return;
    double v = std::floor(max / step) * step;
    // At most a screen's worth: a step is more than spacing pixels high.
    for (int i = 0; i < 4096; ++i) {
        ticks.push_back(v);
        v -= step;
        if (!(v > min)) break;
    }
}

// Raises the odd band count k until a band no longer exceeds the spacing, then goes back to the
// previous count. For 300 pixels over -10 to 10 and spacing 30, 9 bands are 34 pixels each and 11
// only 28, so the step is 20 / 9. If 3 bands are already too low, the whole span is one band.
double CZeroCenteredRange::getTickStep() {
    const int h = std::max(bottomPixel - topPixel, 0);
    if (tickSpacing <= 0 || static_cast<double>(h) / tickSpacing < 2) return 0;
    const double span = max - min;
    if (!(span > 0) || !(scale > 0)) return 0;
    int k = 3;
    while (static_cast<long long>(span / k * scale + 1.5) > tickSpacing && k < 100001) k += 2;
    return span / (k - 2);
}

void CZeroCenteredRange::buildTicks() {
    ticks.clear();
    const double step = getTickStep();
    if (!(step > 0)) return;
    // Ticks are the band edges, half a step either side of zero, so zero itself gets none.
    for (double v = step / 2; v <= max && ticks.size() < 4096; v += step) {
        ticks.push_back(v);
        ticks.push_back(-v);
    }
}

void CPercentageRange::buildTicks() {
    ticks.clear();
    CChartArea* area = CChartManager::getInstance()->getArea(getFullName());
    if (!area || !(scale > 0)) return;
    // Height of ten percentage points, which decides how many levels fit; the cap keeps the cast
    // within int. A range of 0 to 100 on 60 pixels gives 7, hence ticks at 20, 50 and 80.
    const int a = static_cast<int>(std::min(scale * 10 + 1.5, 1e6));
    if (area->height() < 4 * a || a < 4) return;
    double x = std::ceil(min / 10) * 10;
    if (x == 0) x = 0;  // no "-0"
    for (int i = 0; i < 4096; ++i) {
        // A level equal to max gets no tick unless it is the first one examined.
        if (i > 0 && !(x < max)) break;
        const int level = static_cast<int>(x);
        const bool tick = a >= 8 ? (level == 0 || level == 20 || level == 50 || level == 80 || level == 100)
                                 : a >= 6 ? (level == 20 || level == 50 || level == 80) : (level == 20 || level == 80);
        if (tick && x == level) ticks.push_back(x);
        x += 10;
    }
}

}  // namespace Chart
}  // namespace Velmor
