// The chart engine's hot paths at 1920 x 1080 over 1,000 bars with MA over the prices and
// VOLUME and MACD below them (the default template): a full repaint of one pane and of the
// four-pane layout (also with the depth chart and the trade list beside it), a tick that
// rewrites the newest bar (indicators recomputed, the pane invalidated, the dirty areas
// repainted), a new book of 200 levels a side reaching the repainted depth pane, a cross-hair
// move (overlays only), a zoom step, and the templates of six frames with nine sub-charts
// each saved and loaded.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CToolManager.h"
#include "chart/FramePicture.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateConfigText.h"
#include "chart/TemplateLayoutBuilder.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/FrameManager.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBook.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryItemList.h"
#include "model/TradeHistoryManager.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/AppKeyStore.h"
#include "tests/support/Process.h"

using namespace Velmor;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBars = 1000;
constexpr int64_t kQuarter = 15 * 60 * 1000;
constexpr int64_t kStart = 1767542400000LL;

std::vector<NData::OHLCDataItem> bars(int n) {
    std::vector<NData::OHLCDataItem> out;
    unsigned seed = 42;
    double p = 30000;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double open = p;
        const double close = p + (static_cast<int>((seed >> 8) % 2001) - 1000) * 0.08;
        const double high = std::max(open, close) + (seed >> 4) % 40;
        const double low = std::min(open, close) - (seed >> 12) % 40;
        out.emplace_back(kStart + i * kQuarter, open, high, low, close, 5 + (seed >> 16) % 200, 0, 1.0, false);
        p = close;
    }
    return out;
}

struct Scene {
    // sides: the frame is registered and shows the depth chart and the trade list of cn.BTC
    // beside its panes.
    explicit Scene(int layout, bool sides = false) {
        Platform::MessageLoopClock::useVirtualTime(1000000);
        NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        manager = Chart::CChartManager::getInstance();
        map->acquire("cn.BTC.15m");
        const std::vector<NData::OHLCDataItem> data = bars(kBars);
        map->get("cn.BTC.15m")->reload(data.data(), data.size());
        map->notifyUpdated("cn.BTC");
        Chart::TemplateConfigRegistry* r = Chart::TemplateConfigRegistry::getInstance();
        r->getSlot(0)->savingHeld = true;
        Chart::FrameLayoutKeys keys;
        keys.frame = "frame0";
        const int panes[6] = {1, 2, 2, 3, 3, 4};
        for (int i = 0; i < panes[layout]; ++i) keys.panes.emplace_back("frame0.k" + std::to_string(i), "cn.BTC.15m");
        if (sides) {
            NData::FrameManager::getInstance()->addFrame("frame0", nullptr)->coinKey = "cn.BTC";
            keys.orderPane = "frame0.order";
            keys.orderKey = "cn.BTC.orderBook";
            keys.tradePane = "frame0.trade";
            keys.tradeKey = "cn.BTC.tradeHistory";
        }
        manager->buildLayout(layout, keys);
        if (sides) {
            publishDepth(0);
            publishTrades();
        }
        // The host view's two pictures, and a third standing for the window they are shown in.
        picture.make(nullptr, kWidth, kHeight);
        window = ::CreateCompatibleDC(nullptr);
        Gdiplus::Bitmap shown(kWidth, kHeight);
        shown.GetHBITMAP(Gdiplus::Color(0xFF000000), &windowBitmap);
        previous = ::SelectObject(window, windowBitmap);
        paint(true);
    }
    // 200 levels a side around a price that moves with `step`, published into the book of
    // the first merge step as the push thread does, and told to the chart.
    void publishDepth(int step) {
        NData::OrderBookManager* books = NData::OrderBookManager::getInstance();
        std::shared_ptr<NData::OrderBook> book = books->getOrderBook("cn.BTC", "Dot01");
        if (!book) return;
        book->publish(*depths[static_cast<size_t>(step) % depths.size()]);
        books->notifyChanged(book->getName());
    }
    void publishTrades() {
        std::string batch = "[";
        for (int i = 0; i < 300; ++i)
            batch += std::string(i ? "," : "") + "[\"" + std::to_string(30000 + i % 50) + ".25\",\"0." +
                     std::to_string(100 + i) + "\",\"12:00:00\",\"" + (i % 2 ? "1" : "2") + "\"]";
        batch += "]";
        rapidjson::Document d;
        d.Parse(batch.c_str());
        NData::TradeHistoryManager* histories = NData::TradeHistoryManager::getInstance();
        std::shared_ptr<NData::TradeHistory> history = histories->getTradeHistory("cn.BTC");
        NData::TradeHistoryItemList list;
        list.addFromJson(d, true, true);
        history->publishSnapshot(list);
        histories->notifyChanged(history->getName());
    }
    static std::vector<std::shared_ptr<NData::OrderBookItemList>> makeDepths() {
        std::vector<std::shared_ptr<NData::OrderBookItemList>> out;
        for (int k = 0; k < 8; ++k) {
            std::string json = "{\"sellDepthList\":[";
            for (int i = 200; i >= 1; --i)
                json += "[\"" + std::to_string(30000 + k + i) + ".50\",\"" + std::to_string(i % 7 + 1) + ".125\"]" + (i > 1 ? "," : "");
            json += "],\"buyDepthList\":[";
            for (int i = 1; i <= 200; ++i)
                json += "[\"" + std::to_string(30000 + k - i) + ".50\",\"" + std::to_string(i % 5 + 1) + ".375\"]" + (i < 200 ? "," : "");
            json += "]}";
            rapidjson::Document d;
            d.Parse(json.c_str());
            out.push_back(NData::OrderBookItemList::parseSpotStrings(d, 2));
        }
        return out;
    }
    const std::vector<std::shared_ptr<NData::OrderBookItemList>> depths = makeDepths();

