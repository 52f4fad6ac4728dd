/*
 * Owns the chart objects in registries keyed by dotted names and keeps the links between them
 * valid. The first level of a name is the frame, the first two the pane and the first three the
 * area. Replacing or removing a source, timeline, range, provider or area makes the plotters that
 * use it bind again. Update signals of the series, trades and order books refresh the sources
 * showing that data, then the pane's timeline and providers; ranges are brought up to date by the
 * separate recomputeRanges. removeObjectsUnder takes a whole frame down in dependency order.
 */
#include "chart/CChartManager.h"

#include <algorithm>

#include "chart/CChartArea.h"
#include "core/NamePath.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CPlotter.h"
#include "chart/CRange.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"
#include "chart/ChartLayouts.h"
#include "chart/OrderBookDataSource.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateLayoutBuilder.h"
#include "chart/TradeHistoryDataSource.h"
#include "core/Exception.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "platform/dui/WindowWnd.h"

namespace Velmor {
namespace Chart {

CChartManager* CChartManager::instance_ = nullptr;

namespace {

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The prefix of a level of a chart object's name, or "" when the name has no such level.
const std::string& levelOf(const CChartObject& o, int level) {
    // Static because a reference is returned: a local string would be gone before the caller reads
    // it.
    static const std::string kNoLevel;
    return o.levels() > level ? o.getPrefix(level) : kNoLevel;
}

// The prefix of a level of a dotted name, or "".
std::string prefixOfName(const std::string& name, int level) {
    // For "frame0.p.main.x", level 2 gives "frame0.p.main"; for "frame0.p" it gives "", which
    // rebindPlottersWhere takes as nothing to do.
    const NData::NamePath path(name);
    return path.size() > level ? path.getPrefix(level) : std::string();
}

}  // namespace

CChartManager* CChartManager::getInstance() {
    if (!instance_) instance_ = new CChartManager();
    return instance_;
}

// Never creates the manager: null before the first getInstance and after destroyInstance.
CChartManager* CChartManager::peekInstance() { return instance_; }

void CChartManager::destroyInstance() {
    CChartManager* m = instance_;
    instance_ = nullptr;
    // The objects still reach the manager while they are destroyed: it goes last.
    if (m) {
        instance_ = m;
        m->removeObjectsUnder("frame0", false);
        m->removeObjectsUnder("frame1", false);
        instance_ = nullptr;
        delete m;
    }
}

// The subscribed lambdas hold this, so they must not outlive the manager; their handles are kept
// in members. The layout builders capture type by value, since the loop variable is gone by the
// time a builder runs.
CChartManager::CChartManager() {
    if (NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance())
        seriesUpdated_ = map->groupUpdated.subscribe(
            [this](NData::OHLCDataMap& m, const std::string& coinKey) { onSeriesUpdated(m, coinKey); });
    if (NData::TradeHistoryManager* trades = NData::TradeHistoryManager::getInstance())
        tradesUpdated_ = trades->listeners.subscribe([this](const std::string& key) { onTradeHistoryUpdated(key); });
    if (NData::OrderBookManager* books = NData::OrderBookManager::getInstance())
        booksUpdated_ = books->listeners.subscribe([this](const std::string& key) { onOrderBookUpdated(key); });
    // The six template layouts build the frames.
    for (int type = 0; type < 6; ++type)
        layoutBuilders[type] = [type](const FrameLayoutKeys& keys) { buildTemplateLayout(type, keys); };
}

// instance_ is set again because destroyInstance has just cleared it: an object calling
// getInstance while it is destroyed would otherwise create a second manager.
CChartManager::~CChartManager() {
    // Objects of frames other than 0 and 1 are dropped without their frames' teardown:
    // providers go first (they give back their indicators), areas last.
    instance_ = this;
    plotters.clear();
    providers.clear();
    ranges.clear();
    timelines.clear();
    toolManagers.clear();
    dataSources.clear();
    areas.clear();
    themes.clear();
    retiredThemes.clear();
    instance_ = nullptr;
}

// ---- registries ----

CChartArea* CChartManager::getRootArea(const std::string& frame) const {
    // Looked up with find, as in the other getters, because operator[] would add an empty entry
    // for an unknown name.
    auto it = rootAreas.find(frame);
    return it == rootAreas.end() ? nullptr : it->second;
}

void CChartManager::setRootArea(const std::string& frame, CChartArea* root) { rootAreas[frame] = root; }

POINT CChartManager::getMousePoint(const std::string& frame) const {
    auto it = mousePoints.find(frame);
    // The point -1, -1 stands for no known mouse position; no area whose left and top are zero or
    // more contains it.
    return it == mousePoints.end() ? POINT{-1, -1} : it->second;
}

CDataSource* CChartManager::getDataSource(const std::string& pane) const {
    auto it = dataSources.find(pane);
    return it == dataSources.end() ? nullptr : it->second.get();
}

void CChartManager::setDataSource(const std::string& pane, std::unique_ptr<CDataSource> source) {
    // The assignment destroys the previous source while plotters may still point at it, so the
    // rebind has to follow at once.
    dataSources[pane] = std::move(source);
    rebindPlotters(pane);
}

void CChartManager::removeDataSource(const std::string& pane) {
    // erase returns the number of entries removed: an unknown pane causes no rebinding.
    if (dataSources.erase(pane)) rebindPlotters(pane);
}

CToolManager* CChartManager::getToolManager(const std::string& pane) const {
    auto it = toolManagers.find(pane);
    return it == toolManagers.end() ? nullptr : it->second.get();
}

void CChartManager::setToolManager(const std::string& pane, std::unique_ptr<CToolManager> tools) {
    toolManagers[pane] = std::move(tools);
}

CChartArea* CChartManager::getArea(const std::string& name) const {
    auto it = areas.find(name);
    return it == areas.end() ? nullptr : it->second.get();
}

// An area already registered under the name goes through removeArea first, so that no group, root
// or capture keeps a pointer to it. The new area is not put into any group's children here. The
// returned pointer stays owned by the registry.
CChartArea* CChartManager::addArea(std::unique_ptr<CChartArea> area) {
    if (!area) return nullptr;
    const std::string name = area->getFullName();
    removeArea(name);
    CChartArea* raw = area.get();
    areas[name] = std::move(area);
    return raw;
}

// Clears every plain pointer the manager and the groups hold to the area before destroying it. A
// root entry stays in its map with a null area, which getRootArea reports like an unknown frame.
void CChartManager::removeArea(const std::string& name) {
    auto it = areas.find(name);
    if (it == areas.end()) return;
    CChartArea* a = it->second.get();
    if (captureArea == a) captureArea = nullptr;
    for (auto& root : rootAreas)
        if (root.second == a) root.second = nullptr;
    if (hoveredRoot == a) hoveredRoot = nullptr;
    if (selectedRoot == a) selectedRoot = nullptr;
    // No group keeps pointing at it.
    for (auto& other : areas)
        if (other.second->isInstanceOf(CChartAreaGroup::classId)) {
            auto* g = static_cast<CChartAreaGroup*>(other.second.get());
            g->children.erase(std::remove(g->children.begin(), g->children.end(), a), g->children.end());
            if (g->hoveredChild == a) g->hoveredChild = nullptr;
            if (g->selectedChild == a) g->selectedChild = nullptr;
        }
    // Taken out of the map before it is destroyed, so a lookup made during the destruction no
    // longer finds it.
    std::unique_ptr<CChartArea> gone = std::move(it->second);
    areas.erase(it);
    gone.reset();
    // Comes last, so that the plotters look the area up after it has gone. Names of fewer than
    // three levels rebind nothing.
    rebindPlottersWhere(2, prefixOfName(name, 2));
}

CTimeline* CChartManager::getTimeline(const std::string& pane) const {
    auto it = timelines.find(pane);
    return it == timelines.end() ? nullptr : it->second.get();
}

void CChartManager::setTimeline(const std::string& pane, std::unique_ptr<CTimeline> timeline) {
    timelines[pane] = std::move(timeline);
    rebindPlotters(pane);
}

void CChartManager::removeTimeline(const std::string& pane) {
    if (timelines.erase(pane)) rebindPlotters(pane);
}

CRange* CChartManager::getRange(const std::string& name) const {
    auto it = ranges.find(name);
    return it == ranges.end() ? nullptr : it->second.get();
}

void CChartManager::setRange(const std::string& name, std::unique_ptr<CRange> range) {
    auto it = ranges.find(name);
    if (it != ranges.end() && it->second.get() == range.get()) {
        // The map already owns this very object. Without release the parameter would delete it on
        // return and leave the map with a dangling pointer.
        range.release();
        return;
    }
    ranges[name] = std::move(range);
    // The range's own name may be longer than the area's: its first three levels pick the plotters
    // that have to bind again.
    rebindPlottersWhere(2, prefixOfName(name, 2));
}

void CChartManager::removeRange(const std::string& name) {
    if (ranges.erase(name)) rebindPlottersWhere(2, prefixOfName(name, 2));
}

CDataProvider* CChartManager::getDataProvider(const std::string& name) const {
    auto it = providers.find(name);
    return it == providers.end() ? nullptr : it->second.get();
}

void CChartManager::setDataProvider(const std::string& name, std::unique_ptr<CDataProvider> provider) {
    auto it = providers.find(name);
    if (it != providers.end() && it->second.get() == provider.get()) {
        // As in setRange, ownership is given up because the registry already holds the same
        // object.
        provider.release();
        return;
    }
    providers[name] = std::move(provider);
    rebindPlottersWhere(2, prefixOfName(name, 2));
}

void CChartManager::removeDataProvider(const std::string& name) {
    if (providers.erase(name)) rebindPlottersWhere(2, prefixOfName(name, 2));
}

CPlotter* CChartManager::getPlotter(const std::string& name) const {
    auto it = plotters.find(name);
    return it == plotters.end() ? nullptr : it->second.get();
}

void CChartManager::setPlotter(const std::string& name, std::unique_ptr<CPlotter> plotter) {
    auto it = plotters.find(name);
    if (it != plotters.end() && it->second.get() == plotter.get()) {
        plotter.release();
        return;
    }
    CPlotter* raw = plotter.get();
    plotters[name] = std::move(plotter);
    if (!raw) return;
    // setTheme reaches only the plotters registered at that moment, so one added later gets its
    // frame's theme here.
    if (CTheme* theme = getTheme(raw->getPrefix(0))) raw->applyTheme(theme);
    raw->bind();
}

void CChartManager::removePlotter(const std::string& name) { plotters.erase(name); }

CTheme* CChartManager::getTheme(const std::string& frame) const {
    auto it = themes.find(frame);
    return it == themes.end() ? nullptr : it->second.get();
}

void CChartManager::setTheme(const std::string& frame, std::unique_ptr<CTheme> theme) {
    CTheme* raw = theme.get();
    auto it = themes.find(frame);
    // The old theme is kept alive, not destroyed, because groups and plotters still point at it
    // until the loops below have run. Retired themes are freed by removeObjectsUnder or with the
    // manager.
    if (it != themes.end() && it->second) retiredThemes.push_back(std::move(it->second));
    themes[frame] = std::move(theme);
    // Only groups have applyTheme, so the class is checked before the cast; plain areas are passed
    // over.
    for (auto& a : areas)
        if (a.second->isInstanceOf(CChartAreaGroup::classId) && levelOf(*a.second, 0) == frame)
            static_cast<CChartAreaGroup*>(a.second.get())->applyTheme(raw);
    for (auto& p : plotters)
        if (p.second->getPrefix(0) == frame) {
            p.second->applyTheme(raw);
            p.second->theme = raw;
        }
}

CWindowWnd* CChartManager::getHostWindow(const std::string& frame) const {
    auto it = hostWindows.find(frame);
    return it == hostWindows.end() ? nullptr : it->second;
}

void CChartManager::setHostWindow(const std::string& frame, CWindowWnd* window) { hostWindows[frame] = window; }

void CChartManager::removeHostWindow(const std::string& frame) { hostWindows.erase(frame); }

std::string CChartManager::getChartType(const std::string& pane) const {
    auto it = chartTypes.find(pane);
    return it == chartTypes.end() ? std::string() : it->second;
}

// Keeps one window per name, and a null window closes the current one. A null window for an
// unknown name just leaves an empty entry.
void CChartManager::registerChartWindow(CWindowWnd* window, const std::string& name) {
    auto it = popups.find(name);
    if (it != popups.end()) {
        if (it->second == window) return;
        CWindowWnd* old = it->second;
        // Stored before the old window is closed: if closing leads to forgetChartWindow for the
        // old window, that call no longer matches and the new entry survives.
        it->second = window;
        if (old && ::IsWindow(old->GetHWND())) old->Close(1);
        return;
    }
    popups[name] = window;
}

void CChartManager::forgetChartWindow(CWindowWnd* window, const std::string& name) {
    auto it = popups.find(name);
    // The comparison protects a newer window registered under the same name. The entry is kept and
    // set to null.
    if (it != popups.end() && it->second == window) it->second = nullptr;
}

CWindowWnd* CChartManager::getChartWindow(const std::string& name) const {
    auto it = popups.find(name);
    return it == popups.end() ? nullptr : it->second;
}

void CChartManager::invalidateHostWindow(const std::string& frame) {
    CWindowWnd* host = getHostWindow(frame);
    // The null rectangle marks the whole client area; the painting itself comes later, with the
    // window's paint message.
    if (host && ::IsWindow(host->GetHWND())) ::InvalidateRect(host->GetHWND(), nullptr, TRUE);
}

// Takes down everything of one frame. Pointers that do not own (hovered and selected root,
// capture) are cleared first, while the areas they name still exist. The host window's entry is
// not touched here; removeHostWindow drops it.
void CChartManager::removeObjectsUnder(const std::string& frame, bool hostGone) {
    dropToolPlacementUnder(frame);
    CChartArea* root = getRootArea(frame);
    if (root && root == hoveredRoot) hoveredRoot = nullptr;
    if (root && root == selectedRoot) selectedRoot = nullptr;
    if (captureArea && levelOf(*captureArea, 0) == frame) captureArea = nullptr;
    // The dot keeps "frame1" from also matching the panes of "frame10".
    const std::string dotted = frame + ".";
    // Plotters and providers first: providers give back their indicators, plotters point
    // at everything else.
    for (auto it = plotters.begin(); it != plotters.end();)
        it = it->second->getPrefix(0) == frame ? plotters.erase(it) : std::next(it);
    for (auto it = providers.begin(); it != providers.end();)
        it = levelOf(*it->second, 0) == frame ? providers.erase(it) : std::next(it);
    // The key is tested here, not the source's own name: the key is the pane, while a source is
    // named after the data it shows.
    for (auto it = dataSources.begin(); it != dataSources.end();)
        it = startsWith(it->first, dotted) ? dataSources.erase(it) : std::next(it);
    for (auto it = toolManagers.begin(); it != toolManagers.end();)
        it = levelOf(*it->second, 0) == frame ? toolManagers.erase(it) : std::next(it);
    for (auto it = timelines.begin(); it != timelines.end();)
        it = levelOf(*it->second, 0) == frame ? timelines.erase(it) : std::next(it);
    for (auto it = ranges.begin(); it != ranges.end();)
        it = levelOf(*it->second, 0) == frame ? ranges.erase(it) : std::next(it);
    rootAreas.erase(frame);
    mousePoints.erase(frame);
    // The areas follow the objects that draw into them or refer to them. Each is erased through
    // its iterator, without removeArea's search for groups, because the groups of the frame go
    // too.
    for (auto it = areas.begin(); it != areas.end();) {
        if (it->second->getPrefix(0) != frame) {
            ++it;
            continue;
        }
        // Must come before the erase, which destroys the area.
        if (hostGone && it->second->isInstanceOf(CDataViewArea::classId))
            static_cast<CDataViewArea*>(it->second.get())->forgetLoadingIndicator();
        it = areas.erase(it);
    }
    // Themes go after the plotters and groups that were given pointers to them.
    themes.erase(frame);
    // Empties the retired themes of all frames, not just this one: setTheme has already moved the
    // other frames' groups and plotters to their new themes.
    retiredThemes.clear();
    // A null window closes the chart window registered under the frame's name, if there is one.
    registerChartWindow(nullptr, frame);
}

// With update false a load begins: the loading state goes on and the status becomes 1. With update
// true new data has arrived. The answer is false only when the source refuses the update; a pane
// without a source counts as done.
bool CChartManager::refreshDataSource(const std::string& pane, bool update) {
    CDataSource* source = getDataSource(pane);
    if (!source) return true;
    if (update) {
        // Switched off before the refresh, so the loading state also ends when the update fails or
        // leaves the status at 0.
        setLoading(pane, false);
        if (!source->refresh(true)) return false;
        // At status 0 neither the timeline nor the providers are told.
        if (source->getStatus() == 0) return true;
    } else {
        setLoading(pane, true);
        source->refresh(false);
        source->setStatus(1);
    }
    // The timeline is told even when the source is empty, whereas providers bind only to a source
    // that has data.
    if (CTimeline* t = getTimeline(pane)) t->onDataChanged();
    if (source->getSize() > 0) {
        for (auto& p : providers) {
            CDataProvider* provider = p.second.get();
            // The level count is checked first because getPrefix(1) needs a name of at least two
            // levels.
            if (provider->levels() >= 2 && provider->getPrefix(1) == pane) {
                try {
                    provider->bindSource();
                } catch (const OS::Exception&) {
                    // A provider of bars over a pane that is not a K-line pane draws nothing.
                }
            }
        }
    }
    return true;
}

// Providers update their own ranges first, then the registered ranges follow. The providers' part
// runs even without a timeline; an empty source stops both.
void CChartManager::recomputeRanges(const std::string& pane) {
    CDataSource* source = getDataSource(pane);
    if (!source || source->getSize() < 1) return;
    CTimeline* t = getTimeline(pane);
    for (auto& p : providers)
        if (p.second->levels() >= 3 && p.second->getPrefix(1) == pane) p.second->updateRange();
    // No visible bars, no registered ranges to update: with firstVisibleBar 40 and windowEnd 40
    // the window is empty, with windowEnd 41 it holds one bar.
    if (!t || t->windowEnd() <= t->firstVisibleBar) return;
    for (auto& r : ranges)
        if (r.second->levels() >= 2 && r.second->getPrefix(1) == pane) r.second->update();
}

// Binds the plotters whose name begins with the prefix at that level: level 0 a frame, 1 a pane, 2
// an area. With level 2 and "frame0.p.main", the plotter "frame0.p.main.x" binds, and so does one
// in another area whose dataAreaName is "frame0.p.main".
void CChartManager::rebindPlottersWhere(int level, const std::string& prefix) {
    if (prefix.empty()) return;
    for (auto& p : plotters) {
        const CPlotter& plotter = *p.second;
        if (plotter.levels() > level && plotter.getPrefix(level) == prefix) p.second->bind();
        // A value axis's plotters read the data area's providers and range too.
        else if (level == 2 && plotter.levels() > 2 && plotter.dataAreaName() == prefix)
            p.second->bind();
    }
}

// Takes a frame or a pane name only; "frame0.p.main" has three levels and is ignored, so callers
// with an area use rebindPlottersWhere directly.
void CChartManager::rebindPlotters(const std::string& name) {
    const NData::NamePath path(name);
    if (path.size() == 2)
        rebindPlottersWhere(1, path.getFullName());
    else if (path.size() == 1)
        rebindPlottersWhere(0, path.getFullName());
}

// A frame name is spread over its panes, and a pane name reaches the data view called "main" in
// it. A pane without such an area, and a name of any other length, is passed over.
void CChartManager::setLoading(const std::string& name, bool enabled) {
    const NData::NamePath path(name);
    if (path.size() == 1) {
        const std::string dotted = path.getFullName() + ".";
        // The names are copied out first, so the calls below do not run while the map is being
        // walked.
        std::vector<std::string> panes;
        for (auto& s : dataSources)
            if (startsWith(s.first, dotted)) panes.push_back(s.first);
        for (const std::string& pane : panes) setLoading(pane, enabled);
    } else if (path.size() == 2) {
        CChartArea* main = getArea(path.getFullName() + ".main");
        if (main && main->isInstanceOf(CDataViewArea::classId)) static_cast<CDataViewArea*>(main)->setLoading(enabled);
    }
}

const ChartWindowFactories& CChartManager::windowFactories() const {
    // Lets a reference be returned even before any factories are set.
    static const ChartWindowFactories none;
    return windowFactories_ ? *windowFactories_ : none;
}

bool CChartManager::buildLayout(int layoutType, const FrameLayoutKeys& keys) {
    // The constructor registers types 0 to 5; a type with no builder, or with an empty one,
    // answers false and builds nothing.
    auto it = layoutBuilders.find(layoutType);
    if (it == layoutBuilders.end() || !it->second) return false;
    it->second(keys);
    return true;
}

// Each pane on the coin is refreshed, so one coin shown in two frames updates both. The names are
// gathered before any refresh; a pane whose source has gone by its turn is harmless, as
// refreshDataSource finds nothing to do.
void CChartManager::onSeriesUpdated(NData::OHLCDataMap&, const std::string& coinKey) {
    std::vector<std::string> panes;
    for (auto& s : dataSources)
        if (s.second->isInstanceOf(CMainDataSource::classId) && s.second->levels() >= 2 &&
            s.second->getPrefix(1) == coinKey)
            panes.push_back(s.first);
    for (const std::string& pane : panes) refreshDataSource(pane, true);
}

// A new snapshot of a coin's trades or book refreshes the side panes that show it.
void CChartManager::refreshSourcesOf(int classId, const std::string& key) {
    // Unlike the series handler, the source's full name has to equal the key, and classId keeps
    // trade and book sources with the same name apart.
    std::vector<std::string> panes;
    for (auto& s : dataSources)
        if (s.second->isInstanceOf(classId) && s.second->getFullName() == key) panes.push_back(s.first);
    for (const std::string& pane : panes) refreshDataSource(pane, true);
}

void CChartManager::onTradeHistoryUpdated(const std::string& key) { refreshSourcesOf(TradeHistoryDataSource::classId, key); }

void CChartManager::onOrderBookUpdated(const std::string& key) { refreshSourcesOf(OrderBookDataSource::classId, key); }

// An empty pane name or a missing registry gives null, but a frame index outside 0 to kSlots - 1
// throws, so callers have to expect both outcomes.
CTemplateConfig* CChartManager::activeConfigOf(const std::string& pane) const {
    const NData::NamePath path(pane);
    if (path.empty()) return nullptr;
    const int frame = CChartObject::frameIndexOf(path);
    if (frame < 0 || frame >= TemplateConfigRegistry::kSlots) throw OS::Exception();
    TemplateConfigRegistry* registry = TemplateConfigRegistry::getInstance();
    return registry ? registry->getActiveConfig(frame) : nullptr;
}

// Returns copies of the keys, so the caller may add or remove areas while going through the list.
// The three methods below do the same for their registries.
std::vector<std::string> CChartManager::areaNames() const {
    std::vector<std::string> out;
    for (auto& a : areas) out.push_back(a.first);
    return out;
}
std::vector<std::string> CChartManager::plotterNames() const {
    std::vector<std::string> out;
    for (auto& p : plotters) out.push_back(p.first);
    return out;
}
std::vector<std::string> CChartManager::providerNames() const {
    std::vector<std::string> out;
    for (auto& p : providers) out.push_back(p.first);
    return out;
}
std::vector<std::string> CChartManager::rangeNames() const {
    std::vector<std::string> out;
    for (auto& r : ranges) out.push_back(r.first);
    return out;
}

}  // namespace Chart
}  // namespace Velmor
