// The chart view as a real window under X11, drawing the loopback exchange's live market:
// the K-lines of cn.BTC loaded over TLS, candles, volume and MACD on the screen, and the
// screenshot matching what the view painted (chart-x11.png in the test's home).
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataProvider.h"
#include "chart/ChartWindowFactories.h"
#include "chart/CDataSource.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateLayoutBuilder.h"
#include "chart/ui/UIChartView.h"
#include "chart/CToolManager.h"
#include "chart/CToolObject.h"
#include "chart/ui/ChartToolWindows.h"
#include "chart/ui/ChartWindowBase.h"
#include "chart/ui/PointerControls.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UISetIndexParamWnd.h"
#include "indicators/Indicator.h"
#include "platform/dui/UITestSupport.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "platform/display/DisplayBackend.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "store/PropertyManager.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor;
using Velmor::Platform::x11WindowOf;

namespace {

class ChartX11 : public Testing::X11Test {
protected:
    void TearDown() override {
        if (Chart::CChartManager* charts = Chart::CChartManager::peekInstance()) charts->detachWindowFactories();
        kLineLoads.reset();
        Testing::X11Test::TearDown();
    }
    // The K-lines of the chart's frames loaded from the loopback exchange over TLS, with the
    // indicators drawn on them.
    void loadKLinesFromTheExchange() {
        API::HttpsExchange::setSettings(Testing::simSettings());
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        NData::OHLCDataMap* kLines = NData::OHLCDataMap::getInstance();
        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        kLineLoads = std::make_unique<NData::OHLCDataManager>(
            *kLines, *NData::PropertyManager::getInstance(), *NData::CoinList::getInstance(),
            [](const std::string& key, NData::OHLCDataMap& m) {
                return std::make_shared<API::OHLCDataRESTAdapter>(key, m);
            });
    }
    // frame0's first chart holds more than a hundred K-lines (at most 20 s).
    bool kLinesShown(Chart::CChartManager& charts) {
        return pumpUntil(
            [&] {
                Chart::CDataSource* s = charts.getDataSource("frame0.k0");
                return s && s->getSize() > 100;
            },
            20000);
    }
    // After the chart's windows are destroyed: their last messages, then the frame and the
    // chart manager go.
    void closeChart() {
        pumpUntil([] { return false; }, 100);
        NData::FrameManager::getInstance()->removeFrame("frame0");
        Chart::CChartManager::destroyInstance();
    }
    // The windows the chart makes, as the program's shell hands them over.
    Chart::ChartWindowFactories windows;
    std::unique_ptr<NData::OHLCDataManager> kLineLoads;
};

TEST_F(ChartX11, TheLiveMarketsChartOnTheScreen) {
    loadKLinesFromTheExchange();
    Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    auto frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    frame->setCoinKey("cn.BTC");

    auto* view = new UIChartView("frame0");
    view->Create(nullptr, L"VelmorUIChartView", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 600);
    HWND h = view->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    Chart::CChartManager* charts = Chart::CChartManager::getInstance();
    // The first load of the live K-lines reaches the pane.
    ASSERT_TRUE(kLinesShown(*charts)) << "no K-lines from the loopback exchange";
    const RECT main = charts->getArea("frame0.k0.main")->rect;
    const RECT volume = charts->getArea("frame0.k0.indic0")->rect;
    RECT rc;
    GetWindowRect(h, &rc);
    // Candles of both colours over the price area, columns in the volume sub-chart.
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, 960, 600);
        const bool drawn = Testing::countNear(s, main, 0x1BD357, 30) > 100 && Testing::countNear(s, main, 0xDA1B26, 30) > 100 &&
                           Testing::countNear(s, volume, 0x1BD357, 30) + Testing::countNear(s, volume, 0xDA1B26, 30) > 100;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the chart is not on the screen";
    // The screen shows what the view painted, within a small tolerance per pixel.
    pumpUntil([] { return false; }, 300);
    std::vector<uint32_t> painted;
    int w = 0, hgt = 0;
    ASSERT_TRUE(Platform::composeWindow(h, &painted, &w, &hgt));
    cairo_surface_t* shot = screenshot(rc.left, rc.top, w, hgt);
    const unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    int differing = 0;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            const uint32_t b = painted[static_cast<size_t>(y * w + x)];
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            if (d > 24) ++differing;
        }
    EXPECT_LT(differing, w * hgt / 100) << "the screen differs from the painted chart";
    EXPECT_TRUE(Platform::PngCodec::save(shot, home_ + "/chart-x11.png"));
    cairo_surface_destroy(shot);
    ::DestroyWindow(h);
    closeChart();
}

}  // namespace

