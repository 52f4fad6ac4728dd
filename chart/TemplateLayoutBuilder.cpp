/*
 * Builds every chart object of a frame for one template layout and registers it with the
 * CChartManager singleton, which takes ownership; groups and tables link their children by raw
 * pointer only. Objects find one another through dotted names, so each name is its owner's name
 * plus a suffix. buildTemplateLayout clears the frame, makes the K-line data sources, then the
 * root group, the side panes and the tree of splits and pane groups. Each K-line pane runs through
 * buildPaneInto and buildPaneCharts, which add the strips, the price row, the indicator rows and
 * the timeline. The theme and the rebinding of the plotters come last, when everything they refer
 * to is registered.
 */
#include "chart/TemplateLayoutBuilder.h"

#include <algorithm>
#include <cstdio>

#include "chart/CDataProvider.h"
#include "chart/COrderBookArea.h"
#include "chart/CDataSource.h"
#include "chart/CIndicatorPlotter.h"
#include "chart/CRange.h"
#include "chart/CTemplateConfig.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"
#include "chart/ChartDrawing.h"
#include "chart/ChartLayouts.h"
#include "chart/CursorPlotters.h"
#include "chart/DataAreas.h"
#include "chart/LegendPlotters.h"
#include "chart/OrderBookDataSource.h"
#include "chart/OrderBookPlotters.h"
#include "chart/PricePlotters.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TimelinePlotters.h"
#include "chart/ToolPlotters.h"
#include "chart/TradeHistoryDataSource.h"
#include "chart/TradeHistoryPlotters.h"
#include "chart/ValueAxisAreas.h"
#include "chart/ValueAxisPlotters.h"
#include "core/Exception.h"
#include "model/Frame.h"
#include "model/FrameManager.h"

