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
        Chart::installTemplateLayoutBuilders();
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
        // The host view's two buffers: GDI bitmaps in memory contexts, copied with BitBlt.
        for (int i = 0; i < 2; ++i) {
            dc[i] = ::CreateCompatibleDC(nullptr);
            Gdiplus::Bitmap picture(kWidth, kHeight);
            picture.GetHBITMAP(Gdiplus::Color(0xFF000000), &bitmap[i]);
            previous[i] = ::SelectObject(dc[i], bitmap[i]);
            graphics[i] = std::make_unique<Gdiplus::Graphics>(dc[i]);
            graphics[i]->SetSmoothingMode(Gdiplus::SmoothingModeNone);
            graphics[i]->SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        }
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
        for (int i = 0; i < 2; ++i) {
            graphics[i].reset();
            ::SelectObject(dc[i], previous[i]);
            ::DeleteObject(bitmap[i]);
            ::DeleteDC(dc[i]);
        }
    }
    // What the host view does on WM_PAINT: layout, base pass, copy, overlays.
    void paint(bool force = false) {
        manager->resizeFrame("frame0", graphics[0].get(), kWidth, kHeight, force);
        manager->paintFrame(graphics[0].get(), "frame0");
        ::BitBlt(dc[1], 0, 0, kWidth, kHeight, dc[0], 0, 0, SRCCOPY);
        manager->drawFrameOverlays("frame0", graphics[1].get());
    }
    Chart::CChartManager* manager;
    HDC dc[2] = {nullptr, nullptr};
    HBITMAP bitmap[2] = {nullptr, nullptr};
    HGDIOBJ previous[2] = {nullptr, nullptr};
    std::unique_ptr<Gdiplus::Graphics> graphics[2];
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
        scene.manager->drawPane("frame0.order", scene.graphics[0].get());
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
    for (auto _ : state) ::BitBlt(scene.dc[1], 0, 0, kWidth, kHeight, scene.dc[0], 0, 0, SRCCOPY);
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
// same bars and series at the same size, a full repaint and a last-bar update to the end of
// the paint, measured in the same run.
void comparePeer(const char* self) {
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    const char* source = std::getenv("VELMOR_SOURCE_DIR");
    const std::string script = std::string(source ? source : VELMOR_SOURCE_DIR_DEFAULT) + "/bench/lightweight-charts/run-peer";
    std::string out;
    const int rc = Testing::runProgram({"bash", script}, "/dev/null", &out);
    double peerFull = -1, peerUpdate = -1;
    if (rc != 0 || std::sscanf(out.c_str(), "VELMOR_PEER {\"fullMs\":%lf,\"updateMs\":%lf", &peerFull, &peerUpdate) != 2) {
        std::printf("peer: lightweight-charts not measured (run bench/lightweight-charts/fetch and install chromium)\n");
        return;
    }
    double full = 0, update = 0;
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
    }
    std::printf("peer: full repaint  lightweight-charts %.2f ms, ours %.2f ms: ours is %.1fx faster\n", peerFull, full,
                peerFull / full);
    std::printf("peer: last-bar update lightweight-charts %.2f ms, ours %.2f ms: ours is %.1fx faster\n", peerUpdate,
                update, peerUpdate / update);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    comparePeer(argv[0]);
    benchmark::Shutdown();
    return 0;
}
