// A frame built from its template and painted: the object tree, the passes, the markers,
// incremental drawing, input, the timeline, value ranges, and what must never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CPlotter.h"
#include "chart/CRange.h"
#include "chart/CTimeline.h"
#include "chart/ChartLayouts.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ValueAxisAreas.h"
#include "core/Exception.h"
#include "indicators/Indicator.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/PngCodec.h"
#include "tests/support/TestHome.h"
#include "tests/support/ChartFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;
using ChartTest::bar;
using ChartTest::kBaseTime;
using ChartTest::kQuarter;
using ChartTest::walk;

namespace {

constexpr uint32_t kRising = 0xFF1BD357;
constexpr uint32_t kFalling = 0xFFDA1B26;
constexpr uint32_t kBackground = 0xFF0A0A0A;

class FrameTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Every frame starts from the default templates.
        TemplateConfigRegistry* r = TemplateConfigRegistry::getInstance();
        for (int s = 0; s < 6; ++s) {
            r->getSlot(s)->savingHeld = true;
            *r->getSlot(s) = TemplateSlot(r, s);
            r->getSlot(s)->savingHeld = true;
        }
    }
    CChartArea* area(const std::string& name) { return manager->getArea(name); }
    RECT rectOf(const std::string& name) { return area(name)->rect; }
};

TEST_F(FrameTest, TheDefaultLayoutsObjectTree) {
    load("cn.BTC.15m", walk(300));
    build(0, {"cn.BTC.15m"});
    const std::vector<std::string> areas = manager->areaNames();
    const std::vector<std::string> expected = {
        "frame0", "frame0.k0.charts", "frame0.k0.indic0", "frame0.k0.indic0Range", "frame0.k0.indic1",
        "frame0.k0.indic1Range", "frame0.k0.main", "frame0.k0.mainRange", "frame0.k0.timeline", "frame0.k0.toolbar"};
    EXPECT_EQ(expected, areas);
    auto* table = static_cast<CTableLayout*>(area("frame0.k0.charts"));
    ASSERT_EQ(6u, table->children.size());
    EXPECT_EQ(area("frame0.k0.main"), table->children[0]);
    EXPECT_EQ(area("frame0.k0.indic1Range"), table->children[5]);
    std::vector<std::string> names;
    manager->getSubChartIndicatorNames("frame0.k0", names);
    EXPECT_EQ((std::vector<std::string>{"VOLUME", "MACD"}), names);
    EXPECT_NE(nullptr, manager->getOverlayIndicator("frame0.k0"));
    EXPECT_EQ("MA", manager->getOverlayIndicator("frame0.k0")->getIndicatorName());
    // Ranges per data area, by indicator: the price range, volume from zero, MACD centred.
    EXPECT_TRUE(manager->getRange("frame0.k0.main")->isInstanceOf(CMainRange::classId));
    EXPECT_TRUE(manager->getRange("frame0.k0.indic0")->isInstanceOf(CZeroBasedPositiveRange::classId));
    EXPECT_TRUE(manager->getRange("frame0.k0.indic1")->isInstanceOf(CZeroCenteredRange::classId));
    EXPECT_NE(nullptr, manager->getPlotter("frame0.k0.indic0Range.decoration"));  // last volume
    EXPECT_NE(nullptr, manager->getPlotter("frame0.k0.timeline.main"));
    // Layout 5: four panes in two splits.
    build(5, {"cn.BTC.15m", "cn.BTC.15m", "cn.BTC.15m", "cn.BTC.15m"});
    for (const char* name : {"frame0.group.main", "frame0.group.top", "frame0.group.bottom", "frame0.group.area3",
                             "frame0.k3.main", "frame0.k0.main"})
        EXPECT_NE(nullptr, area(name)) << name;
    EXPECT_EQ(nullptr, area("frame0.k0.toolbar.none"));
}