    ~Scene() {
        Chart::CChartManager::destroyInstance();
        if (NData::FrameManager* frames = NData::FrameManager::peekInstance()) frames->removeFrame("frame0");
        NData::OHLCDataMap::getInstance()->release("cn.BTC.15m");
        picture.release();
        ::SelectObject(window, previous);
        ::DeleteObject(windowBitmap);
        ::DeleteDC(window);
    }
    // What the host view does on WM_PAINT: layout, base pass, the changed parts copied back,
    // overlays, the changed parts shown.
    void paint(bool force = false) {
        if (force) manager->resizeFrame("frame0", picture.baseGraphics(), kWidth, kHeight, true);
        picture.paint("frame0");
        picture.present(window);
    }
    Chart::CChartManager* manager;
    Chart::FramePicture picture;
    HDC window = nullptr;
    HBITMAP windowBitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

void fullRepaint(benchmark::State& state, int layout) {
    Scene scene(layout);
    for (auto _ : state) {
        for (const char* pane : {"frame0.k0", "frame0.k1", "frame0.k2", "frame0.k3"})
            if (scene.manager->getDataSource(pane)) scene.manager->invalidate(pane);
        scene.paint(true);
    }
}

void BM_FullRepaintOnePane(benchmark::State& state) { fullRepaint(state, 0); }
BENCHMARK(BM_FullRepaintOnePane)->Unit(benchmark::kMillisecond);

void BM_FullRepaintFourPanes(benchmark::State& state) { fullRepaint(state, 5); }
BENCHMARK(BM_FullRepaintFourPanes)->Unit(benchmark::kMillisecond);

// The four-pane layout with the depth chart (200 levels a side) and the trade list (300
// trades) beside it, every pane repainted.
void BM_FullRepaintFourPanesWithDepthAndTrades(benchmark::State& state) {
    Scene scene(5, true);
    for (auto _ : state) {
        for (const char* pane : {"frame0.k0", "frame0.k1", "frame0.k2", "frame0.k3", "frame0.order", "frame0.trade"})
            scene.manager->invalidate(pane);
        scene.paint(true);
    }
}
BENCHMARK(BM_FullRepaintFourPanesWithDepthAndTrades)->Unit(benchmark::kMillisecond);

// A new snapshot of a book of 200 levels a side: the chart told, the depth pane repainted
// (its cumulative amounts computed for the rows shown), the overlays drawn again.
void BM_DepthBookUpdate(benchmark::State& state) {
    Scene scene(0, true);
    int step = 0;
    for (auto _ : state) {
        scene.publishDepth(++step);
        scene.manager->invalidate("frame0.order");
        scene.paint();
    }
}
BENCHMARK(BM_DepthBookUpdate)->Unit(benchmark::kMicrosecond);

// The same without the host view's share of every paint (the layout step, the copy of the
// whole frame under the overlays and the overlays of every pane): the new book drawn into the
// depth pane's picture.
void BM_DepthPaneOnly(benchmark::State& state) {
    Scene scene(0, true);
    int step = 0;
    for (auto _ : state) {
        scene.publishDepth(++step);
        scene.manager->drawPane("frame0.order", scene.picture.baseGraphics());
    }
}
BENCHMARK(BM_DepthPaneOnly)->Unit(benchmark::kMicrosecond);

// A tick: the newest bar rewritten, the indicators recomputed, the pane invalidated and the
// dirty areas repainted (the last two slots, the axis marker and the overlays).
void BM_TickRewritesTheLastBar(benchmark::State& state) {
    Scene scene(0);
    NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
    std::shared_ptr<NData::OHLCData> series = map->get("cn.BTC.15m");
    NData::OHLCDataItem newest = series->getBuffer()->last();
    int i = 0;
    for (auto _ : state) {
        newest.close = (newest.low + newest.high) / 2 + ((i++ % 7) - 3) * 0.5;
        series->mergeNewest(&newest, 1);
        map->notifyUpdated("cn.BTC");
        scene.manager->invalidate("frame0.k0");
        scene.paint();
    }
}
BENCHMARK(BM_TickRewritesTheLastBar)->Unit(benchmark::kMicrosecond);

// The mouse moving over the price area: the cross-hair and tags only.
void BM_CrosshairMove(benchmark::State& state) {
    Scene scene(0);
    const RECT main = scene.manager->getArea("frame0.k0.main")->rect;
    int x = main.left + 10;
    for (auto _ : state) {
        x = x + 7 < main.right - 10 ? x + 7 : main.left + 10;
        scene.manager->onMouseMove("frame0", x, main.top + 200);
        scene.manager->invalidate("frame0.none");
        scene.paint();
    }
}
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMicrosecond);

