/*
 * Builds indicators from keys through a table of names and recomputes them when their K-line
 * series change. The constructor subscribes to kLines_.groupUpdated; each notice carries a coin
 * key to onSeriesUpdated, which finds the coin's group in map_, resets the indicators whose
 * earlier bars changed and passes each on to evaluateIndicator. The other methods are static and
 * use neither map. createIndicator picks a constructor from the table, and that constructor calls
 * back into applyParameters, which must run after the parameters were added because it reads their
 * count and ranges.
 */
#include "indicators/IndicatorManager.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "core/Exception.h"
#include "indicators/DirectionalIndicators.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorMap.h"
#include "indicators/MomentumIndicators.h"
#include "indicators/MovingAverageIndicators.h"
#include "indicators/RateOfChangeIndicators.h"
#include "indicators/RelativeStrengthIndicators.h"
#include "indicators/TrendIndicators.h"
#include "indicators/VolumeIndicators.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(IndicatorManager);

namespace {

template <typename T>
std::shared_ptr<Indicator> make(const std::string& key) {
    return std::make_shared<T>(key);
}

struct Factory {
    const char* name;
    std::shared_ptr<Indicator> (*build)(const std::string& key);
};

// Tried in this order; names match exactly.
const Factory kFactories[] = {
    {"BOLL", make<CBOLLIndicator>},         {"BRAR", make<CBRARIndicator>},
    {"DMA", make<CDMAIndicator>},           {"DMI", make<CDMIIndicator>},
    {"EMA", make<CEMAIndicator>},           {"EMV", make<CEMVIndicator>},
    {"HLC", make<CHLCIndicator>},           {"KDJ", make<CKDJIndicator>},
    {"MACD", make<CMACDIndicator>},         {"MA", make<CMAIndicator>},
    {"OBV", make<COBVIndicator>},           {"ROC", make<CROCIndicator>},
    {"RSI", make<CRSIIndicator>},           {"SAR", make<CSARIndicator>},
    {"StochRSI", make<CSTOCHRSIIndicator>}, {"TRIX", make<CTRIXIndicator>},
    {"VOLUME", make<CVOLUMEIndicator>},     {"VR", make<CVRIndicator>},
    {"WR", make<CWRIndicator>},             {"CCI", make<CCCIIndicator>},
    {"BBI", make<CBBIIndicator>},           {"MTM", make<CMTMIndicator>},
    {"PSY", make<CPSYIndicator>},
};

const Factory* findFactory(const std::string& name) {
    // The whole name is compared, so MA and MACD cannot be mistaken for each other whichever
    // stands first.
    for (const Factory& f : kFactories)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

IndicatorManager::IndicatorManager(IndicatorMap& map, OHLCDataMap& kLines) : map_(map), kLines_(kLines) {
    // The callback captures this, so the subscription is held in a member and its lifetime is tied
    // to the manager's.
    updates_ = kLines_.groupUpdated.subscribe(
        [this](OHLCDataMap&, const std::string& coinKey) { onSeriesUpdated(coinKey); });
}

IndicatorManager::~IndicatorManager() = default;

IndicatorManager* IndicatorManager::createInstance() {
    OHLCDataMap* kLines = OHLCDataMap::getInstance();
    IndicatorMap* map = IndicatorMap::getInstance();
    if (map == nullptr || kLines == nullptr) throw OS::Exception();  // during the exit registry's run
    return new IndicatorManager(*map, *kLines);
}

std::shared_ptr<Indicator> IndicatorManager::createIndicator(const IndicatorNamedObject& key) {
    const Factory* factory = findFactory(key.getIndicatorName());
    if (factory == nullptr) throw OS::Exception();
    // Through the IndicatorNamedObject type, getName() is the key text, not the display name that
    // Indicator hides it with.
    return factory->build(key.getName());
}

void IndicatorManager::applyParameters(Indicator* indicator) {
    const int n = indicator->getParameterCount();
    const std::vector<int>& given = indicator->getParameters();
    std::vector<int> values(static_cast<size_t>(n));
    // The key's values count only as a full set: with three parameters, a key carrying two values
    // takes all three from the defaults, and the two are dropped.
    if (static_cast<int>(given.size()) == n) {
        for (int i = 0; i < n; ++i) {
            const CParameterExpr& p = *indicator->getParameter(i);
            int v = given[static_cast<size_t>(i)];
            const int lowest = truncateToInt(p.minValue);
            const int highest = truncateToInt(p.maxValue);
            // With a range of 1 to 100, a given 500 becomes 100 and a 0 becomes 1. Although
            // setParameterValues clamps too, the clamped numbers are needed here because they also
            // go into the key below.
            if (v < lowest) v = lowest;
            if (v > highest) v = highest;
            values[static_cast<size_t>(i)] = v;
        }
        indicator->setParameterValues(values.data(), n);
    } else {
        // The defaults are already in force in the parameters, so they are only read here for the
        // key.
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = truncateToInt(indicator->getParameter(i)->value);
    }
    // Writing back the values in force gives keys that clamp to the same values the same text,
    // which lets IndicatorMap share one indicator between them.
    indicator->setParameters(values.data(), n);
}

std::string IndicatorManager::checkKey(const std::string& key) {
    const NamePath path(key);
    if (path.size() < 4)
        return "indicator key \"" + key + "\" has fewer than four dotted parts (site.coin.period.NAME)";
    const std::string& part = path.getPart(3);
    // Without a parenthesis find answers npos and substr keeps the whole part: both MACD(12:26:9)
    // and MACD give MACD. The period is not checked here, so a key that passes can still fail in
    // addIndicator.
    const std::string name = part.substr(0, part.find('('));
    if (findFactory(name) == nullptr)
        return "indicator key \"" + key + "\" names no known indicator (\"" + name + "\")";
    return std::string();
}

void IndicatorManager::evaluateIndicator(Indicator& indicator, std::shared_ptr<OHLCDataBuffer> bars) {
    // Read before evaluate, which replaces the failed bar with its own result. An indicator that
    // recovers and fails again is therefore reported again.
    const bool failedBefore = indicator.getFailedBar() >= 0;
    std::string why;
    try {
        indicator.evaluate(std::move(bars));
        return;
    } catch (const OS::Exception&) {
        why = "a value it needs lies outside the bars held";
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "unknown failure";
    }
    if (failedBefore) return;  // said once already
    std::fprintf(stderr, "indicator %s: cannot be computed from bar %d on (%s); it shows no value there\n",
                 indicator.getKey().c_str(), indicator.getFailedBar(), why.c_str());
}

void IndicatorManager::onSeriesUpdated(const std::string& coinKey) {
    VELMOR_DCHECK_UI_THREAD();
    if (!map_.groups->containsKey(coinKey)) return;
    const auto indicators = map_.groups->get(coinKey)->indicators->values();
    for (int i = 0; i < indicators->size(); ++i) {
        const std::shared_ptr<Indicator> indicator = indicators->get(i);
        std::shared_ptr<OHLCData> series;
        try {
            // The first three parts name the series: cn.BTC.15m for cn.BTC.15m.MACD(12:26:9).
            series = kLines_.get(indicator->getNamePath().getPrefix(2));
        } catch (const std::exception&) {
            continue;  // no such series: nothing to compute over (a registered key always has one)
        } catch (const OS::Exception&) {
            continue;
        }
        // The incremental step computes the newest bar it had again and the bars after it: a
        // change that reaches further back needs the whole series.
        if (series->changeKind == kOHLCReloaded || series->changedFrom < indicator->getComputedEnd() - 1)
            indicator->reset();
        // With a computed end of 500 the evaluation resumes at bar 499, so a change from 499 on
        // needs no reset, while one from 498 does.
        evaluateIndicator(*indicator, series->getBuffer());
    }
}

}  // namespace NData
}  // namespace Velmor