TEST_F(FrameTest, APaintDrawsCandlesAxisAndSubCharts) {
    std::vector<NData::OHLCDataItem> bars = walk(400);
    load("cn.BTC.15m", bars);
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    const RECT main = rectOf("frame0.k0.main");
    EXPECT_GT(main.bottom - main.top, 200);
    EXPECT_GT(countColour(main, kRising), 200);
    EXPECT_GT(countColour(main, kFalling), 200);
    EXPECT_GT(countColour(rectOf("frame0.k0.indic0"), kRising) + countColour(rectOf("frame0.k0.indic0"), kFalling), 100);
    EXPECT_FALSE(manager->getRange("frame0.k0.main")->ticks.empty());
    // The window follows the newest bar.
    CTimeline* t = manager->getTimeline("frame0.k0");
    EXPECT_EQ(400, t->windowEnd());
    EXPECT_EQ(4, t->zoomLevel);
}

TEST_F(FrameTest, AFlatMarketStillDrawsItsLineAndLabels) {
    std::vector<NData::OHLCDataItem> bars;
    for (int i = 0; i < 100; ++i) bars.push_back(bar(kBaseTime + i * kQuarter, 500, 500, 500, 500, 5));
    load("cn.BTC.15m", bars);
    build(0, {"cn.BTC.15m"});
    paint(800, 500, true);
    CRange* r = manager->getRange("frame0.k0.main");
    EXPECT_NEAR(499.5, r->min, 1e-9);
    EXPECT_NEAR(500.5, r->max, 1e-9);
    EXPECT_FALSE(r->ticks.empty());
    // The bars (one-pixel lines) and the averages over them make one visible line.
    const RECT main = rectOf("frame0.k0.main");
    const int y = r->valueToY(500);
    EXPECT_GT((main.right - main.left) - countColour(RECT{main.left, y, main.right, y + 1}, kBackground), 300);
    EXPECT_EQ(0, countColour(RECT{main.left, y + 2, main.right, main.bottom}, kFalling));
}

TEST_F(FrameTest, NaNBarsAndEmptyPanesDrawNothingAndKeepTheLoopAlive) {
    std::vector<NData::OHLCDataItem> bars = walk(120);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 50; i < 60; ++i) bars[static_cast<size_t>(i)] = bar(kBaseTime + i * kQuarter, nan, nan, nan, nan, nan);
    load("cn.BTC.15m", bars);
    build(0, {"cn.BTC.15m"});
    paint(800, 500, true);
    EXPECT_GT(countColour(rectOf("frame0.k0.main"), kRising), 50);
    // A pane without bars shows only its backgrounds.
    load("com.LTC.15m", {});
    build(0, {"com.LTC.15m"});
    paint(800, 500, true);
    EXPECT_EQ(0, countColour(rectOf("frame0.k0.main"), kRising));
    EXPECT_GT(countColour(rectOf("frame0.k0.main"), kBackground), 1000);
    // Zero-height areas and a zero-sized frame.
    paint(1, 1, true);
    paint(800, 40, true);
    Platform::TestLoop::runUntilIdle();
}

TEST_F(FrameTest, ATickRedrawsOnlyTheLastSlotsAndTheMarkersFollowIt) {
    std::vector<NData::OHLCDataItem> bars = walk(300, 1000, 11);
    load("cn.BTC.15m", bars);
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    CTimeline* t = manager->getTimeline("frame0.k0");
    CRange* r = manager->getRange("frame0.k0.main");
    // A new close inside the range: nothing but the newest bars changes.
    NData::OHLCDataItem newest = bars.back();
    newest.close = (r->min * 0.3 + r->max * 0.7);
    newest.high = std::max(newest.high, newest.close);
    newest.low = std::min(newest.low, newest.close);
    const double max = r->max, min = r->min;
    Platform::DrawingLog log;
    Platform::DrawingLog::setGlobal(&log);
    tick("cn.BTC.15m", newest);
    manager->invalidate("frame0.k0");
    paint(900, 600);
    Platform::DrawingLog::setGlobal(nullptr);
    ASSERT_EQ(max, r->max);
    ASSERT_EQ(min, r->min);
    // The price area's background is filled only from the slot of the bar before the newest.
    const int stripLeft = t->barToX(t->windowEnd() - 2);
    const RECT main = rectOf("frame0.k0.main");
    bool sawStrip = false;
    for (const auto& op : log.named("FillRectangle"))
        if (op.color == kBackground && op.args.size() == 4 && op.args[1] == main.top &&
            op.args[1] + op.args[3] == main.bottom) {
            EXPECT_GE(op.args[0], stripLeft);
            sawStrip = true;
        }
    EXPECT_TRUE(sawStrip);
    // The last-close marker shows the new close at its y.
    const std::wstring closeText = trimmedText(newest.close, 2);
    bool marked = false;
    for (const auto& op : log.named("DrawString"))
        if (op.text == closeText) {
            marked = true;
            EXPECT_NEAR(r->valueToY(newest.close) - 9, op.layout[1], 0.5);
        }
    EXPECT_TRUE(marked) << "no marker for " << std::string(closeText.begin(), closeText.end());
}

