#pragma once
// The chart engine's facade. It owns every chart object of every frame and finds each by
// its dotted name; it turns model notifications (new K-line bars, trades, order-book
// snapshots) into refreshed data sources; it paints frames in a base and an overlay pass,
// routes mouse and keyboard input with the running mode, and changes what panes show
// (series, chart type, indicators) in step with the frame's template configuration.
//
// Names: frame "frame0".."frame5"; pane frame + ".k0".."k3" (K-line), ".order", ".trade",
// and the pseudo pane ".none" (repaints only the overlays); area pane + ".main",
// ".charts", ".toolbar", ".timeline", ".indic<n>", value axes + "Range"; plotters area +
// "." + role; providers area + ".main" / ".secondary"; ranges under their data area.
//
// Faults in the chart never reach the message loop: a plotter or an area that throws while
// painting draws nothing more for that area, and stderr says so once per area.
//
// Life: made by the program's shell wiring once the data layer exists, when it hands over
// the windows the chart makes (attachWindowFactories), or else by the first caller of
// getInstance; destroyed by the data layer's teardown after the message loop
// (destroyInstance), not by the exit registry.
//
// Threading: UI thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/ChartSignal.h"
#include "chart/ChartWindowFactories.h"
#include "core/ListenerList.h"
#include "platform/win32/win32.h"

class CWindowWnd;

namespace Gdiplus {
class Graphics;
}

namespace Velmor {
namespace NData {
class Indicator;
class OHLCDataMap;
}  // namespace NData

namespace Chart {

class CChartArea;
class CDataProvider;
class CIndicatorDataProvider;
class CDataSource;
class CPlotter;
class CRange;
class CTheme;
class CTimeline;
class CToolManager;
class CTemplateConfig;

// The manager's pointer modes: 0 pointer, 1 cross cursor, 2 editing a drawing tool, 3 to 17
// placing one of the drawing tools.
enum ERunningMode : int {
    kModeNormal = 0,
    kModeCross = 1,
    kModeEditTool = 2,
    kModeStraightLine = 3,
    kModeLastTool = 17,
};

// What the layout builders get for a frame: the K-line panes with their series keys and the
// two side panes with theirs.
struct FrameLayoutKeys {
    std::string frame;
    std::vector<std::pair<std::string, std::string>> panes;  // pane name, series key
    std::string orderPane, orderKey, tradePane, tradeKey;
};

class CChartManager {
public:
    using LayoutBuilder = std::function<void(const FrameLayoutKeys&)>;

    static CChartManager* getInstance();
    static CChartManager* peekInstance();
    // The data layer's teardown: destroys the manager and clears the pointer.
    static void destroyInstance();

    CChartManager(const CChartManager&) = delete;
    CChartManager& operator=(const CChartManager&) = delete;

    // ---- registries ----
    CChartArea* getRootArea(const std::string& frame) const;
    void setRootArea(const std::string& frame, CChartArea* root);
    POINT getMousePoint(const std::string& frame) const;
    CDataSource* getDataSource(const std::string& pane) const;
    // Takes ownership; replaces (and deletes) what was there.
    void setDataSource(const std::string& pane, std::unique_ptr<CDataSource> source);
    void removeDataSource(const std::string& pane);
    CToolManager* getToolManager(const std::string& pane) const;
    void setToolManager(const std::string& pane, std::unique_ptr<CToolManager> tools);
    CChartArea* getArea(const std::string& name) const;
    // Takes ownership, under the area's full name; an area already there is deleted first.
    CChartArea* addArea(std::unique_ptr<CChartArea> area);
    void removeArea(const std::string& name);
    CTimeline* getTimeline(const std::string& pane) const;
    void setTimeline(const std::string& pane, std::unique_ptr<CTimeline> timeline);
    void removeTimeline(const std::string& pane);
    CRange* getRange(const std::string& name) const;
    void setRange(const std::string& name, std::unique_ptr<CRange> range);
    void removeRange(const std::string& name);
    CDataProvider* getDataProvider(const std::string& name) const;
    void setDataProvider(const std::string& name, std::unique_ptr<CDataProvider> provider);
    void removeDataProvider(const std::string& name);
    CPlotter* getPlotter(const std::string& name) const;
    // Registers and applies the frame's theme; the same plotter again changes nothing.
    void setPlotter(const std::string& name, std::unique_ptr<CPlotter> plotter);
    void removePlotter(const std::string& name);
    CTheme* getTheme(const std::string& frame) const;
    void setTheme(const std::string& frame, std::unique_ptr<CTheme> theme);
    CWindowWnd* getHostWindow(const std::string& frame) const;
    void setHostWindow(const std::string& frame, CWindowWnd* window);
    void removeHostWindow(const std::string& frame);
    std::string getChartType(const std::string& pane) const;

