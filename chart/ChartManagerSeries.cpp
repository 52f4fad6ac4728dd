// The chart manager's operations on what a pane shows: its series, its chart type, the
// indicator over its price area and its indicator sub-charts, kept in step with the frame's
// template configuration.
#include <algorithm>

#include "chart/CChartArea.h"
#include "core/NamePath.h"
#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CIndicatorPlotter.h"
#include "chart/CPlotter.h"
#include "chart/CRange.h"
#include "chart/CTemplateConfig.h"
#include "chart/CToolManager.h"
#include "chart/ChartLayouts.h"
#include "chart/OrderBookDataSource.h"
#include "chart/PricePlotters.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TradeHistoryDataSource.h"
#include "core/Exception.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorMap.h"

namespace Velmor {
namespace Chart {

namespace {

const char kCandleStick[] = "CandleStick";
const char kLine[] = "Line";

// The acquire and release helpers below reach the map through this, so a missing map ends the
// operation with an exception instead of a null dereference.
NData::IndicatorMap& indicators() {
    NData::IndicatorMap* map = NData::IndicatorMap::getInstance();
    if (!map) throw OS::Exception();
    return *map;
}

// Adds one use of the key (made normal) and answers its indicator.
std::shared_ptr<NData::Indicator> acquireIndicator(std::string key) {
    // The map may rewrite the key while adding it, so the lookup has to come second and use the
    // same string. Each use taken here is given back once, either by releaseIndicator or by the
    // provider that holds the indicator when it is removed.
    indicators().addIndicator(key);
    return indicators().getIndicator(key);
}

// An empty key means there was no earlier indicator, so callers can pass a provider's old key
// without checking it first.
void releaseIndicator(const std::string& key) {
    if (!key.empty()) indicators().removeIndicator(key);
}

// Accepts null and answers null for a provider of another class, so a lookup by name can be passed
// straight in and one test covers both cases.
CIndicatorDataProvider* asIndicatorProvider(CDataProvider* p) {
    return p && p->isInstanceOf(CIndicatorDataProvider::classId) ? static_cast<CIndicatorDataProvider*>(p) : nullptr;
}

// The own part of an indicator key (MACD(12:26:9)).
std::string ownPart(const NData::Indicator& indicator) { return indicator.getNamePath().getPart(3); }

// Chooses the value scale from the bare indicator name, without its parameters: "RSI" gets a
// percentage range, "MACD" one centred on zero. A name in none of the lists gives null, which
// createRange reports as a failure, so a new indicator type must be entered here before a
// sub-chart can show it.
std::unique_ptr<CRange> rangeFor(const std::string& type, const std::string& areaName) {
    static const char* const kPositive[] = {"MA", "EMA", "SAR"};
    static const char* const kCentred[] = {"MACD", "CCI"};
    static const char* const kPercent[] = {"DMI", "RSI", "WR", "KDJ", "StochRSI"};
    static const char* const kPlain[] = {"DMA", "TRIX", "BRAR", "VR", "OBV", "EMV", "ROC", "MTM", "BOLL", "PSY"};
    // The comparison is by content, because the searched value is a std::string. The counts passed
    // below must equal the array lengths: too small a count hides the last names, too large a one
    // reads past the array.
    auto in = [&type](const char* const* names, size_t n) {
        return std::find(names, names + n, type) != names + n;
    };
    if (in(kPositive, 3)) return std::make_unique<CPositiveRange>(areaName);
    if (type == "VOLUME") return std::make_unique<CZeroBasedPositiveRange>(areaName);
    if (in(kCentred, 2)) return std::make_unique<CZeroCenteredRange>(areaName);
    if (in(kPercent, 5)) return std::make_unique<CPercentageRange>(areaName);
    if (in(kPlain, 10)) return std::make_unique<CRange>(areaName);
    return nullptr;
}

}  // namespace

std::string CChartManager::seriesKeyOf(const std::string& pane) const {
    CDataSource* s = getDataSource(pane);
    return s ? s->getFullName() : std::string();
}

// Answers 0 when the pane has no data source and 1 after a switch; a source of an unknown class
// throws. The new source is of the same class as the old one. Since the old source is replaced in
// each branch, it is not touched after that point.
int CChartManager::switchSeries(const std::string& pane, const std::string& seriesKey) {
    CDataSource* old = getDataSource(pane);
    if (!old) return 0;
    // The new source first: a key its model refuses leaves the pane as it was.
    if (old->isInstanceOf(CMainDataSource::classId)) {
        setDataSource(pane, std::make_unique<CMainDataSource>(seriesKey));
        setToolManager(pane, std::make_unique<CToolManager>(pane));
        // Moves the pane's indicators to the new series with their parameters kept: one ending in
        // MACD(12:26:9) becomes seriesKey + ".MACD(12:26:9)". This covers the overlay, the
        // sub-charts and the indicator behind a line chart.
        for (auto& p : providers) {
            CIndicatorDataProvider* ip = asIndicatorProvider(p.second.get());
            // The level count is tested before the prefix is read, as a shorter name has no pane
            // part to compare.
            if (!ip || ip->levels() < 2 || ip->getPrefix(1) != pane) continue;
            const std::shared_ptr<NData::Indicator> indicator = ip->getIndicator();
            if (!indicator) continue;
            const std::string oldKey = indicator->getKey();
            const std::string part = ownPart(*indicator);
            // The new use is taken before the old one is given back. If making the indicator
            // throws, this provider still holds its old one, and switching to the same key never
            // drops the last use in between.
            std::shared_ptr<NData::Indicator> moved = acquireIndicator(seriesKey + "." + part);
            ip->setIndicator(moved);
            releaseIndicator(oldKey);
        }
        // The plotters point at data sources and providers, so they are bound again before the
        // refresh and before anything is painted.
        rebindPlotters(pane);
        refreshDataSource(pane, false);
    } else if (old->isInstanceOf(OrderBookDataSource::classId)) {
        setDataSource(pane, std::make_unique<OrderBookDataSource>(seriesKey));
        refreshDataSource(pane, false);
    } else if (old->isInstanceOf(TradeHistoryDataSource::classId)) {
        setDataSource(pane, std::make_unique<TradeHistoryDataSource>(seriesKey));
        // The source object is replaced in any case, but the refresh is asked for only when the
        // key differs from the one last remembered in tradeHistoryKey.
        if (seriesKey != tradeHistoryKey) {
            tradeHistoryKey = seriesKey;
            refreshDataSource(pane, false);
        }
    } else {
        throw OS::Exception();
    }
    // Everything the pane drew was of the old series: each of its areas draws itself whole,
    // even before the new series has its first bars.
    for (auto& a : areas)
        if (a.second->levels() >= 2 && a.second->getPrefix(1) == pane) a.second->changed = true;
    invalidate(pane);
    const NData::NamePath path(pane);
    invalidateHostWindow(path.getPrefix(0));
    return 1;
}

// Candles and line use the same provider name, pane + ".main.main", and differ in the class of
// provider stored there. Other methods, such as setMainIndicator, tell the two types apart by that
// class. Asking for the current type changes nothing.
void CChartManager::setChartType(const std::string& pane, const std::string& type) {
    if (type == getChartType(pane)) return;
    const std::string a = pane + ".main";
    const std::string m = a + ".main";
    if (type == kCandleStick) {
        CDataProvider* p = getDataProvider(m);
        if (!p || !p->isInstanceOf(CMainDataProvider::classId)) setDataProvider(m, std::make_unique<CMainDataProvider>(m));
        CTemplateConfig* config = activeConfigOf(pane);
        // Copied before setMainIndicator runs, because that call writes the config's main
        // indicator again. This is how an overlay that was hidden by the line type comes back with
        // the candles.
        const std::string main = config ? config->getMainIndicator(NData::NamePath(pane).getPart(1)) : "NONE";
        chartTypes[pane] = type;  // setMainIndicator needs the candle provider in place
        if (main != CTemplateConfig::kNone) setMainIndicator(pane, main);
        setPlotter(m, std::make_unique<CCandlestickPlotter>(m));
        setPlotter(a + ".decoration", std::make_unique<CMinMaxPlotter>(a + ".decoration"));
    } else if (type == kLine) {
        CDataProvider* p = getDataProvider(m);
        // A line chart draws the HLC indicator of the series, so its provider holds a use of an
        // indicator like any overlay does. One already in place is kept, which avoids taking a
        // second use.
        if (!asIndicatorProvider(p)) {
            auto line = std::make_unique<CIndicatorDataProvider>(m);
            line->setIndicator(acquireIndicator(seriesKeyOf(pane) + ".HLC"));
            setDataProvider(m, std::move(line));
        }
        // Not saved on purpose: the config keeps naming the overlay, so the candle branch above
        // can restore it. Saving here would overwrite that name with kNone.
        removeMainIndicator(pane, false);
        setPlotter(m, std::make_unique<CIndicatorPlotter>(m));
        removePlotter(a + ".decoration");
    }
    rebindPlotters(pane);
    if (CChartArea* area = getArea(a)) area->changed = true;
    chartTypes[pane] = type;
}

std::shared_ptr<NData::Indicator> CChartManager::getOverlayIndicator(const std::string& pane) const {
    CIndicatorDataProvider* p = asIndicatorProvider(getDataProvider(pane + ".main.secondary"));
    return p ? p->getIndicator() : nullptr;
}

// Works only over candles and answers false otherwise. The text may be a bare name or carry
// parameters; the config gets the chance to resolve it before the key is built. True means the
// overlay is in place, including when it already was.
bool CChartManager::setMainIndicator(const std::string& pane, const std::string& text) {
    const std::string a = pane + ".main";
    CDataProvider* main = getDataProvider(a + ".main");
    if (!main || !main->isInstanceOf(CMainDataProvider::classId)) return false;
    const std::string s = a + ".secondary";
    const std::string paneKey = NData::NamePath(pane).getPart(1);
    CTemplateConfig* config = activeConfigOf(pane);
    CIndicatorDataProvider* provider = asIndicatorProvider(getDataProvider(s));
    std::string oldKey;
    if (provider) {
        if (const std::shared_ptr<NData::Indicator> current = provider->getIndicator()) {
            // Compared with the text as given, before it is resolved. An exact match returns
            // early, so nothing is remembered, saved or redrawn.
            if (ownPart(*current) == text) return true;
            // The outgoing overlay's parameters are handed to the config before
            // resolveMainIndicator is asked about the new text.
            if (config) config->rememberMainIndicator(paneKey, ownPart(*current));
        }
        oldKey = provider->getIndicatorKey();
    } else {
        auto fresh = std::make_unique<CIndicatorDataProvider>(s);
        // The raw pointer is taken before the move, as fresh is null afterwards; the manager owns
        // the provider from then on. oldKey stays empty on this path, and the catch block uses
        // that to remove the provider again.
        provider = fresh.get();
        setDataProvider(s, std::move(fresh));
    }
    std::string resolved = text;
    if (config) config->resolveMainIndicator(paneKey, resolved);
    std::shared_ptr<NData::Indicator> indicator;
    try {
        indicator = acquireIndicator(seriesKeyOf(pane) + "." + resolved);
    } catch (...) {
        // An indicator that cannot be made: the old one stays.
        if (oldKey.empty()) removeDataProvider(s);
        throw;
    }
    // The provider changes over first and the old use is given back last, so it never refers to an
    // indicator whose use has already been released.
    provider->setIndicator(indicator);
    releaseIndicator(oldKey);
    if (!getPlotter(s)) setPlotter(s, std::make_unique<CIndicatorPlotter>(s));
    rebindPlotters(pane);
    saveMainIndicator(pane);
    // With an overlay the price area keeps a top margin of 44; removeMainIndicator puts it back to
    // 28.
    if (CRange* r = getRange(a)) r->topMargin = 44;
    if (CChartArea* area = getArea(a)) area->changed = true;
    return true;
}

// Without an overlay this returns at once and saves nothing, even when save is true. With save
// false the config's main indicator is left as it was, though the overlay's parameters are still
// remembered.
void CChartManager::removeMainIndicator(const std::string& pane, bool save) {
    const std::string a = pane + ".main";
    const std::string s = a + ".secondary";
    CIndicatorDataProvider* provider = asIndicatorProvider(getDataProvider(s));
    if (!provider) return;
    if (const std::shared_ptr<NData::Indicator> current = provider->getIndicator())
        if (CTemplateConfig* config = activeConfigOf(pane))
            config->rememberMainIndicator(NData::NamePath(pane).getPart(1), ownPart(*current));
    // The provider gives back its use when it goes.
    removeDataProvider(s);
    removePlotter(s);
    rebindPlotters(pane);
    if (save) saveMainIndicator(pane);
    if (CRange* r = getRange(a)) r->topMargin = 28;
    if (CChartArea* area = getArea(a)) area->changed = true;
}

// Answers through indicator and range. A false result has two forms: without a data source
// indicator is left untouched, while for a type without a range it already holds a use that the
// caller must give back. A frame index outside 0 to 5 throws before anything is acquired.
bool CChartManager::createRange(const std::string& text, std::shared_ptr<NData::Indicator>& indicator,
                                const std::string& areaName, std::unique_ptr<CRange>& range) {
    const NData::NamePath path(areaName);
    const std::string& pane = path.getPrefix(1);
    CDataSource* source = getDataSource(pane);
    const int frame = CChartObject::frameIndexOf(path);
    if (frame < 0 || frame > 5) throw OS::Exception();
    if (!source) return false;
    std::string resolved = text;
    if (CTemplateConfig* config = activeConfigOf(pane)) config->resolveSubIndicator(path.getPart(1), resolved);
    indicator = acquireIndicator(source->getFullName() + "." + resolved);
    // The type is read from the finished indicator, not from the text, which may carry parameters
    // that rangeFor would not match.
    range = rangeFor(indicator->getIndicatorName(), areaName);
    return range != nullptr;
}

// Replaces the indicator of an existing sub-chart, never of the price area. The new indicator and
// range are made before anything is taken down, so a false result or an exception leaves the row
// showing what it did. The template config is not written here.
bool CChartManager::setSubChartIndicator(const std::string& areaName, const std::string& text) {
    CChartArea* area = getArea(areaName);
    if (!area || area->levels() < 3 || area->getPart(2) == "main") return false;
    CIndicatorDataProvider* provider = asIndicatorProvider(getDataProvider(areaName + ".secondary"));
    if (!provider) return false;
    std::shared_ptr<NData::Indicator> indicator;
    std::unique_ptr<CRange> range;
    // On failure the use taken by createRange is released here, and the provider keeps its old
    // indicator.
    if (!createRange(text, indicator, areaName, range)) {
        // The indicator stays added: the caller removes the row, and with it this use.
        if (indicator) releaseIndicator(indicator->getKey());
        return false;
    }
    // These parts depend on the indicator type, so they are cleared whatever the old type was.
    // Going from VOLUME to RSI, for example, must take the last-volume mark off the axis, and
    // leaving BOLL must take the price bars away.
    removeDataProvider(areaName + ".main");
    removePlotter(areaName + ".main");
    removeRange(areaName);
    removePlotter(areaName + "Range.decoration");
    const std::string oldKey = provider->getIndicatorKey();
    provider->setIndicator(indicator);
    releaseIndicator(oldKey);
    range->topMargin = 23;
    range->bottomMargin = 4;
    range->tickSpacing = 20;
    setRange(areaName, std::move(range));
    const std::string type = indicator->getIndicatorName();
    if (type == "VOLUME") {
        setPlotter(areaName + "Range.decoration", std::make_unique<CLastVolumePlotter>(areaName + "Range.decoration"));
    } else if (type == "BOLL" || type == "SAR") {
        // BOLL and SAR are read against the price, so the row also gets the bars of the series,
        // under the ".main" name that was cleared above.
        setDataProvider(areaName + ".main", std::make_unique<CMainDataProvider>(areaName + ".main"));
        setPlotter(areaName + ".main", std::make_unique<COHLCPlotter>(areaName + ".main"));
    }
    rebindPlotters(area->getPrefix(1));
    return true;
}

// Only notes the name, once however often it is asked for. Nothing is destroyed, so a caller that
// is still using the area keeps valid pointers.
void CChartManager::queueSubChartRemoval(const std::string& areaName) {
    if (std::find(pendingSubChartRemovals.begin(), pendingSubChartRemovals.end(), areaName) ==
        pendingSubChartRemovals.end())
        pendingSubChartRemovals.push_back(areaName);
}

void CChartManager::removeSubChart(const std::string& areaName) { removeSubChartNow(areaName); }

void CChartManager::removeSubChartNow(const std::string& areaName) {
    CChartArea* area = getArea(areaName);
    if (!area || area->levels() != 3 || area->getPart(2) == "main") return;
    CIndicatorDataProvider* provider = asIndicatorProvider(getDataProvider(areaName + ".secondary"));
    const std::string axisName = areaName + "Range";
    // A copy, because it is still needed after the area it came from has been removed.
    const std::string pane = area->getPrefix(1);
    CChartArea* axis = getArea(axisName);
    CChartArea* table = getArea(pane + ".charts");
    // Every part is checked before the first change, so a row is removed whole or not at all.
    if (!provider || !axis || !table || !table->isInstanceOf(CTableLayout::classId)) return;
    if (const std::shared_ptr<NData::Indicator> indicator = provider->getIndicator())
        if (CTemplateConfig* config = activeConfigOf(pane))
            config->rememberSubIndicator(area->getPart(1), ownPart(*indicator));
    auto* t = static_cast<CTableLayout*>(table);
    // Both areas leave the table while they still exist; otherwise its child list would point at
    // destroyed areas.
    t->removeChild(area);
    t->removeChild(axis);
    // Plotters first (they point at the rest), then providers (the indicator's use goes
    // with them), ranges and the two areas.
    for (auto it = plotters.begin(); it != plotters.end();) {
        // The conditional yields a string of its own, which the reference keeps alive, so it does
        // not depend on the plotter being erased. Both areaName + ".secondary" and areaName +
        // "Range.decoration" match, one through the area and one through the axis.
        const std::string& level2 = it->second->levels() > 2 ? it->second->getPrefix(2) : std::string();
        it = (level2 == areaName || level2 == axisName) ? plotters.erase(it) : std::next(it);
    }
    for (auto it = providers.begin(); it != providers.end();)
        it = it->second->levels() > 2 && it->second->getPrefix(2) == areaName ? providers.erase(it) : std::next(it);
    ranges.erase(areaName);
    removeArea(axisName);
    removeArea(areaName);
    rebindPlotters(pane);
    // Comes after the row has left the table, since the saved list is read from the table's
    // children.
    saveSubChartIndicators(pane);
}

void CChartManager::forEachSubChart(const std::string& pane,
                                    const std::function<bool(CChartArea*, CIndicatorDataProvider*)>& f) const {
    CChartArea* table = getArea(pane + ".charts");
    if (!table || !table->isInstanceOf(CTableLayout::classId)) return;
    // Walks a copy of the child list, so the callback may change the table without upsetting the
    // loop.
    const std::vector<CChartArea*> children = static_cast<CTableLayout*>(table)->children;
    // Children come in pairs of area and axis, and the first pair is not a sub-chart. With six
    // children the loop visits 2 and 4. The walk ends at the first area without an indicator
    // provider, or when f answers false.
    for (size_t i = 2; i < children.size(); i += 2) {
        CIndicatorDataProvider* p = asIndicatorProvider(getDataProvider(children[i]->getFullName() + ".secondary"));
        if (!p || !f(children[i], p)) return;
    }
}

// Matches the indicator's wide getName(), not its key, and queues only the first row that fits;
// later rows with the same name stay.
void CChartManager::removeSubChartByIndicator(const std::wstring& name, const std::string& pane) {
    forEachSubChart(pane, [this, &name](CChartArea* area, CIndicatorDataProvider* p) {
        const std::shared_ptr<NData::Indicator> indicator = p->getIndicator();
        if (!indicator || indicator->getName() != name) return true;
        queueSubChartRemoval(area->getFullName());
        return false;
    });
}

// Gives bare names without parameters, in table order. A row whose provider has no indicator is
// skipped, so a position in out need not be the row's position.
void CChartManager::getSubChartIndicatorNames(const std::string& pane, std::vector<std::string>& out) const {
    out.clear();
    forEachSubChart(pane, [&out](CChartArea*, CIndicatorDataProvider* p) {
        if (const std::shared_ptr<NData::Indicator> indicator = p->getIndicator())
            out.push_back(indicator->getIndicatorName());
        return true;
    });
}

// Gives the own parts with parameters, the form that saveSubChartIndicators stores.
void CChartManager::getSubChartIndicatorKeys(const std::string& pane, std::vector<std::string>& out) const {
    out.clear();
    forEachSubChart(pane, [&out](CChartArea*, CIndicatorDataProvider* p) {
        if (const std::shared_ptr<NData::Indicator> indicator = p->getIndicator()) out.push_back(ownPart(*indicator));
        return true;
    });
}

void CChartManager::setIndicatorParameters(const int* values, const std::string& areaName, int count) {
    CIndicatorDataProvider* p = asIndicatorProvider(getDataProvider(areaName + ".secondary"));
    if (!p) return;
    const std::shared_ptr<NData::Indicator> indicator = p->getIndicator();
    if (!indicator) return;
    // Built from the series part and the bare name, so the old parameters are dropped before the
    // new ones are set.
    NData::IndicatorNamedObject key(indicator->getNamePath().getPrefix(2) + "." + indicator->getIndicatorName());
    key.setParameters(values, count);
    const NData::NamePath path(areaName);
    if (path.size() != 3) throw std::out_of_range("sub-chart area name " + areaName);
    // Equal parameters give the same key and the indicator is left alone, but the config is still
    // saved and the area redrawn.
    if (key.getName() != indicator->getKey()) {
        const std::string oldKey = indicator->getKey();
        p->setIndicator(acquireIndicator(key.getName()));
        releaseIndicator(oldKey);
    }
    const std::string pane = path.getPrefix(1);
    // For the price area the ".secondary" provider is the overlay, which the config stores apart
    // from the sub-charts.
    if (path.getPart(2) == "main")
        saveMainIndicator(pane);
    else
        saveSubChartIndicators(pane);
    invalidateArea(areaName);
    if (CChartArea* area = getArea(areaName)) area->changed = true;
}

// A missing overlay is stored as kNone, so calling this while a line chart is shown would erase
// the remembered choice.
void CChartManager::saveMainIndicator(const std::string& pane) {
    const NData::NamePath path(pane);
    if (path.size() != 2) throw std::out_of_range("pane name " + pane);
    CTemplateConfig* config = activeConfigOf(pane);
    if (!config) return;
    const std::shared_ptr<NData::Indicator> overlay = getOverlayIndicator(pane);
    config->setMainIndicator(path.getPart(1), overlay ? ownPart(*overlay) : std::string(CTemplateConfig::kNone));
}

void CChartManager::saveSubChartIndicators(const std::string& pane) {
    const NData::NamePath path(pane);
    const int frame = CChartObject::frameIndexOf(path);
    if (frame < 0 || frame > 5 || path.size() < 2) throw OS::Exception();
    TemplateConfigRegistry* registry = TemplateConfigRegistry::getInstance();
    CTemplateConfig* config = registry ? registry->getActiveConfig(frame) : nullptr;
    if (!config) return;
    std::vector<std::string> keys;
    getSubChartIndicatorKeys(pane, keys);
    TemplateSlot* slot = registry->getSlot(frame);
    // Raised while the config is edited field by field and lowered before the one save at the end.
    slot->savingHeld = true;
    const std::string& paneKey = path.getPart(1);
    // Only entries the config already has are updated. If three names are stored and two rows
    // remain, the count becomes 2, the first two names are overwritten and the third stays behind,
    // beyond the count. With more rows than kSubChartSlots the count is left as it was.
    auto counts = config->subChartCounts.find(paneKey);
    if (counts != config->subChartCounts.end() && keys.size() <= CTemplateConfig::kSubChartSlots)
        counts->second = static_cast<int>(keys.size());
    auto names = config->subChartIndicators.find(paneKey);
    if (names != config->subChartIndicators.end())
        for (size_t i = 0; i < keys.size() && i < names->second.size() && i < CTemplateConfig::kSubChartSlots; ++i)
            names->second[i] = keys[i];
    slot->savingHeld = false;
    registry->save(frame);
}

}  // namespace Chart
}  // namespace Velmor