namespace {
// The texts drawn inside a rectangle, in drawing order.
std::vector<std::wstring> textsWithin(const Platform::DrawingLog& log, const RECT& r) {
    std::vector<std::wstring> out;
    for (const auto& op : log.named("DrawString")) {
        const float midY = op.layout[1] + op.layout[3] / 2;
        if (op.layout[0] >= r.left && op.layout[0] < r.right && midY >= r.top && midY < r.bottom) out.push_back(op.text);
    }
    return out;
}
std::string asciiOf(const std::wstring& w) { return std::string(w.begin(), w.end()); }
}  // namespace

// The centred bands of a small MACD (a coin priced in single units) fall between hundredths:
// the axis shows as many decimals as it takes to tell its ticks apart.
TEST_F(FrameTest, EveryTickOfAnIndicatorAxisReadsApart) {
    load("com.LTC.15m", walk(300, 2.0, 5));
    build(0, {"com.LTC.15m"});
    Platform::DrawingLog log;
    Platform::DrawingLog::setGlobal(&log);
    paint(900, 600, true);
    Platform::DrawingLog::setGlobal(nullptr);
    Platform::PngCodec::save(*shown, Testing::testHome() + "/macd-axis.png");
    CRange* macd = manager->getRange("frame0.k0.indic1");
    ASSERT_TRUE(macd->isInstanceOf(CZeroCenteredRange::classId));
    ASSERT_GE(macd->ticks.size(), 2u);
    ASSERT_LT(std::fabs(macd->ticks[0]), 0.005) << "the series no longer makes a MACD this small";
    std::vector<std::wstring> labels = textsWithin(log, rectOf("frame0.k0.indic1Range"));
    ASSERT_EQ(macd->ticks.size(), labels.size());
    std::string all;
    for (const std::wstring& l : labels) all += asciiOf(l) + " ";
    for (const std::wstring& l : labels) EXPECT_NE(L"0", l) << all;
    std::sort(labels.begin(), labels.end());
    EXPECT_TRUE(std::adjacent_find(labels.begin(), labels.end()) == labels.end()) << "labels alike: " << all;
    // The same sub-chart over prices in thousands keeps two decimals at most.
    load("cn.BTC.15m", walk(300));
    build(0, {"cn.BTC.15m"});
    paint(900, 600, true);
    EXPECT_EQ(2, manager->getRange("frame0.k0.indic1")->labelDecimals);
}

