#pragma once
// The chart suites' fixture (header only; its user links the chart engine): K-line series filled with bars of our own, the indicator
// registry over them, the chart manager, and a frame built for a template layout and
// painted into an off-screen bitmap on the headless back end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/CChartManager.h"
#include "chart/ChartWindowFactories.h"
#include "chart/ChartDrawing.h"
#include "chart/TemplateLayoutBuilder.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/OHLCDataMap.h"
#include "model/OHLCPeriod.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/LoopFixture.h"

namespace ChartTest {

using namespace Velmor;

// 2026-01-05 00:00 on the exchange's calendar, in ms since the epoch (UTC).
constexpr int64_t kBaseTime = 1767542400000LL;
constexpr int64_t kQuarter = 15 * 60 * 1000;

inline NData::OHLCDataItem bar(int64_t time, double open, double high, double low, double close, double volume) {
    return NData::OHLCDataItem(time, open, high, low, close, volume, volume, 1.0, false);
}

// A seeded walk: n bars of 15 minutes from kBaseTime around `price`.
inline std::vector<NData::OHLCDataItem> walk(int n, double price = 1000, unsigned seed = 7) {
    std::vector<NData::OHLCDataItem> out;
    double p = price;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double step = (static_cast<int>((seed >> 8) % 2001) - 1000) / 1000.0 * price * 0.004;
        const double open = p;
        const double close = std::max(1.0, p + step);
        const double high = std::max(open, close) + price * 0.001 * ((seed >> 4) % 5);
        const double low = std::min(open, close) - price * 0.001 * ((seed >> 12) % 5);
        out.push_back(bar(kBaseTime + i * kQuarter, open, high, low, close, 10 + (seed >> 16) % 90));
        p = close;
    }
    return out;
}

class ChartFixture : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        kLines = NData::OHLCDataMap::getInstance();
        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        manager = Chart::CChartManager::getInstance();
        manager->attachWindowFactories(windows);
    }
    void TearDown() override {
        Chart::CChartManager::destroyInstance();
        for (const std::string& key : held) kLines->release(key);
        held.clear();
        LoopTest::TearDown();
    }

    // Replaces every bar of a series and tells its listeners.
    void load(const std::string& seriesKey, const std::vector<NData::OHLCDataItem>& bars) {
        if (std::find(held.begin(), held.end(), seriesKey) == held.end()) {
            kLines->acquire(seriesKey);
            held.push_back(seriesKey);
        }
        kLines->get(seriesKey)->reload(bars.data(), bars.size());
        kLines->notifyUpdated(NData::NamePath(seriesKey).getPrefix(1));
    }
    // Rewrites the newest bar (a tick) and tells the listeners.
    void tick(const std::string& seriesKey, const NData::OHLCDataItem& newest) {
        kLines->get(seriesKey)->mergeNewest(&newest, 1);
        kLines->notifyUpdated(NData::NamePath(seriesKey).getPrefix(1));
    }
    // Builds frame0 in a layout with every pane on the series.
    void build(int layout, const std::vector<std::string>& seriesKeys, const std::string& frame = "frame0") {
        Chart::FrameLayoutKeys keys;
        keys.frame = frame;
        for (size_t i = 0; i < seriesKeys.size(); ++i)
            keys.panes.emplace_back(frame + ".k" + std::to_string(i), seriesKeys[i]);
        ASSERT_TRUE(manager->buildLayout(layout, keys));
    }
    // Lays out and paints a frame as the host view does: base pass into `base`, then the
    // overlays over a copy of it in `shown`.
    void paint(int w, int h, bool force = false, const std::string& frame = "frame0") {
        if (!base || base->GetWidth() != static_cast<UINT>(w) || base->GetHeight() != static_cast<UINT>(h)) {
            base = std::make_unique<Gdiplus::Bitmap>(w, h);
            shown = std::make_unique<Gdiplus::Bitmap>(w, h);
            force = true;
        }
        Gdiplus::Graphics g(base.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        manager->resizeFrame(frame, &g, w, h, force);
        manager->paintFrame(&g, frame);
        Gdiplus::Graphics o(shown.get());
        o.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        o.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        o.DrawImage(base.get(), 0, 0, w, h);
        manager->drawFrameOverlays(frame, &o);
    }
    // Pixels of a rectangle of the shown picture within `tolerance` of an RGB colour.
    int countColour(const RECT& r, uint32_t argb, int tolerance = 0, Gdiplus::Bitmap* from = nullptr) const {
        Gdiplus::Bitmap* b = from ? from : shown.get();
        int n = 0;
        for (int y = std::max<int>(r.top, 0); y < r.bottom && y < static_cast<int>(b->GetHeight()); ++y)
            for (int x = std::max<int>(r.left, 0); x < r.right && x < static_cast<int>(b->GetWidth()); ++x) {
                Gdiplus::Color c;
                b->GetPixel(x, y, &c);
                const int d = std::abs(c.GetR() - int((argb >> 16) & 0xFF)) + std::abs(c.GetG() - int((argb >> 8) & 0xFF)) +
                              std::abs(c.GetB() - int(argb & 0xFF));
                if (d <= tolerance) ++n;
            }
        return n;
    }
    // The shown picture's pixels within a rectangle, row by row.
    std::vector<uint32_t> pixelsOf(const RECT& r) const {
        std::vector<uint32_t> out;
        for (int y = std::max<int>(r.top, 0); y < r.bottom && y < static_cast<int>(shown->GetHeight()); ++y)
            for (int x = std::max<int>(r.left, 0); x < r.right && x < static_cast<int>(shown->GetWidth()); ++x) {
                Gdiplus::Color c;
                shown->GetPixel(x, y, &c);
                out.push_back(c.GetValue());
            }
        return out;
    }

    NData::OHLCDataMap* kLines = nullptr;
    Chart::CChartManager* manager = nullptr;
    // The windows the chart makes, as the program's shell hands them over; empty unless a
    // test fills them.
    Chart::ChartWindowFactories windows;
    std::vector<std::string> held;
    std::unique_ptr<Gdiplus::Bitmap> base;
    std::unique_ptr<Gdiplus::Bitmap> shown;
};

}  // namespace ChartTest
