// The chart view as a real window under X11, drawing the loopback exchange's live market:
// the K-lines of cn.BTC loaded over TLS, candles, volume and MACD on the screen, and the
// screenshot matching what the view painted (chart-x11.png in the test's home).
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateLayoutBuilder.h"
#include "chart/ui/UIChartView.h"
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

class ChartX11 : public Testing::X11Test {};

TEST_F(ChartX11, TheLiveMarketsChartOnTheScreen) {
    API::HttpsExchange::setSettings(Testing::simSettings());
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    NData::OHLCDataMap* kLines = NData::OHLCDataMap::getInstance();
    NData::IndicatorMap::getInstance();
    NData::IndicatorManager::getInstance();
    NData::OHLCDataManager manager(*kLines, *NData::PropertyManager::getInstance(), *NData::CoinList::getInstance(),
                                   [](const std::string& key, NData::OHLCDataMap& m) {
                                       return std::make_shared<API::OHLCDataRESTAdapter>(key, m);
                                   });
    Chart::installTemplateLayoutBuilders();
    Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    auto frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    frame->setCoinKey("cn.BTC");

    auto* view = new UIChartView("frame0");
    view->Create(nullptr, L"VelmorUIChartView", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 600);
    HWND h = view->GetHWND();
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    Chart::CChartManager* charts = Chart::CChartManager::getInstance();
    // The first load of the live K-lines reaches the pane.
    ASSERT_TRUE(pumpUntil(
        [&] {
            Chart::CDataSource* s = charts->getDataSource("frame0.k0");
            return s && s->getSize() > 100;
        },
        20000))
        << "no K-lines from the loopback exchange";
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
    pumpUntil([] { return false; }, 100);
    NData::FrameManager::getInstance()->removeFrame("frame0");
    Chart::CChartManager::destroyInstance();
}

}  // namespace