namespace {

// A trend line drawn on the live chart as a trader draws it: the straight-line button of the
// chart panel's palette, then two clicks on the price area, all by XTEST input; the line runs
// across the area through both points (chart-trend-line.png in the test's home).
TEST_F(ChartX11, ATrendLineDrawnOnTheLiveChartWithThePalette) {
    loadKLinesFromTheExchange();
    windows.controls = [](LPCTSTR name) { return createPointerControl(name); };
    putChartToolWindows(windows);
    Chart::CChartManager::getInstance()->attachWindowFactories(windows);
    Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    auto frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    frame->setCoinKey("cn.BTC");
    frame->chartFlags[NData::Frame::kShowTools] = 1;

    auto* panel = new UIChartPanel("frame0");
    panel->Create(nullptr, L"VelmorUIChartPanel", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1100, 680);
    const HWND h = panel->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    Chart::CChartManager* charts = Chart::CChartManager::getInstance();
    ASSERT_TRUE(kLinesShown(*charts)) << "no K-lines from the loopback exchange";
    pumpUntil([] { return false; }, 300);
    // The palette's straight line.
    const HWND palette = panel->getToolsPanel()->GetHWND();
    ASSERT_TRUE(::IsWindowVisible(palette));
    const RECT& button = Dui::findControl(palette, L"dl_sl")->GetPos();
    POINT b{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ::ClientToScreen(palette, &b);
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(b.x), std::to_string(b.y), "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return charts->getRunningMode() == 7; }));
    // Two clicks on the price area (view client pixels, then the screen).
    const HWND view = panel->getChartView()->GetHWND();
    const RECT main = charts->getArea("frame0.k0.main")->rect;
    POINT p0{main.left + (main.right - main.left) / 4, main.top + (main.bottom - main.top) * 3 / 4};
    POINT p1{main.left + (main.right - main.left) / 2, main.top + (main.bottom - main.top) / 3};
    POINT s0 = p0, s1 = p1;
    ::ClientToScreen(view, &s0);
    ::ClientToScreen(view, &s1);
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(s0.x), std::to_string(s0.y)}));
    pumpUntil([] { return false; }, 200);
    ASSERT_TRUE(xdotool({"click", "1"}));
    pumpUntil([] { return false; }, 200);
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(s1.x), std::to_string(s1.y)}));
    pumpUntil([] { return false; }, 200);
    ASSERT_TRUE(xdotool({"click", "1"}));
    Chart::CToolManager* tools = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        tools = charts->getToolManager("frame0.k0");
        return tools && tools->getToolCount() == 1 && tools->getTool(0)->state == Chart::CToolObject::kPlaced;
    })) << "the line was not placed";
    EXPECT_EQ(Chart::kModeCross, charts->getRunningMode());
    // Away from the chart (no cross-hair, no handles), the line shows in the tools' grey
    // where it crosses the area, through both clicked points' columns.
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(b.x), std::to_string(b.y + 200)}));
    pumpUntil([] { return false; }, 400);
    tools->refreshGeometry();
    const POINT a0 = tools->getTool(0)->pixel(0), a1 = tools->getTool(0)->pixel(1);
    // The whole panel (palette, period bar, charts); the view's pixels sit at its offset.
    RECT rc, vr;
    GetWindowRect(h, &rc);
    GetWindowRect(view, &vr);
    const int dx = vr.left - rc.left, dy = vr.top - rc.top;
    cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    int onLine = 0, sampled = 0;
    const double k = double(a1.y - a0.y) / double(a1.x - a0.x);
    for (int x = main.left + 40; x < main.right - 40; x += 23) {
        const int y = static_cast<int>(a0.y + k * (x - a0.x));
        if (y < main.top + 40 || y >= main.bottom - 2) continue;
        ++sampled;
        // The one-pixel line passes within a pixel of the ideal line.
        onLine += Testing::countNear(shot, RECT{x + dx, y - 1 + dy, x + dx + 1, y + 2 + dy}, 0xAAAAAA, 12) > 0;
    }
    EXPECT_GT(sampled, 10);
    EXPECT_GE(onLine, sampled * 8 / 10) << "the line is not on the screen";
    EXPECT_TRUE(Platform::PngCodec::save(shot, home_ + "/chart-trend-line.png"));
    cairo_surface_destroy(shot);
    ::DestroyWindow(h);
    closeChart();
}

}  // namespace