    // Binds a popup to a chart name; another popup bound before is closed; null closes it.
    void registerChartWindow(CWindowWnd* window, const std::string& name);
    CWindowWnd* getChartWindow(const std::string& name) const;
    // A popup that is going away unbinds itself, but only while it is still the one bound:
    // the popup that replaced it stays.
    void forgetChartWindow(CWindowWnd* window, const std::string& name);

    // Removes and destroys every object of a frame.
    void removeObjectsUnder(const std::string& frame, bool hostGone);
    bool refreshDataSource(const std::string& pane, bool update);
    void recomputeRanges(const std::string& pane);
    void rebindPlotters(const std::string& name);
    void setLoading(const std::string& name, bool enabled);

    // Builds a frame in one of the six template layouts (the manager has their builders
    // from its construction); false for another type.
    bool buildLayout(int layoutType, const FrameLayoutKeys& keys);

    // The windows of the layers above that the chart's areas and panels make. Not owned: the
    // owner keeps the set alive while it is attached and detaches it before it goes (a
    // manager destroyed first needs nothing). Until then every factory is empty.
    void attachWindowFactories(const ChartWindowFactories& factories) { windowFactories_ = &factories; }
    void detachWindowFactories() { windowFactories_ = nullptr; }
    const ChartWindowFactories& windowFactories() const;

    // ---- model callbacks ----
    void onSeriesUpdated(NData::OHLCDataMap& map, const std::string& coinKey);
    void onTradeHistoryUpdated(const std::string& key);
    void onOrderBookUpdated(const std::string& key);

    // ---- painting ----
    void invalidate(const std::string& pane);
    void invalidateArea(const std::string& area);
    void resizeFrame(const std::string& frame, Gdiplus::Graphics* graphics, int width, int height, bool force);
    // True when base layers were drawn (a paint that only had the pseudo pane ".none" queued
    // draws none).
    bool paintFrame(Gdiplus::Graphics* graphics, const std::string& frame);
    // Whether the frame's next paint has only pseudo panes queued (the pointer moved) and no
    // sub-chart removal pending.
    bool onlyPointerQueued(const std::string& frame) const;
    // The layout decorations and every area's overlays: the still ones, then those that
    // follow the pointer (CPlotter::splitsOverlay).
    void drawFrameOverlays(const std::string& frame, Gdiplus::Graphics* graphics);
    // The still overlays alone; with rows, only those that draw over them (the caller clips
    // to the rows). Each still plotter keeps the box it drew in (CPlotter::stillBounds) while
    // a recorder listens.
    void drawFrameStillOverlays(const std::string& frame, Gdiplus::Graphics* graphics, const RECT* rows = nullptr);
    void drawFrameFollowingOverlays(const std::string& frame, Gdiplus::Graphics* graphics);
    // Whether a still overlay of the frame would draw differently now anywhere; when not, the
    // rows where one would (a legend showing another bar) are added to rows. graphics
    // measures texts.
    bool stillOverlaysChanged(const std::string& frame, Gdiplus::Graphics* graphics, std::vector<RECT>* rows);
    void drawPane(const std::string& pane, Gdiplus::Graphics* graphics);
    void drawBasePass(CChartArea* area, Gdiplus::Graphics* graphics);
    void drawOverlayPass(CChartArea* area, Gdiplus::Graphics* graphics);
    void drawPlotters(CChartArea* area, Gdiplus::Graphics* graphics, const char* const* roles, int count);
    const std::vector<std::string>& getDirtyPanes() const { return dirtyPanes; }
    const std::vector<std::string>& getDirtyAreas() const { return dirtyAreas; }