// The host view's copy of the base picture under the overlays, which every paint makes:
// the floor under the cross-hair's figure.
void BM_FrameCopy(benchmark::State& state) {
    Scene scene(0);
    for (auto _ : state) ::BitBlt(scene.window, 0, 0, kWidth, kHeight, scene.picture.overlayDC(), 0, 0, SRCCOPY);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_ZoomStep(benchmark::State& state) {
    Scene scene(0);
    const RECT main = scene.manager->getArea("frame0.k0.main")->rect;
    scene.manager->onMouseMove("frame0", main.left + 100, main.top + 100);
    int step = 1;
    for (auto _ : state) {
        scene.manager->zoom(step);
        step = -step;
        scene.paint();
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

// Drawing tools: 50 of one kind (6 segments, 3 straight lines across the whole area) spread
// over the price area, placed by clicks the way the host view passes them on.
struct ToolScene : Scene {
    explicit ToolScene(int mode) : Scene(0), mode(mode) {
        main = manager->getArea("frame0.k0.main")->rect;
        const int w = main.right - main.left - 200, h = main.bottom - main.top - 120;
        for (int i = 0; i < 50; ++i) {
            manager->setRunningMode(mode);
            const int x = main.left + 20 + (i * 97) % w, y = main.top + 40 + (i * 53) % h;
            click(x, y);
            click(x + 150, y + ((i % 2) ? 60 : -30));
        }
        manager->setRunningMode(Chart::kModeCross);
        paint();
    }
    void click(int x, int y) {
        manager->onMouseMove("frame0", x, y);
        manager->onMouseDown("frame0", x, y);
        manager->onMouseMove("frame0", x, y);
        manager->onMouseUp("frame0", x, y);
        manager->onMouseMove("frame0", x, y);
    }
    Chart::CToolManager* tools() { return manager->getToolManager("frame0.k0"); }
    RECT main{};
    int mode;
};

// The pointer moving while a tool is placed: its free end follows, the overlays are drawn.
void BM_ToolPlacingWith50Tools(benchmark::State& state) {
    ToolScene scene(static_cast<int>(state.range(0)));
    const RECT& main = scene.main;
    scene.manager->setRunningMode(scene.mode);
    scene.click(main.left + 300, main.top + 300);
    int x = main.left + 320;
    for (auto _ : state) {
        x = x + 7 < main.right - 10 ? x + 7 : main.left + 320;
        scene.manager->onMouseMove("frame0", x, main.top + 150);
        scene.manager->invalidate("frame0.none");
        scene.paint();
    }
    state.counters["tools"] = scene.tools()->getToolCount();
    state.counters["copied"] = scene.picture.changed().isAll() ? 1.0 : double(scene.picture.changed().area()) / (kWidth * kHeight);
}
BENCHMARK(BM_ToolPlacingWith50Tools)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

// A placed tool dragged with the button held (whole bars and prices), overlays drawn.
void BM_ToolDragWith50Tools(benchmark::State& state) {
    ToolScene scene(static_cast<int>(state.range(0)));
    // The middle of the last segment (placed from x, y to x + 150, y + 60 or y - 30).
    const int i = 49, w = scene.main.right - scene.main.left - 200, h = scene.main.bottom - scene.main.top - 120;
    const int x = scene.main.left + 20 + (i * 97) % w + 75, y = scene.main.top + 40 + (i * 53) % h + 30;
    scene.manager->onMouseMove("frame0", x, y);
    scene.manager->onMouseDown("frame0", x, y);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ % 20) < 10 ? 6 : -6;
        scene.manager->onMouseMove("frame0", x + dx * (step % 10), y - dx * (step % 10) / 2);
        scene.manager->invalidate("frame0.none");
        scene.paint();
    }
    scene.manager->onMouseUp("frame0", x, y);
    state.counters["dragging"] = scene.tools()->dragging ? 1 : 0;
    state.counters["copied"] = scene.picture.changed().isAll() ? 1.0 : double(scene.picture.changed().area()) / (kWidth * kHeight);
}
BENCHMARK(BM_ToolDragWith50Tools)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

// Hit-testing: a pointer move that touches none of the 50 tools tests every one.
void BM_ToolHitTest50(benchmark::State& state) {
    ToolScene scene(static_cast<int>(state.range(0)));
    Chart::CToolManager* tools = scene.tools();
    const int x = scene.main.right - 20, y = scene.main.bottom - 8;
    for (auto _ : state) benchmark::DoNotOptimize(tools->onMouseMove(x, y));
    state.counters["selected"] = tools->getSelectedIndex();
}
BENCHMARK(BM_ToolHitTest50)->Arg(6)->Arg(3)->Unit(benchmark::kMicrosecond);

// The period bar switching the pane between two loaded periods, the chart redrawn.
void BM_PeriodSwitchToLoadedPeriod(benchmark::State& state) {
    Scene scene(0);
    NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
    map->acquire("cn.BTC.01h");
    const std::vector<NData::OHLCDataItem> data = bars(kBars);
    map->get("cn.BTC.01h")->reload(data.data(), data.size());
    map->notifyUpdated("cn.BTC");
    bool hour = false;
    for (auto _ : state) {
        hour = !hour;
        scene.manager->switchSeries("frame0.k0", hour ? "cn.BTC.01h" : "cn.BTC.15m");
        scene.paint();
    }
    scene.manager->switchSeries("frame0.k0", "cn.BTC.15m");
    map->release("cn.BTC.01h");
}
BENCHMARK(BM_PeriodSwitchToLoadedPeriod)->Unit(benchmark::kMillisecond);

// The indicator picker adding a sub-chart: indicator computed over the bars, the pane laid
// out and drawn (taking it away again is not timed).
void BM_PickerAddsSubChart(benchmark::State& state) {
    Scene scene(0);
    for (auto _ : state) {
        Chart::buildIndicatorRow("frame0.k0", "RSI", false);
        scene.manager->rebindPlotters("frame0.k0");
        scene.manager->invalidate("frame0.k0");
        scene.paint();
        state.PauseTiming();
        scene.manager->removeSubChartByIndicator(L"RSI", "frame0.k0");
        scene.manager->invalidate("frame0.k0");
        scene.paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerAddsSubChart)->Unit(benchmark::kMillisecond);

// Six frames of the four-pane layout with nine sub-charts each, with parameters: the text
// of every frame written, then read back, on the UI thread.
void BM_TemplatesSaveAndLoad(benchmark::State& state) {
    DB::AppKeyStore store;
    Chart::TemplateConfigRegistry registry(store);
    for (int s = 0; s < 6; ++s) {
        registry.getSlot(s)->savingHeld = true;
        for (int layout = 0; layout < 6; ++layout) {
            Chart::CTemplateConfig* c = registry.getConfig(s, layout);
            for (const std::string& pane : c->panes) {
                c->subChartCounts[pane] = 9;
                c->subChartIndicators[pane] = {"VOLUME",       "MACD(12:26:9)", "KDJ(9:3:3)", "StochRSI", "RSI(6:12:24)",
                                               "DMI(14:6)", "OBV(30)",       "BOLL(20)",   "SAR(10:2:20)"};
                c->mainIndicatorKeys[pane] = {"MA(5:10:30:60)", "EMA(5:10:20:60)"};
                c->subChartIndicatorKeys[pane] = {"MACD(12:26:9)", "KDJ(9:3:3)"};
            }
        }
    }
    std::vector<std::string> texts(6);
    for (auto _ : state) {
        for (int s = 0; s < 6; ++s) texts[static_cast<size_t>(s)] = registry.serialize(s);
        for (int s = 0; s < 6; ++s) registry.parse(texts[static_cast<size_t>(s)], s);
    }
    state.counters["bytes"] = static_cast<double>(texts[0].size() * 6);
}
BENCHMARK(BM_TemplatesSaveAndLoad)->Unit(benchmark::kMicrosecond);

// The median wall time of n runs of f, in ms.
template <typename F>
double medianMs(int n, F f) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Side by side with lightweight-charts in headless Chromium (bench/lightweight-charts): the
// same bars and series at the same size, a full repaint at that size, a last-bar update and
// a cross-hair move 7 pixels along the price area, each to the end of the paint (the peer's
// to the end of its raster), measured in the same run and printed as ratios.
void comparePeer() {
    const char* source = std::getenv("VELMOR_SOURCE_DIR");
    const std::string script = std::string(source ? source : VELMOR_SOURCE_DIR_DEFAULT) + "/bench/lightweight-charts/run-peer";
    std::string out;
    const int rc = Testing::runProgram({"bash", script}, "/dev/null", &out);
    double peerFull = -1, peerUpdate = -1, peerCrosshair = -1;
    if (rc != 0 || std::sscanf(out.c_str(), "VELMOR_PEER {\"fullMs\":%lf,\"updateMs\":%lf,\"crosshairMs\":%lf", &peerFull,
                               &peerUpdate, &peerCrosshair) != 3) {
        std::printf("peer: lightweight-charts not measured (run scripts/install-bench-peers and install chromium)\n");
        return;
    }
    double full = 0, update = 0, crosshair = 0;
    {
        Scene scene(0);
        full = medianMs(40, [&] {
            scene.manager->invalidate("frame0.k0");
            scene.paint(true);
        });
        NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
        std::shared_ptr<NData::OHLCData> series = map->get("cn.BTC.15m");
        NData::OHLCDataItem newest = series->getBuffer()->last();
        int i = 0;
        update = medianMs(60, [&] {
            newest.close = (newest.low + newest.high) / 2 + ((i++ % 7) - 3) * 0.5;
            series->mergeNewest(&newest, 1);
            map->notifyUpdated("cn.BTC");
            scene.manager->invalidate("frame0.k0");
            scene.paint();
        });
        const RECT main = scene.manager->getArea("frame0.k0.main")->rect;
        int x = main.left + 30;
        crosshair = medianMs(200, [&] {
            x = x + 7 < main.right - 10 ? x + 7 : main.left + 30;
            scene.manager->onMouseMove("frame0", x, main.top + 200);
            scene.manager->invalidate("frame0.none");
            scene.paint();
        });
    }
    const auto line = [](const char* what, double peer, double ours) {
        std::printf("peer: %-16s lightweight-charts %.2f ms, ours %.3f ms: ours/peer %.3f (ours %.1fx faster)\n", what,
                    peer, ours, ours / peer, peer / ours);
    };
    // The peer and we share the machine with whatever else runs: its load beside the ratios.
    double load[3] = {-1, -1, -1};
    if (getloadavg(load, 3) == 3) std::printf("peer: load average %.2f, %.2f, %.2f\n", load[0], load[1], load[2]);
    line("full repaint", peerFull, full);
    line("last-bar update", peerUpdate, update);
    if (peerCrosshair > 0)
        line("cross-hair move", peerCrosshair, crosshair);
    else
        std::printf("peer: cross-hair move not measured (the peer's cross-hair did not follow the pointer)\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    comparePeer();
    benchmark::Shutdown();
    return 0;
}
