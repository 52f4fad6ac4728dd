/*
 * Copies a pane's timeline and range numbers once and converts between prices and pixels from the
 * copies, so resolve has to run again after a scroll, zoom or range change.
 */
#include "chart/ToolPaneGeometry.h"

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTimeline.h"

namespace Velmor {
namespace Chart {

bool ToolPaneGeometry::resolve(const std::string& pane) {
    CChartManager* m = CChartManager::getInstance();
    timeline = m->getTimeline(pane);
    const std::string main = pane + ".main";
    range = m->getRange(main);
    mainArea = m->getArea(main);
    CDataSource* s = m->getDataSource(pane);
    source = s && s->isInstanceOf(CMainDataSource::classId) ? static_cast<CMainDataSource*>(s) : nullptr;
    valid = timeline && range && mainArea;
    // The numbers keep their earlier values here, so callers must check the result.
    if (!valid) return false;
    left = timeline->slotOrigin;
    first = timeline->firstVisibleBar;
    barWidth = timeline->barWidth();
    gap = timeline->gap();
    pitch = timeline->pitch();
    windowEnd = timeline->windowEnd();
    max = range->max;
    scale = range->scale;
    top = range->topPixel;
    area = mainArea->rect;
    return true;
}

int ToolPaneGeometry::priceY(double price) const {
    if (!(scale > 0)) return top;
    const double d = scale * (max - price) + 0.5;
    // Only NaN differs from itself. This test and the limits below come before the cast, which is
    // undefined for values outside int. With max 100, scale 2 and price 90, d is 20.5 and the
    // result top + 20.
    if (!(d == d)) return top;
    if (d > 1e6) return top + 1000000;
    if (d < -1e6) return top - 1000000;
    return top + static_cast<int>(d);
}

bool ToolPaneGeometry::priceAt(int y, double& price) const {
    if (!(scale > 0)) return false;
    price = max - (y - top) / scale;
    return true;
}

}  // namespace Chart
}  // namespace Velmor