    // ---- input ----
    bool onMouseMove(const std::string& frame, int x, int y);
    void onMouseLeave(const std::string& frame, int x, int y);
    void onMouseDown(const std::string& frame, int x, int y);
    void onMouseUp(const std::string& frame, int x, int y);
    void onDoubleClick(const std::string& frame, int x, int y);
    // The data area under the point, its name split into `path`; false when none.
    bool getDataAreaAt(const std::string& frame, int x, int y, std::string& name);
    void zoom(int delta);
    void moveCursorLeft();
    void moveCursorRight();
    void moveCursorToFirstVisible();
    void moveCursorToLastVisible();
    void deleteSelectedTool();
    bool setCursorAt(CChartArea* area, int x, int y);
    // Over a price area in a drawing mode: the pending tool of the running mode is made in
    // the area's pane (an unfinished one elsewhere, or of another mode, goes first).
    void beginToolForMode(CChartArea* area);
    // Appends the tool of the running mode to the area's pane (none for a pointer mode).
    void createToolForMode(CChartArea* area);
    // Esc while a tool is being placed: the unfinished tool goes and the running mode returns
    // to the pointer mode (with runningModeChanged). False when no placement was under way.
    bool cancelToolPlacement();
    // A pane (or a frame, by its name) loses its tools: a placement pending there ends.
    void dropToolPlacementUnder(const std::string& paneOrFrame);
    void resetCursors(CTimeline* except);
    void updateCursorValue(const std::string& pane);
    CChartArea* getHoveredArea() const;
    CChartArea* getSelectedArea() const;
    CChartArea* getCaptureArea() const { return captureArea; }
    void setRunningMode(int mode);
    int getRunningMode() const { return runningMode; }

    // ---- series, chart types, indicators ----
    int switchSeries(const std::string& pane, const std::string& seriesKey);
    void setChartType(const std::string& pane, const std::string& type);
    std::shared_ptr<NData::Indicator> getOverlayIndicator(const std::string& pane) const;
    bool setMainIndicator(const std::string& pane, const std::string& text);
    void removeMainIndicator(const std::string& pane, bool save);
    bool createRange(const std::string& text, std::shared_ptr<NData::Indicator>& indicator,
                     const std::string& areaName, std::unique_ptr<CRange>& range);
    bool setSubChartIndicator(const std::string& areaName, const std::string& text);
    void queueSubChartRemoval(const std::string& areaName);
    void removeSubChart(const std::string& areaName);
    void removeSubChartByIndicator(const std::wstring& name, const std::string& pane);
    void setIndicatorParameters(const int* values, const std::string& areaName, int count);
    void getSubChartIndicatorNames(const std::string& pane, std::vector<std::string>& out) const;
    void getSubChartIndicatorKeys(const std::string& pane, std::vector<std::string>& out) const;
    void saveMainIndicator(const std::string& pane);
    void saveSubChartIndicators(const std::string& pane);

    // Pending sub-chart removals (taken by the next resizeFrame).
    const std::vector<std::string>& getPendingSubChartRemovals() const { return pendingSubChartRemovals; }

    // Running-mode changes, for the tools palette.
    Signal<int> runningModeChanged;
    int runningMode = kModeCross;
    int appliedMode = kModeCross;
    int pointerMode = kModeCross;
    std::string lastDrawingPane;
    std::string tradeHistoryKey;

    // Calls made for the frame's host window (repaint of its whole client area).
    void invalidateHostWindow(const std::string& frame);