// A coin's prices show the decimals its book and trades have: three for the "com" site's LTC.
TEST_F(FrameTest, PricesShowTheCoinsDecimals) {
    const struct {
        const char* series;
        double price;
        int decimals;
    } cases[] = {{"cn.BTC.15m", 2500, 2}, {"cn.LTC.15m", 25, 2}, {"com.BTC.15m", 400, 2}, {"com.LTC.15m", 3.5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        std::vector<NData::OHLCDataItem> bars = walk(100, c.price, 3);
        bars.back().close = c.price + 0.123;
        bars.back().high = std::max(bars.back().high, bars.back().close);
        bars.back().low = std::min(bars.back().low, bars.back().close);
        load(c.series, bars);
        build(0, {c.series});
        Platform::DrawingLog log;
        Platform::DrawingLog::setGlobal(&log);
        paint(900, 600, true);
        Platform::DrawingLog::setGlobal(nullptr);
        EXPECT_EQ(c.decimals, static_cast<CMainDataSource*>(manager->getDataSource("frame0.k0"))->getDecimals());
        // The legend's close and the last-close marker on the axis.
        const std::wstring close = trimmedText(bars.back().close, c.decimals);
        bool legend = false, marker = false;
        for (const auto& op : log.named("DrawString")) {
            if (op.text.find(L"收: ") != std::wstring::npos)
                legend = op.text.find(std::wstring(L"收: ") + close) != std::wstring::npos;
            if (op.text == close) marker = true;
        }
        EXPECT_TRUE(legend) << asciiOf(close);
        EXPECT_TRUE(marker) << asciiOf(close);
        if (c.decimals == 3) Platform::PngCodec::save(*shown, Testing::testHome() + "/com-ltc-prices.png");
    }
}

TEST_F(FrameTest, TheTimelineMapsBarsAtTheZoomExtremes) {
    load("cn.BTC.15m", walk(1500));  // the ring holds the newest 1,024
    build(0, {"cn.BTC.15m"});
    paint(1000, 600, true);
    CMainDataSource* s = static_cast<CMainDataSource*>(manager->getDataSource("frame0.k0"));
    EXPECT_EQ(476, s->getOldestBar());
    EXPECT_EQ(1500, s->getBarCount());
    EXPECT_EQ(1024, s->getSize());
    EXPECT_THROW(s->getItem(475), OS::Exception);
    EXPECT_NO_THROW(s->getItem(476));
    CTimeline* t = manager->getTimeline("frame0.k0");
    for (int level : {0, 16}) {
        t->zoom(level == 0 ? -20 : 20);
        EXPECT_EQ(level, t->zoomLevel);
        const int pitch = t->pitch();
        EXPECT_EQ(t->stripWidth / pitch, t->visibleCount);
        EXPECT_EQ(1500, t->windowEnd());  // the newest bar stays last
        EXPECT_EQ(t->stripLeft + t->stripWidth, t->barToX(t->windowEnd()));
        for (int b = t->firstVisibleBar; b < t->windowEnd(); b += 37) {
            ASSERT_TRUE(t->setCursorAtX(t->barToX(b) + pitch - 1));
            EXPECT_EQ(b, t->cursorBar);
        }
        EXPECT_FALSE(t->setCursorAtX(t->barToX(t->windowEnd())));
    }
    // Zoomed all the way out the window reaches the oldest bar held and no further.
    EXPECT_GE(t->firstVisibleBar, 476);
    // The zoom is kept in the frame's template.
    EXPECT_EQ(16, TemplateConfigRegistry::getInstance()->getActiveConfig(0)->getZoom("k0"));
}

TEST_F(FrameTest, NiceTicksOfRanges) {
    load("cn.BTC.15m", walk(50));
    build(0, {"cn.BTC.15m"});
    paint(800, 500, true);
    CRange* r = manager->getRange("frame0.k0.main");
    struct Case {
        double min, max;
    };
    for (const Case& c : {Case{0.001, 0.002}, Case{1e9, 1.1e9}, Case{-50, -10}, Case{1000, 1100}, Case{0.37, 0.74},
                          Case{0, 250}}) {
        ASSERT_TRUE(r->setBounds(c.min, c.max)) << c.min;
        const double step = r->getTickStep();
        ASSERT_GT(step, 0) << c.min;
        // A step of 1, 2 or 5 times a power of ten, at least 0.01, more than the spacing apart.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
            << step;
        EXPECT_GE(step, 0.01 - 1e-12);
        EXPECT_GT(static_cast<int>(r->scale * step + 1.5), r->tickSpacing);
        ASSERT_FALSE(r->ticks.empty());
        for (double v : r->ticks) EXPECT_LE(v, c.max);
        if (c.max - c.min == 250) EXPECT_GE(step, 1);
    }
    // A span too small for a step of 0.01 still never loops.
    EXPECT_TRUE(r->setBounds(1.000001, 1.000002));
    // Bounds with nothing between them are refused: no scale, no ticks, nothing divided.
    EXPECT_FALSE(r->setBounds(5, 5));
    EXPECT_TRUE(r->ticks.empty());
    EXPECT_FALSE(r->drawable());
    EXPECT_FALSE(r->setBounds(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()));
    // The price widening of a flat and a nearly flat market.
    CMainRange price("frame0.k0.main");
    double lo = 100, hi = 100;
    price.adjustBounds(lo, hi);
    EXPECT_NEAR(99.9, lo, 1e-9);
    EXPECT_NEAR(100.1, hi, 1e-9);
    lo = 100, hi = 101;
    price.adjustBounds(lo, hi);
    EXPECT_NEAR(100.5 * 1.01, hi, 1e-9);
    EXPECT_NEAR(100.5 * 0.99, lo, 1e-9);
    // A MACD-like span -3..5 is centred with an odd number of bands.
    CZeroCenteredRange centred("frame0.k0.main");
    lo = -3, hi = 5;
    centred.adjustBounds(lo, hi);
    EXPECT_EQ(-5, lo);
    EXPECT_EQ(5, hi);
}

TEST_F(FrameTest, HoverSelectionAndRunningModes) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    load("com.BTC.15m", walk(200));
    build(0, {"com.BTC.15m"}, "frame1");
    paint(800, 600, true);
    paint(800, 600, true, "frame1");
    const RECT main = rectOf("frame0.k0.main");
    const int x = main.left + 100, y = main.top + 100;
    // Over the period-bar strip nothing is hovered.
    const RECT toolbar = rectOf("frame0.k0.toolbar");
    EXPECT_FALSE(manager->onMouseMove("frame0", toolbar.left + 5, toolbar.top + 5));
    EXPECT_EQ(nullptr, manager->getHoveredArea());
    EXPECT_TRUE(manager->onMouseMove("frame0", x, y));
    EXPECT_EQ(area("frame0.k0.main"), manager->getHoveredArea());
    EXPECT_GE(manager->getTimeline("frame0.k0")->cursorBar, 0);
    EXPECT_EQ(y, manager->getRange("frame0.k0.main")->cursorY);
    // A click selects, a second click deselects; a click in another frame moves the selection.
    manager->onMouseDown("frame0", x, y);
    manager->onMouseUp("frame0", x, y);
    EXPECT_EQ(area("frame0.k0.main"), manager->getSelectedArea());
    manager->onMouseDown("frame1", x, y);
    manager->onMouseUp("frame1", x, y);
    EXPECT_EQ(manager->getArea("frame1.k0.main"), manager->getSelectedArea());
    EXPECT_FALSE(area("frame0.k0.main")->selected);
    manager->onMouseDown("frame1", x, y);
    manager->onMouseUp("frame1", x, y);
    EXPECT_EQ(nullptr, manager->getSelectedArea());
    // A drag scrolls (dragging right shows older bars) and selects nothing.
    CTimeline* t = manager->getTimeline("frame0.k0");
    const int first = t->firstVisibleBar;
    manager->onMouseDown("frame0", x, y);
    manager->onMouseMove("frame0", x + 10 * t->pitch(), y);
    manager->onMouseUp("frame0", x + 10 * t->pitch(), y);
    EXPECT_EQ(first - 10, t->firstVisibleBar);
    EXPECT_EQ(nullptr, manager->getSelectedArea());
    // Keyboard cursor of the selected pane: Home, End, arrows.
    manager->onMouseDown("frame0", x, y);
    manager->onMouseUp("frame0", x, y);
    manager->moveCursorToFirstVisible();
    EXPECT_EQ(t->firstVisibleBar, t->cursorBar);
    manager->moveCursorToLastVisible();
    EXPECT_EQ(t->windowEnd() - 1, t->cursorBar);
    manager->moveCursorLeft();
    EXPECT_EQ(t->windowEnd() - 2, t->cursorBar);
    CMainDataSource* s = static_cast<CMainDataSource*>(manager->getDataSource("frame0.k0"));
    EXPECT_EQ(s->getItem(t->cursorBar).close, manager->getRange("frame0.k0.main")->cursorValue);
    // The wheel zooms the hovered pane.
    manager->onMouseMove("frame0", x, y);
    const int level = t->zoomLevel;
    manager->zoom(+1);
    EXPECT_EQ(level + 1, t->zoomLevel);
    // Running modes: the palette's choice, the pointer modes remembered.
    manager->setRunningMode(kModeNormal);
    EXPECT_EQ(kModeNormal, manager->pointerMode);
    manager->setRunningMode(7);
    EXPECT_EQ(7, manager->getRunningMode());
    EXPECT_EQ(kModeNormal, manager->pointerMode);
    manager->onMouseMove("frame0", x, y);
    EXPECT_EQ("frame0.k0", manager->lastDrawingPane);
    EXPECT_EQ(7, manager->appliedMode);
    manager->setRunningMode(99);
    EXPECT_EQ(7, manager->getRunningMode());
}

