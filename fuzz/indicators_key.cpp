// Indicator keys come from stored chart templates, so they are outside input. Whatever the
// text: no crash; a key is refused exactly when checkKey says why; an accepted key becomes a
// normal form that reads back to itself, with every parameter inside its range; the
// registry's counts of indicators and series go back to zero.
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Exception.h"
#include "core/NamePath.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/OHLCData.h"
#include "model/OHLCDataMap.h"

using namespace Velmor::NData;

namespace {

// Twelve bars in the series of the key, when it names one.
void fillSeries(OHLCDataMap& kLines, const std::string& key) {
    try {
        const IndicatorNamedObject parsed(key);
        const std::string& seriesKey = parsed.getNamePath().getPrefix(2);
        kLines.acquire(seriesKey);
        std::vector<OHLCDataItem> bars;
        for (int i = 0; i < 12; ++i) {
            const double p = 100 + (i * 7) % 5;
            bars.push_back(OHLCDataItem(i * 60000LL, p, p + 1, p - 1, p, i % 3, 0, 1.0, false));
        }
        try {
            kLines.get(seriesKey)->reload(bars.data(), bars.size());
        } catch (const Velmor::OS::Exception&) {
        }
        kLines.release(seriesKey);
    } catch (const std::out_of_range&) {
    }
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string key(reinterpret_cast<const char*>(data), size);
    const std::string problem = IndicatorManager::checkKey(key);

    std::shared_ptr<Indicator> indicator;
    try {
        indicator = IndicatorManager::createIndicator(IndicatorNamedObject(key));
    } catch (const std::out_of_range&) {
    } catch (const Velmor::OS::Exception&) {
    }
    check(problem.empty() == (indicator != nullptr));
    if (!indicator) return 0;

    const std::string normal = indicator->getKey();
    check(IndicatorManager::createIndicator(IndicatorNamedObject(normal))->getKey() == normal);
    for (int i = 0; i < indicator->getParameterCount(); ++i) {
        const CParameterExpr& p = *indicator->getParameter(i);
        check(p.value >= p.minValue && p.value <= p.maxValue);
        check(indicator->getParameters()[static_cast<size_t>(i)] == static_cast<int>(p.value));
    }

    OHLCDataMap kLines;
    fillSeries(kLines, key);
    const std::string coinKey = indicator->getNamePath().getPrefix(1);
    {
        IndicatorMap map(kLines);
        std::string added = key;
        try {
            map.addIndicator(added);
            map.addIndicator(added);
            check(map.getUseCount(added) == 2);
            check(kLines.getUsers(coinKey) == 2);
            map.removeIndicator(added);
            map.removeIndicator(added);
            map.removeIndicator(added);
        } catch (const Velmor::OS::Exception&) {
            check(added == key);  // refused (an unknown period): the key is untouched
        }
        check(map.useCounts.size() == 0);
    }
    check(kLines.getUsers(coinKey) == 0);
    return 0;
}
