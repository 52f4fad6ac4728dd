/*
 * Supplies a low and a high value per bar and reduces them to extremes over the visible window.
 * updateRange takes the window from the pane's timeline, lets findRange walk the bars through the
 * virtual getRange, and stores the result in the window fields. The main provider reads bars from
 * the pane's K-line source; the indicator provider reads the outputs' caches, and has no values
 * until setIndicator was called.
 */
#include "chart/CDataProvider.h"

#include <cmath>

#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CTimeline.h"
#include "core/Exception.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorMap.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CDataProvider);
VELMOR_DEFINE_CLASS_ID(CMainDataProvider);
VELMOR_DEFINE_CLASS_ID(CIndicatorDataProvider);

CDataProvider::~CDataProvider() = default;

// lo, hi and bar carry over from one window to the next, so no bar is read twice. With end 10 and
// starts 7 and 4, the first window reads bars 9 to 7 and the second adds only 6 to 4. Starts in
// another order would get the extremes of a wider window.
bool CDataProvider::findRange(int end, const int* starts, int n, double (*pairs)[2], int (*bars)[2]) {
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    int loBar = -1, hiBar = -1;
    int bar = end - 1;
    for (int k = 0; k < n; ++k) {
        const int start = starts[k];
        if (start >= end) {
            pairs[k][0] = pairs[k][1] = 0;
            if (bars) bars[k][0] = bars[k][1] = -1;
            continue;
        }
        for (; bar >= start; --bar) {
            double v[2];
            if (!getRange(bar, v)) continue;
            // Strict comparisons while scanning leftwards: the rightmost of equal extremes
            // stays.
            if (v[0] < lo) {
                lo = v[0];
                loBar = bar;
            }
            if (v[1] > hi) {
                hi = v[1];
                hiBar = bar;
            }
        }
        pairs[k][0] = lo;
        pairs[k][1] = hi;
        if (bars) {
            bars[k][0] = loBar;
            bars[k][1] = hiBar;
        }
        // Still the starting values, so no bar had a value yet; the entries after k stay
        // unwritten.
        if (lo > hi) return false;
    }
    return true;
}

void CDataProvider::updateRange() {
    if (levels() < 2) return;
    CTimeline* t = CChartManager::getInstance()->getTimeline(getPrefix(1));
    if (!t) return;
    const int first = t->firstVisibleBar;
    const int end = t->windowEnd();
    double pair[1][2];
    int bar[1][2];
    // An empty window must be caught before findRange, which would answer it with true and (0, 0)
    // instead of the no-value extremes.
    if (first < 0 || first >= end || !findRange(end, &first, 1, pair, bar)) {
        windowMin = std::numeric_limits<double>::max();
        windowMax = -std::numeric_limits<double>::max();
        windowMinBar = windowMaxBar = -1;
        return;
    }
    windowMin = pair[0][0];
    windowMax = pair[0][1];
    windowMinBar = bar[0][0];
    windowMaxBar = bar[0][1];
}

CMainDataProvider::CMainDataProvider(const std::string& n) : CDataProvider(n) { bindSource(); }

void CMainDataProvider::bindSource() {
    CDataSource* s = CChartManager::getInstance()->getDataSource(getPrefix(1));
    if (!s || !s->isInstanceOf(CMainDataSource::classId)) {
        // Cleared before the throw, so that getRange and getValue then report no value.
        source = nullptr;
        throw OS::Exception();
    }
    source = static_cast<CMainDataSource*>(s);
}

bool CMainDataProvider::getRange(int bar, double out[2]) {
    // itemAt does not check its position, so holds has to come first.
    if (!source || !source->holds(bar)) return false;
    const NData::OHLCDataItem& item = source->itemAt(bar);
    if (std::isnan(item.low) || std::isnan(item.high)) return false;
    out[0] = item.low;
    out[1] = item.high;
    return true;
}

double CMainDataProvider::getValue(int bar) {
    if (!source || !source->holds(bar)) return std::numeric_limits<double>::quiet_NaN();
    return source->itemAt(bar).close;
}

CIndicatorDataProvider::~CIndicatorDataProvider() {
    if (key_.empty()) return;
    if (NData::IndicatorMap* map = NData::IndicatorMap::peekInstance()) {
        // An exception leaving a destructor would end the program.
        try {
            map->removeIndicator(key_);
        } catch (const std::exception&) {
            // A key of fewer than four parts was never added.
        }
    }
}

void CIndicatorDataProvider::setIndicator(const std::shared_ptr<NData::Indicator>& indicator) {
    indicator_ = indicator;
    // Copied, because the destructor needs the key even after the indicator has gone.
    key_ = indicator ? indicator->getKey() : std::string();
    outputs_.clear();
    // Plain pointers into the indicator: the readers here test indicator_ for expiry before
    // following one.
    for (int i = 0; indicator && i < indicator->getOutputCount(); ++i) outputs_.push_back(indicator->outputs.get(i).get());
}

double CIndicatorDataProvider::getOutputValue(int output, int bar) const {
    if (indicator_.expired() || output < 0 || output >= static_cast<int>(outputs_.size()))
        return std::numeric_limits<double>::quiet_NaN();
    const NData::COutputExpr& out = *outputs_[static_cast<size_t>(output)];
    if (!out.cache.holds(bar)) return std::numeric_limits<double>::quiet_NaN();
    // The mask folds the bar position into a cache slot: with a mask of 7, bar 10 is in slot 2,
    // which bar 2 would also use. Only holds tells them apart.
    return out.cache.data[static_cast<size_t>(bar & out.cache.mask)].value;
}

// Combines the outputs whatever their draw style: values 3, NaN and 5 at a bar give (3, 5).
bool CIndicatorDataProvider::getRange(int bar, double out[2]) {
    if (indicator_.expired()) return false;
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    bool any = false;
    for (const NData::COutputExpr* output : outputs_) {
        const NData::COutputExpr& o = *output;
        if (!o.cache.holds(bar)) continue;
        const double v = o.cache.data[static_cast<size_t>(bar & o.cache.mask)].value;
        if (std::isnan(v)) continue;
        any = true;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    if (!any) return false;
    out[0] = lo;
    out[1] = hi;
    return true;
}

}  // namespace Chart
}  // namespace Velmor