TEST_F(FrameTest, SubChartsCloseAtTheNextLayoutAndGiveBackTheirIndicator) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    paint(800, 600, true);
    auto* provider = static_cast<CIndicatorDataProvider*>(manager->getDataProvider("frame0.k0.indic1.secondary"));
    const std::string key = provider->getIndicatorKey();
    EXPECT_EQ(1, NData::IndicatorMap::getInstance()->getUseCount(key));
    // Maximising by a double click on the axis takes the other sub-chart's height, and back.
    auto* volumeAxis = area("frame0.k0.indic0Range");
    const RECT v = volumeAxis->rect;
    const int both = (v.bottom - v.top) + (rectOf("frame0.k0.indic1").bottom - rectOf("frame0.k0.indic1").top);
    manager->onDoubleClick("frame0", v.left + 3, v.bottom - 5);
    EXPECT_EQ(5, volumeAxis->placement);
    paint(800, 600);
    EXPECT_EQ(0, rectOf("frame0.k0.indic1").bottom - rectOf("frame0.k0.indic1").top);
    EXPECT_NEAR(both, rectOf("frame0.k0.indic0").bottom - rectOf("frame0.k0.indic0").top, 1);
    manager->onDoubleClick("frame0", v.left + 3, v.bottom - 5);
    EXPECT_EQ(0, volumeAxis->placement);
    paint(800, 600);
    // The close button of MACD's axis: hovered, pressed, released.
    auto* axis = static_cast<CIndicatorRangeArea*>(area("frame0.k0.indic1Range"));
    const RECT close = axis->close.rect;
    manager->onMouseMove("frame0", close.left + 2, close.top + 2);
    manager->onMouseDown("frame0", close.left + 2, close.top + 2);
    manager->onMouseUp("frame0", close.left + 2, close.top + 2);
    EXPECT_NE(nullptr, area("frame0.k0.indic1"));  // not during the click
    paint(800, 600);
    EXPECT_EQ(nullptr, area("frame0.k0.indic1"));
    EXPECT_EQ(nullptr, area("frame0.k0.indic1Range"));
    EXPECT_EQ(0, NData::IndicatorMap::getInstance()->getUseCount(key));
    std::vector<std::string> names;
    manager->getSubChartIndicatorNames("frame0.k0", names);
    EXPECT_EQ((std::vector<std::string>{"VOLUME"}), names);
    CTemplateConfig* config = TemplateConfigRegistry::getInstance()->getActiveConfig(0);
    EXPECT_EQ(1, config->getIndicatorCount("k0"));
}

