/*
 * Looks up a plotter's collaborators in the chart manager under keys cut from the plotter's own
 * name; bind() only stores the pointers it gets, and nothing here deletes them.
 */
#include "chart/CPlotter.h"

#include "chart/CChartManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CPlotter);
VELMOR_DEFINE_CLASS_ID(CBackgroundPlotter);

CPlotter::CPlotter(const std::string& n) : CChartObject(n) {}
CPlotter::~CPlotter() = default;

std::string CPlotter::dataAreaName() const {
    const std::string& areaName = getPrefix(2);
    // The suffix is cut only from a longer name: "mainRange" at the end becomes "main", while a
    // bare "Range" stays whole.
    static const std::string kRange = "Range";
    if (areaName.size() > kRange.size() &&
        areaName.compare(areaName.size() - kRange.size(), kRange.size(), kRange) == 0)
        return areaName.substr(0, areaName.size() - kRange.size());
    return areaName;
}

void CPlotter::bind() {
    CChartManager* m = CChartManager::getInstance();
    const std::string data = dataAreaName();
    const std::string& pane = getPrefix(1);
    dataSource = m->getDataSource(pane);
    provider = m->getDataProvider(getFullName());
    mainProvider = m->getDataProvider(data + ".main");
    secondaryProvider = m->getDataProvider(data + ".secondary");
    // Uses the uncut prefix, so an axis plotter gets its axis area but the data area's range.
    area = m->getArea(getPrefix(2));
    timeline = m->getTimeline(pane);
    range = m->getRange(data);
    theme = m->getTheme(getPrefix(0));
}

}  // namespace Chart
}  // namespace Velmor