namespace {

// The indicator parameter editor over the live chart, typed into as a quick typist does: the
// next digit goes down before Tab comes up ("7", Tab with "1" overlapping it, "2" makes
// MA(7,12,...), where the "1" was lost and MA(7,2,...) came out); Tab held down moves one
// row.
TEST_F(ChartX11, TheIndicatorEditorKeepsAKeyPressedBeforeTabIsReleased) {
    loadKLinesFromTheExchange();
    Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    auto frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    frame->setCoinKey("cn.BTC");
    auto* view = new UIChartView("frame0");
    view->Create(nullptr, L"VelmorUIChartView", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 600);
    const HWND h = view->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    Chart::CChartManager* charts = Chart::CChartManager::getInstance();
    ASSERT_TRUE(kLinesShown(*charts)) << "no K-lines from the loopback exchange";
    const auto mainKey = [charts] {
        Chart::CDataProvider* p = charts->getDataProvider("frame0.k0.main.secondary");
        auto* ip = p && p->isInstanceOf(Chart::CIndicatorDataProvider::classId)
                       ? static_cast<Chart::CIndicatorDataProvider*>(p)
                       : nullptr;
        return ip && ip->getIndicator() ? ip->getIndicator()->getKey() : std::string();
    };
    ASSERT_EQ("cn.BTC.15m.MA(5:10:20:60)", mainKey());

    UISetIndexParamWnd* editor = UISetIndexParamWnd::open("frame0.k0.main", POINT{200, 150});
    ASSERT_NE(nullptr, editor);
    const HWND e = editor->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(e)); }));
    CPaintManagerUI& pm = *editor->GetPaintManager();
    const auto focused = [&pm] { return pm.GetFocus() ? std::wstring(pm.GetFocus()->GetName()) : L"(none)"; };
    const RECT& first = Dui::findControl(e, L"editParam0")->GetPos();
    POINT at{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    ::ClientToScreen(e, &at);
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return focused() == L"editParam0"; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "key", "7"}));
    // Presses and releases as the keyboard sends them: "1" down before Tab is up.
    ASSERT_TRUE(xdotool({"keydown", "Tab", "keydown", "1", "keyup", "Tab", "keyup", "1", "key", "2"}));
    EXPECT_TRUE(pumpUntil([&] { return mainKey() == "cn.BTC.15m.MA(7:12:20:60)"; })) << mainKey();
    EXPECT_EQ(L"7", std::wstring(Dui::findControl(e, L"editParam0")->GetText()));
    EXPECT_EQ(L"12", std::wstring(Dui::findControl(e, L"editParam1")->GetText()));
    EXPECT_EQ(L"editParam1", focused());

    // Tab held down while the server repeats it: it moves one row, and the next figures go
    // there.
    ASSERT_TRUE(holdKey("Tab", 300));
    ASSERT_TRUE(xdotool({"key", "3", "key", "0"}));
    EXPECT_TRUE(pumpUntil([&] { return mainKey() == "cn.BTC.15m.MA(7:12:30:60)"; })) << mainKey();
    EXPECT_EQ(L"editParam2", focused());
    EXPECT_EQ(L"", std::wstring(Dui::findControl(e, L"alert")->GetText()));

    ::DestroyWindow(e);
    ::DestroyWindow(h);
    closeChart();
}

}  // namespace
