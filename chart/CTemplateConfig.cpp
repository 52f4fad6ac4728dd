/*
 * Holds the per-pane settings of one chart layout in maps keyed by pane, with periods kept in a
 * vector parallel to the pane list. A layout's constructor fills the defaults without saving;
 * afterwards each setter changes the fields in memory first and then calls save(), which passes
 * the slot number to the registry. Getters answer an unknown pane with a fallback value and add no
 * entry. Parameter sets take a separate path: remember() stores them per pane, and resolve() uses
 * them to complete a bare indicator name.
 */
#include "chart/CTemplateConfig.h"

#include "chart/TemplateConfigRegistry.h"

namespace Velmor {
namespace Chart {

const char* const CTemplateConfig::kNone = "NONE";

namespace {

// A new pane shows the moving averages over the price chart and volume and MACD below it.
// "STOCHRSI" is not the stochastic RSI's indicator name ("StochRSI"), so the builders skip
// that entry; it stays as it is, since stored texts carry it.
const char* const kDefaultSubCharts[CTemplateConfig::kSubChartSlots] = {
    "VOLUME", "MACD", "KDJ", "STOCHRSI", "RSI", "DMI", "OBV", "BOLL", "SAR"};

}  // namespace

CTemplateConfig::CTemplateConfig(TemplateConfigRegistry* r, int s) : registry(r), slot(s) {}

CTemplateConfig::~CTemplateConfig() = default;

void CTemplateConfig::fillDefaults(const std::vector<std::string>& paneKeys,
                                   const std::vector<std::string>& panePeriods) {
    panes = paneKeys;
    periods = panePeriods;
    for (const std::string& pane : panes) {
        mainIndicators[pane] = "MA";
        subChartCounts[pane] = 2;
        // Copies all nine names although only two are shown at first. The array needs an
        // initializer for every slot, since a missing one would be a null pointer, from which no
        // std::string can be built.
        subChartIndicators[pane].assign(std::begin(kDefaultSubCharts), std::end(kDefaultSubCharts));
        zooms[pane] = -1;
    }
}

std::string CTemplateConfig::getPeriod(const std::string& pane) const {
    // Checking both sizes keeps a pane without a matching period from reading past the shorter
    // vector.
    for (size_t i = 0; i < panes.size() && i < periods.size(); ++i)
        if (panes[i] == pane) return periods[i];
    return std::string();
}

std::string CTemplateConfig::getMainIndicator(const std::string& pane) const {
    auto it = mainIndicators.find(pane);
    return it == mainIndicators.end() ? std::string(kNone) : it->second;
}

int CTemplateConfig::getIndicatorCount(const std::string& pane) const {
    auto it = subChartCounts.find(pane);
    return it == subChartCounts.end() ? -1 : it->second;
}

std::string CTemplateConfig::getIndicatorAt(const std::string& pane, int index) const {
    // As unsigned, a negative index such as -1 becomes a huge number, so one comparison rejects
    // both ends.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kSubChartSlots)) return kNone;
    auto it = subChartIndicators.find(pane);
    if (it == subChartIndicators.end() || static_cast<size_t>(index) >= it->second.size()) return kNone;
    return it->second[static_cast<size_t>(index)];
}

int CTemplateConfig::getZoom(const std::string& pane) const {
    auto it = zooms.find(pane);
    return it == zooms.end() ? -1 : it->second;
}

// With "MA(5:10)" remembered for the pane, "MA" becomes "MA(5:10)". An entry equal to the name is
// passed over because it must be longer, and the name stays unchanged when nothing matches.
void CTemplateConfig::resolve(const std::map<std::string, std::vector<std::string>>& lists,
                              const std::string& pane, std::string& name) {
    if (name.find('(') != std::string::npos) return;
    auto it = lists.find(pane);
    if (it == lists.end()) return;
    // By prefix only: an entry MACD(...) listed first also completes MA.
    for (const std::string& entry : it->second)
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0) {
            name = entry;
            return;
        }
}

void CTemplateConfig::resolveMainIndicator(const std::string& pane, std::string& name) const {
    resolve(mainIndicatorKeys, pane, name);
}

void CTemplateConfig::resolveSubIndicator(const std::string& pane, std::string& name) const {
    resolve(subChartIndicatorKeys, pane, name);
}

// Adds the key at the end after removing at most one older entry, the first that is longer than
// the text before "(" and starts with it. A list of "MA(5:10)" and "BOLL(20:2)" given "MA(7:30)"
// becomes "BOLL(20:2)", "MA(7:30)". A key without "(" is appended and removes nothing.
void CTemplateConfig::remember(std::map<std::string, std::vector<std::string>>& lists, const std::string& pane,
                               const std::string& key) {
    auto it = lists.find(pane);
    if (it == lists.end()) {
        lists[pane] = {key};
        return;
    }
    // Edits a copy, so the stored list, and a key that refers into it, stay intact until the move
    // at the end.
    std::vector<std::string> list = it->second;
    const size_t paren = key.find('(');
    if (paren != std::string::npos) {
        const std::string prefix = key.substr(0, paren);
        for (auto e = list.begin(); e != list.end(); ++e)
            if (e->size() > prefix.size() && e->compare(0, prefix.size(), prefix) == 0) {
                list.erase(e);
                break;
            }
    }
    list.push_back(key);
    it->second = std::move(list);
}

void CTemplateConfig::setPeriod(const std::string& pane, const std::string& period) {
    // Does not stop at the first match, so panes sharing a key stay in step.
    for (size_t i = 0; i < panes.size() && i < periods.size(); ++i)
        if (panes[i] == pane) periods[i] = period;
    save();
}

void CTemplateConfig::setMainIndicator(const std::string& pane, const std::string& name) {
    // Uses find() rather than operator[], which would create an entry for an unknown pane.
    auto it = mainIndicators.find(pane);
    if (it == mainIndicators.end()) return;
    it->second = name;
    save();
}

void CTemplateConfig::rememberMainIndicator(const std::string& pane, const std::string& key) {
    remember(mainIndicatorKeys, pane, key);
    save();
}

void CTemplateConfig::rememberSubIndicator(const std::string& pane, const std::string& key) {
    remember(subChartIndicatorKeys, pane, key);
    save();
}

void CTemplateConfig::setZoom(const std::string& pane, int level) {
    auto it = zooms.find(pane);
    if (it == zooms.end()) return;
    it->second = level;
    save();
}

void CTemplateConfig::save() const {
    // With a null registry the change stays in memory only.
    if (registry) registry->save(slot);
}

// The base constructor leaves the maps empty, so each layout must call fillDefaults() itself. Pane
// keys and periods pair up by position and need equal lengths.
CDefaultTemplateConfig::CDefaultTemplateConfig(TemplateConfigRegistry* r, int s) : CTemplateConfig(r, s) {
    fillDefaults({"k0"}, {".15m"});
}

CDualAreaHorzTemplateConfig::CDualAreaHorzTemplateConfig(TemplateConfigRegistry* r, int s)
    : CTemplateConfig(r, s) {
    fillDefaults({"k0", "k1"}, {".15m", ".01h"});
}

CDualAreaVertTemplateConfig::CDualAreaVertTemplateConfig(TemplateConfigRegistry* r, int s)
    : CTemplateConfig(r, s) {
    fillDefaults({"k0", "k1"}, {".15m", ".01h"});
}

// The first pane starts on the daily period here; the handstand layout has the same three periods
// but puts the daily one last.
CTripleAreaTemplateConfig::CTripleAreaTemplateConfig(TemplateConfigRegistry* r, int s) : CTemplateConfig(r, s) {
    fillDefaults({"k0", "k1", "k2"}, {".01d", ".15m", ".01h"});
}

CTripleAreaHandstandTemplateConfig::CTripleAreaHandstandTemplateConfig(TemplateConfigRegistry* r, int s)
    : CTemplateConfig(r, s) {
    fillDefaults({"k0", "k1", "k2"}, {".15m", ".01h", ".01d"});
}

CQuadAreaTemplateConfig::CQuadAreaTemplateConfig(TemplateConfigRegistry* r, int s) : CTemplateConfig(r, s) {
    fillDefaults({"k0", "k1", "k2", "k3"}, {".15m", ".30m", ".01h", ".01d"});
}

}  // namespace Chart
}  // namespace Velmor