TEST_F(FrameTest, AReleasedIndicatorLeavesItsSubChartEmpty) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    paint(800, 600, true);
    const RECT macd = rectOf("frame0.k0.indic1");
    ASSERT_GT(countColour(macd, 0xFFFFFFFF) + countColour(macd, kRising) + countColour(macd, kFalling), 20);
    auto* provider = static_cast<CIndicatorDataProvider*>(manager->getDataProvider("frame0.k0.indic1.secondary"));
    const std::string key = provider->getIndicatorKey();
    NData::IndicatorMap::getInstance()->removeIndicator(key);
    ASSERT_EQ(nullptr, provider->getIndicator());
    manager->invalidate("frame0.k0");
    paint(800, 600, true);
    EXPECT_EQ(0, countColour(macd, kRising) + countColour(macd, kFalling));
}

TEST_F(FrameTest, LineChartAndOverlayIndicatorFollowTheTemplate) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    const std::string overlay = manager->getOverlayIndicator("frame0.k0")->getKey();
    EXPECT_TRUE(manager->setMainIndicator("frame0.k0", NData::NamePath(overlay).getPart(3)));
    manager->setChartType("frame0.k0", "Line");
    EXPECT_EQ(nullptr, manager->getOverlayIndicator("frame0.k0"));
    EXPECT_FALSE(manager->setMainIndicator("frame0.k0", "EMA"));
    CTemplateConfig* config = TemplateConfigRegistry::getInstance()->getActiveConfig(0);
    EXPECT_EQ(0u, config->getMainIndicator("k0").find("MA"));
    manager->setChartType("frame0.k0", "CandleStick");
    ASSERT_NE(nullptr, manager->getOverlayIndicator("frame0.k0"));
    EXPECT_EQ(overlay, manager->getOverlayIndicator("frame0.k0")->getKey());
    // A sub-chart chosen by name gets the parameters last used in this pane.
    config->rememberSubIndicator("k0", "MACD(10:20:5)");
    ASSERT_TRUE(manager->setSubChartIndicator("frame0.k0.indic1", "MACD"));
    auto* provider = static_cast<CIndicatorDataProvider*>(manager->getDataProvider("frame0.k0.indic1.secondary"));
    EXPECT_EQ("cn.BTC.15m.MACD(10:20:5)", provider->getIndicatorKey());
    // An indicator without a range class gets no sub-chart and keeps no use.
    EXPECT_FALSE(manager->setSubChartIndicator("frame0.k0.indic1", "BBI"));
    EXPECT_EQ(0, NData::IndicatorMap::getInstance()->getUseCount("cn.BTC.15m.BBI(3:6:12:24)"));
    // Switching the series keeps the indicators, re-keyed.
    load("cn.BTC.01h", walk(100));
    manager->switchSeries("frame0.k0", "cn.BTC.01h");
    EXPECT_EQ("cn.BTC.01h.MACD(10:20:5)", provider->getIndicatorKey());
    EXPECT_EQ(0, NData::IndicatorMap::getInstance()->getUseCount("cn.BTC.15m.MACD(10:20:5)"));
}

// A plotter that throws while drawing: its area draws nothing more, stderr says so once,
// and everything else is painted.
class ThrowingPlotter : public CPlotter {
public:
    explicit ThrowingPlotter(const std::string& name) : CPlotter(name) {}
    void applyTheme(CTheme*) override {}
    void draw(Gdiplus::Graphics*) override { throw std::out_of_range("a name without its pane"); }
};

TEST_F(FrameTest, AFaultyPlotterCostsOnlyItsArea) {
    load("cn.BTC.15m", walk(200));
    build(0, {"cn.BTC.15m"});
    manager->setPlotter("frame0.k0.indic0.grid", std::make_unique<ThrowingPlotter>("frame0.k0.indic0.grid"));
    ::testing::internal::CaptureStderr();
    paint(800, 600, true);
    manager->invalidate("frame0.k0");
    paint(800, 600);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_NE(std::string::npos, said.find("frame0.k0.indic0")) << said;
    EXPECT_GT(countColour(rectOf("frame0.k0.main"), kRising), 50);
}

}  // namespace