    // Counts of the registries (tests).
    int countAreas() const { return static_cast<int>(areas.size()); }
    // The areas of a frame in name order (tests).
    std::vector<CChartArea*> getFrameAreas(const std::string& frame) const;
    int countPlotters() const { return static_cast<int>(plotters.size()); }
    int countProviders() const { return static_cast<int>(providers.size()); }
    int countRanges() const { return static_cast<int>(ranges.size()); }
    int countDataSources() const { return static_cast<int>(dataSources.size()); }
    // Every registered name of a kind in key order (tests check a frame's object tree).
    std::vector<std::string> areaNames() const;
    std::vector<std::string> plotterNames() const;
    std::vector<std::string> providerNames() const;
    std::vector<std::string> rangeNames() const;

private:
    CChartManager();
    ~CChartManager();

    // The configuration of the active layout of a pane's frame (null outside 0..5).
    CTemplateConfig* activeConfigOf(const std::string& pane) const;
    // Runs f for every plotter, provider, range... of a pane; used by rebinding.
    void rebindPlottersWhere(int level, const std::string& prefix);
    // Paints one area's roles; a throw ends the area's drawing and is said once.
    // Overlay roles are recorded for the host view's partial copies: the plotters that say
    // where they drew do so themselves, for the others their whole area counts.
    void drawRoles(CChartArea* area, Gdiplus::Graphics* graphics, const char* const* roles, int count, bool overlay = false);
    enum class OverlayLayer { Still, Following };
    void drawOverlayLayer(CChartArea* area, Gdiplus::Graphics* graphics, OverlayLayer layer,
                          const RECT* rows = nullptr);
    // Whether the area shows all four overlay roles (else only the tool and selection roles).
    bool showsAllOverlays(CChartArea* area);
    // One plotter's part; false (said once) when it threw.
    bool drawPlotter(CChartArea* area, Gdiplus::Graphics* graphics, CPlotter& plotter, const std::string& key,
                     void (CPlotter::*part)(Gdiplus::Graphics*));
    bool hitPath(const std::string& frame, int x, int y, std::vector<CChartArea*>& path, CChartArea*& root) const;
    void removeSubChartNow(const std::string& areaName);
    void stepCursor(void (*step)(CTimeline&), bool clearFirst, bool recompute);
    // The sub-charts of a pane's table in order (chart cells 2, 4, ...), while each has an
    // indicator provider; f answers false to stop.
    void forEachSubChart(const std::string& pane,
                         const std::function<bool(CChartArea* area, CIndicatorDataProvider* provider)>& f) const;
    std::string seriesKeyOf(const std::string& pane) const;
    void refreshSourcesOf(int classId, const std::string& key);

    std::map<std::string, CChartArea*> rootAreas;
    std::map<std::string, POINT> mousePoints;
    std::map<std::string, std::unique_ptr<CDataSource>> dataSources;
    std::map<std::string, std::unique_ptr<CToolManager>> toolManagers;
    std::map<std::string, std::unique_ptr<CChartArea>> areas;
    std::map<std::string, std::unique_ptr<CTimeline>> timelines;
    std::map<std::string, std::unique_ptr<CRange>> ranges;
    std::map<std::string, std::unique_ptr<CDataProvider>> providers;
    std::map<std::string, std::unique_ptr<CPlotter>> plotters;
    std::map<std::string, std::unique_ptr<CTheme>> themes;
    // Themes replaced while plotters may still point at them; freed with the frame.
    std::vector<std::unique_ptr<CTheme>> retiredThemes;
    std::map<std::string, CWindowWnd*> hostWindows;
    std::map<std::string, std::string> chartTypes;
    std::map<std::string, CWindowWnd*> popups;
    std::map<int, LayoutBuilder> layoutBuilders;
    const ChartWindowFactories* windowFactories_ = nullptr;

    std::vector<std::string> dirtyPanes;
    std::vector<std::string> dirtyAreas;
    std::vector<std::string> pendingSubChartRemovals;

    CChartArea* hoveredRoot = nullptr;
    CChartArea* selectedRoot = nullptr;
    CChartArea* captureArea = nullptr;

    OS::Subscription seriesUpdated_;
    OS::Subscription tradesUpdated_;
    OS::Subscription booksUpdated_;

    static CChartManager* instance_;
};

}  // namespace Chart
}  // namespace Velmor