namespace Velmor {
namespace Chart {

namespace {

// Sizes the fixed strips: a pane's period bar 24 high (0 when less is offered) and its time
// axis 20 high, the depth chart 223 wide and the trade list 190 wide.
class TemplateMeasuringHandler : public SignalReceiver {
public:
    // The handler keeps no state of its own, so one shared receiver can serve the areas of every
    // frame.
    static TemplateMeasuringHandler& instance() {
        static TemplateMeasuringHandler handler;
        return handler;
    }
    void connect(CChartArea& area) {
        area.measuring.connect(this, [](CChartArea* a, int w, int h) { onMeasuring(a, w, h); });
    }
    static void onMeasuring(CChartArea* area, int width, int height) {
        // Part 2 is the third part of the name, so shorter names are left unmeasured. Strips are
        // told by that third part, side panes by the second, because a side pane's area is named
        // pane + ".main".
        if (area->levels() < 3) return;
        const std::string& part = area->getPart(2);
        if (part == "toolbar") {
            area->measuredWidth = width;
            area->measuredHeight = height < 24 ? 0 : 24;
        } else if (part == "timeline") {
            area->measuredWidth = width;
            area->measuredHeight = 20;
        } else if (area->getPart(1) == "order") {
            // Only the width is fixed here; the pane takes the full height it is offered. The
            // trade list below works the same way.
            area->measuredWidth = COrderBookArea::kWidth;
            area->measuredHeight = height;
        } else if (area->getPart(1) == "trade") {
            area->measuredWidth = kTradeHistoryWidth;
            area->measuredHeight = height;
        }
    }
};

template <typename T>
T* addArea(std::unique_ptr<T> area) {
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. It stays
    // usable only as long as the manager keeps the area.
    T* raw = area.get();
    CChartManager::getInstance()->addArea(std::move(area));
    return raw;
}

template <typename T>
void addPlotter(const std::string& name) {
    // The plotter is constructed with the same name it is registered under, so the two cannot
    // differ.
    CChartManager::getInstance()->setPlotter(name, std::make_unique<T>(name));
}

void appendChild(CChartAreaGroup* parent, CChartArea* child) {
    // The parent gets a plain pointer and no ownership. The child must already be registered with
    // the manager, and it must be unlinked here before the manager drops it.
    parent->children.push_back(child);
    parent->changed = true;
}

// A pane's strips inside a group: period bar, time axis, charts table.
void buildPaneInto(CChartAreaGroup* parent, const std::string& pane, const CTemplateConfig& config) {
    auto toolbar = std::make_unique<CToolBarArea>(pane + ".toolbar");
    toolbar->placement = 2;
    toolbar->minHeight = 24;
    TemplateMeasuringHandler::instance().connect(*toolbar);
    appendChild(parent, addArea(std::move(toolbar)));
    auto timeline = std::make_unique<CChartArea>(pane + ".timeline");
    timeline->placement = 4;
    timeline->minHeight = 20;
    TemplateMeasuringHandler::instance().connect(*timeline);
    appendChild(parent, addArea(std::move(timeline)));
    auto table = std::make_unique<CTableLayout>(pane + ".charts");
    table->placement = 5;
    appendChild(parent, addArea(std::move(table)));
    // The row builders look the table up as pane + ".charts" and return without a row when it is
    // missing, so this call has to follow the registration of the table above.
    buildPaneCharts(pane, config);
}

CDockableLayout* paneGroup(const std::string& name) {
    // The group is registered but hangs under no parent yet; the caller appends it. The same holds
    // for the result of split.
    auto group = std::make_unique<CDockableLayout>(name);
    group->gap = 1;
    group->separatorColor = 16;
    return addArea(std::move(group));
}

CSplitLayout* split(const std::string& name, bool stacked) {
    auto s = std::make_unique<CSplitLayout>(name);
    s->stacked = stacked ? 1 : 0;
    s->gap = 4;
    s->separatorColor = 17;
    return addArea(std::move(s));
}

// Whether the frame shows a side pane; a frame the frame manager does not hold shows both,
// as a new frame does.
bool frameShows(const std::string& frame, NData::Frame::ChartFlag flag) {
    NData::FrameManager* frames = NData::FrameManager::peekInstance();
    // The key is tested first, so getFrame is asked only for frames the manager holds.
    if (!frames || !frames->frames.containsKey(frame)) return true;
    return frames->getFrame(frame)->chartFlags[flag] != 0;
}

}  // namespace

// A side pane (depth or trade list) docked right in the root. A coin without one (a key the
// depth chart has no merge steps for) leaves the pane out and says so once; the K-line panes
// are built all the same.
void buildSidePane(CChartAreaGroup* root, int classId, const std::string& pane, const std::string& key) {
    CChartManager* m = CChartManager::getInstance();
    try {
        // The source comes before the area and the plotters, so that a refused key leaves nothing
        // but the source to take back.
        buildDataSource(classId, pane, key);
    } catch (const std::exception& e) {
        // The exception can come from the refresh, after buildDataSource has already registered
        // the source under the pane, so it is removed here.
        m->removeDataSource(pane);
        reportChartProblemOnce("the pane " + pane + " of " + key + " cannot be shown (" + e.what() + ")");
        return;
    } catch (const OS::Exception&) {
        // The same clean-up for the other exception type; its message gives no reason.
        m->removeDataSource(pane);
        reportChartProblemOnce("the pane " + pane + " of " + key + " cannot be shown");
        return;
    }
    const std::string name = pane + ".main";
    std::unique_ptr<CChartArea> area;
    if (classId == OrderBookDataSource::classId)
        area = std::make_unique<COrderBookArea>(name);
    else
        area = std::make_unique<CDataViewArea>(name);
    area->placement = 3;
    // The handler finds the width by the second part of the area's name, so the pane must be
    // called "order" or "trade" there to be measured.
    TemplateMeasuringHandler::instance().connect(*area);
    appendChild(root, addArea(std::move(area)));
    if (classId == OrderBookDataSource::classId)
        buildDepthPlotters(pane);
    else
        buildTradePlotters(pane);
}

bool isSubChartIndicator(const std::string& name) {
    // The comparison is exact and case-sensitive and expects the bare name: "MACD" matches, while
    // "MACD(12:26:9)" does not. Callers cut the parameters off first.
    static const char* const kNames[] = {"VOLUME", "MACD", "KDJ", "StochRSI", "RSI", "DMI", "OBV", "BOLL", "SAR", "CCI",
                                         "DMA",    "TRIX", "BRAR", "VR",      "EMV", "WR",  "ROC", "MTM",  "PSY"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

void buildDataSource(int classId, const std::string& pane, const std::string& key) {
    CChartManager* m = CChartManager::getInstance();
    std::unique_ptr<CDataSource> source;
    if (classId == CMainDataSource::classId)
        source = std::make_unique<CMainDataSource>(key);
    else if (classId == OrderBookDataSource::classId)
        source = std::make_unique<OrderBookDataSource>(key);
    else if (classId == TradeHistoryDataSource::classId)
        source = std::make_unique<TradeHistoryDataSource>(key);
    else
        throw OS::Exception();
    // The source is registered before the refresh at the end, which addresses it by the pane's
    // name. An unknown class id has thrown by now, so it registers nothing.
    m->setDataSource(pane, std::move(source));
    // Only K-line panes get a tool manager; the depth chart and the trade list have none.
    if (classId == CMainDataSource::classId) m->setToolManager(pane, std::make_unique<CToolManager>(pane));
    // The manager has a single trade history key, so the trade list built last decides it.
    if (classId == TradeHistoryDataSource::classId) m->tradeHistoryKey = key;
    m->refreshDataSource(pane, false);
}

void buildDepthPlotters(const std::string& order) {
    // Plotter names are the area's name plus a layer suffix, so this must be the same pane +
    // ".main" that buildSidePane gives the area.
    const std::string a = order + ".main";
    addPlotter<OrderBookBackgroundPlotter>(a + ".background");
    addPlotter<OrderBookPlotter>(a + ".main");
    addPlotter<COrderBookAreaToolPlotter>(a + ".tool");
    addPlotter<COrderBookSelectionPlotter>(a + ".selection");
}

void buildTradePlotters(const std::string& trade) {
    const std::string a = trade + ".main";
    addPlotter<TradeHistoryBackgroundPlotter>(a + ".background");
    addPlotter<TradeHistoryPlotter>(a + ".main");
}

void buildMainRow(const std::string& pane, const CTemplateConfig& config) {
    CChartManager* m = CChartManager::getInstance();
    CChartArea* table = m->getArea(pane + ".charts");
    // The class check is what makes the static_cast below valid. Without a table the pane gets no
    // price row, and nothing has been registered yet.
    if (!table || !table->isInstanceOf(CTableLayout::classId)) return;
    const std::string main = pane + ".main";
    auto area = std::make_unique<CMainArea>(main);
    area->minHeight = 64;
    auto* t = static_cast<CTableLayout*>(table);
    // A row consists of two cells, the plot area and then its range area, added in this order. The
    // indicator rows follow the same pattern.
    t->addChild(addArea(std::move(area)));
    t->addChild(addArea(std::make_unique<CMainRangeArea>(main + "Range")));
    m->setDataProvider(main + ".main", std::make_unique<CMainDataProvider>(main + ".main"));
    auto range = std::make_unique<CMainRange>(main);
    range->topMargin = 28;
    range->bottomMargin = 12;
    m->setRange(main, std::move(range));
    // The template is keyed by the second part of the pane's name alone: for a pane "f.p" the key
    // is "p".
    const std::string indicator = config.getMainIndicator(NData::NamePath(pane).getPart(1));
    if (indicator != CTemplateConfig::kNone) {
        // A main indicator that fails is reported and dropped. Control then goes on to the
        // plotters below, so the price row with its candles is built regardless.
        try {
            m->setMainIndicator(pane, indicator);
        } catch (const std::exception& e) {
            reportChartProblemOnce("the indicator " + indicator + " over " + pane + " cannot be shown (" + e.what() + ")");
        } catch (const OS::Exception&) {
            reportChartProblemOnce("the indicator " + indicator + " over " + pane + " cannot be shown");
        }
    }
    addPlotter<CMainAreaBackgroundPlotter>(main + ".background");
    addPlotter<CGridPlotter>(main + ".grid");
    addPlotter<CCandlestickPlotter>(main + ".main");
    addPlotter<CMinMaxPlotter>(main + ".decoration");
    addPlotter<CMainInfoPlotter>(main + ".info");
    addPlotter<CSelectionPlotter>(main + ".selection");
    addPlotter<CDynamicLinePlotter>(main + ".tool");
    addPlotter<CRangeAreaBackgroundPlotter>(main + "Range.background");
    addPlotter<CRangePlotter>(main + "Range.main");
    addPlotter<CRangeSelectionPlotter>(main + "Range.selection");
    addPlotter<CMainRangeAreaToolPlotter>(main + "Range.tool");
    addPlotter<CLastClosePlotter>(main + "Range.decoration");
}

bool buildIndicatorRow(const std::string& pane, const std::string& entry, bool updateTemplate) {
    CChartManager* m = CChartManager::getInstance();
    CChartArea* table = m->getArea(pane + ".charts");
    if (!table || !table->isInstanceOf(CTableLayout::classId)) return false;
    auto* t = static_cast<CTableLayout*>(table);
    char number[16];
    // The counter moves on even if the row is taken back below, and this function never returns a
    // number. With the counter at 2 the row is ".indic2" and the next one ".indic3", whatever
    // becomes of the first. The buffer has room for nine digits.
    std::snprintf(number, sizeof number, ".indic%d", t->indicatorCounter++);
    const std::string q = pane + number;
    t->addChild(addArea(std::make_unique<CIndicatorArea>(q)));
    t->addChild(addArea(std::make_unique<CIndicatorRangeArea>(q + "Range")));
    m->setDataProvider(q + ".secondary", std::make_unique<CIndicatorDataProvider>(q + ".secondary"));
    // This stays false when setSubChartIndicator throws, so a refusal and an exception both end in
    // the removal below.
    bool attached = false;
    try {
        attached = m->setSubChartIndicator(q, entry);
    } catch (const std::exception& e) {
        reportChartProblemOnce("the sub-chart " + entry + " of " + pane + " cannot be shown (" + e.what() + ")");
    } catch (const OS::Exception&) {
        reportChartProblemOnce("the sub-chart " + entry + " of " + pane + " cannot be shown");
    }
    if (!attached) {
        // No row is left behind (nor its provider, which the removal needs an indicator for).
        m->removeDataProvider(q + ".secondary");
        // The table holds raw pointers, so both cells are unlinked before the manager lets go of
        // the areas. In the opposite order getArea could no longer find them and the table would
        // keep dangling pointers.
        t->removeChild(m->getArea(q + "Range"));
        t->removeChild(m->getArea(q));
        m->removeArea(q + "Range");
        m->removeArea(q);
        return false;
    }
    // Plotters are added only once the indicator is attached, which is why the removal above has
    // none to undo.
    addPlotter<CMainAreaBackgroundPlotter>(q + ".background");
    addPlotter<CGridPlotter>(q + ".grid");
    addPlotter<CIndicatorPlotter>(q + ".secondary");
    addPlotter<CIndicatorInfoPlotter>(q + ".info");
    addPlotter<CSelectionPlotter>(q + ".selection");
    addPlotter<CRangeAreaBackgroundPlotter>(q + "Range.background");
    addPlotter<CRangePlotter>(q + "Range.main");
    addPlotter<CIndicatorRangeAreaToolPlotter>(q + "Range.tool");
    addPlotter<CRangeSelectionPlotter>(q + "Range.selection");
    // buildPaneCharts passes false, because it is reading the template's entries at that moment
    // and must not save a half-built list over them.
    if (updateTemplate) m->saveSubChartIndicators(pane);
    return true;
}

void buildTimeline(const std::string& pane, const CTemplateConfig& config) {
    CChartManager* m = CChartManager::getInstance();
    auto timeline = std::make_unique<CTimeline>(pane);
    const int stored = config.getZoom(NData::NamePath(pane).getPart(1));
    // A negative value means that no zoom is stored and selects the default level. Zero is a level
    // of its own: -1 gives kDefaultLevel, 0 is passed on as 0.
    timeline->zoom(stored < 0 ? CTimeline::kDefaultLevel : stored);
    m->setTimeline(pane, std::move(timeline));
    addPlotter<CTimelineAreaBackgroundPlotter>(pane + ".timeline.background");
    addPlotter<CTimelinePlotter>(pane + ".timeline.main");
    addPlotter<CTimelineSelectionPlotter>(pane + ".timeline.selection");
}

void buildPaneCharts(const std::string& pane, const CTemplateConfig& config) {
    // The price row is built first and so comes first among the table's children; the indicator
    // rows follow in the template's order.
    buildMainRow(pane, config);
    const std::string key = NData::NamePath(pane).getPart(1);
    const int count = config.getIndicatorCount(key);
    for (int i = 0; i < count; ++i) {
        const std::string entry = config.getIndicatorAt(key, i);
        // Without a parenthesis find returns npos and substr keeps the whole entry, so "VOLUME"
        // stays as it is and "MACD(12:26:9)" is tested as "MACD". The full entry with its
        // parameters goes to the row builder. A name outside the list is skipped, and a row that
        // fails does not stop the ones after it.
        if (isSubChartIndicator(entry.substr(0, entry.find('(')))) buildIndicatorRow(pane, entry, false);
    }
    buildTimeline(pane, config);
}

void buildTemplateLayout(int layoutType, const FrameLayoutKeys& keys) {
    // The number of K-line panes by layout type, for example three for type 3. Fewer panes in the
    // keys than that make the call return before anything is touched; surplus ones are ignored.
    static const int kPanes[6] = {1, 2, 2, 3, 3, 4};
    if (layoutType < 0 || layoutType > 5 || keys.panes.size() < static_cast<size_t>(kPanes[layoutType])) return;
    CChartManager* m = CChartManager::getInstance();
    const std::string& f = keys.frame;
    const int frameIndex = CChartObject::frameIndexOf(NData::NamePath(f));
    TemplateConfigRegistry* registry = TemplateConfigRegistry::getInstance();
    CTemplateConfig* config = registry ? registry->getConfig(frameIndex, layoutType) : nullptr;
    // Thrown before the removal below, so a missing configuration leaves the frame's present
    // objects in place.
    if (!config) throw OS::Exception();
    m->removeObjectsUnder(f, false);
    // The data sources of all K-line panes are registered before any area, range or indicator that
    // works on them.
    for (int i = 0; i < kPanes[layoutType]; ++i)
        buildDataSource(CMainDataSource::classId, keys.panes[i].first, keys.panes[i].second);
    auto root = std::make_unique<CDockableLayout>(f);
    // With a single pane the root itself holds the strips and takes the gap and separator colour
    // of a pane group. Otherwise it holds the splits and takes theirs.
    root->gap = layoutType == 0 ? 1 : 4;
    root->separatorColor = layoutType == 0 ? 16 : 17;
    CDockableLayout* r = addArea(std::move(root));
    m->setRootArea(f, r);
    // The side panes dock at the right edge in this order: the trade list outermost, the
    // depth chart left of it.
    if (!keys.tradePane.empty() && frameShows(f, NData::Frame::kShowTradeHistory))
        buildSidePane(r, TradeHistoryDataSource::classId, keys.tradePane, keys.tradeKey);
    if (!keys.orderPane.empty() && frameShows(f, NData::Frame::kShowOrderBook))
        buildSidePane(r, OrderBookDataSource::classId, keys.orderPane, keys.orderKey);
    // Returns a reference into keys, which outlives the lambda, so no name is copied.
    auto pane = [&keys](int i) -> const std::string& { return keys.panes[static_cast<size_t>(i)].first; };
    if (layoutType == 0) {
        buildPaneInto(r, pane(0), *config);
    } else {
        // Type 1 is the only layout whose main split is not stacked. The split is appended after
        // the side panes.
        CSplitLayout* main = split(f + ".group.main", layoutType != 1);
        main->placement = 5;
        appendChild(r, main);
        auto group = [&](CChartAreaGroup* parent, const char* name, int i) {
            // The group is registered and linked first and filled afterwards, so the pane's strips
            // always have a registered parent.
            CDockableLayout* g = paneGroup(f + name);
            appendChild(parent, g);
            buildPaneInto(g, pane(i), *config);
        };
        switch (layoutType) {
            // Types 1 and 2 share one tree; only the stacked flag chosen above tells them apart.
            case 1:
            case 2:
                group(main, ".group.area0", 0);
                group(main, ".group.area1", 1);
                break;
            case 3: {
                group(main, ".group.area0", 0);
                CSplitLayout* bottom = split(f + ".group.bottom", false);
                appendChild(main, bottom);
                group(bottom, ".group.area1", 1);
                // The suffix is not the pane's index here: area3 holds pane 2, and this layout has
                // no area2. Code that looks groups up by name has to allow for it.
                group(bottom, ".group.area3", 2);
                break;
            }
            case 4: {
                // The mirror image of type 3: two panes share the first part of the stack and the
                // third pane has the second part to itself.
                CSplitLayout* top = split(f + ".group.top", false);
                appendChild(main, top);
                group(top, ".group.area0", 0);
                group(top, ".group.area1", 1);
                group(main, ".group.area2", 2);
                break;
            }
            // Only type 5 arrives here, as the range check at the top has turned other values
            // away: two splits of two panes each, stacked.
            default: {
                CSplitLayout* top = split(f + ".group.top", false);
                appendChild(main, top);
                group(top, ".group.area0", 0);
                group(top, ".group.area1", 1);
                CSplitLayout* bottom = split(f + ".group.bottom", false);
                appendChild(main, bottom);
                group(bottom, ".group.area2", 2);
                group(bottom, ".group.area3", 3);
                break;
            }
        }
    }
    m->setTheme(f, std::make_unique<CDarkTheme>());
    // Plotters work through pointers to their area, timeline, data source and theme, so they are
    // bound only after all of these have been registered.
    m->rebindPlotters(f);
}

}  // namespace Chart
}  // namespace Velmor
