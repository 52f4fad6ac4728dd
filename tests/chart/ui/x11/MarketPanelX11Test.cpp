// The main window's market panel as a real window under X11, against the loopback
// exchange's live market: the K-lines of cn.BTC over TLS, its order book and trades over the
// push connections, drawn as the chart with the depth ladder and the trade list beside it;
// Esc returns to the market board with the tickers of both sites. Screenshots of both are
// kept (market-panel-x11.png, market-board-x11.png in the test's home).
#include <cairo.h>

#include <memory>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIChartView.h"
#include "chart/ui/UIMarketBoard.h"
#include "chart/ui/UIMarketPanel.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "model/TickerList.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "rest/tasks/OHLCDataRESTAdapter.h"
#include "store/PropertyManager.h"
#include "tests/support/PixelCount.h"
#include "tests/support/X11Fixture.h"

using namespace Velmor;
using Velmor::Platform::x11WindowOf;

namespace {

// The main window, as far as the market panel sees it: a top-level window it fills.
class MainWindow : public WindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorX11MarketHost"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF151B24\"/></Window>"; }
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
};

class MarketPanelX11 : public Testing::X11Test {};

TEST_F(MarketPanelX11, TheLiveChartWithDepthAndTradesThenTheBoard) {
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    NData::OHLCDataMap* kLines = NData::OHLCDataMap::getInstance();
    NData::IndicatorMap::getInstance();
    NData::IndicatorManager::getInstance();
    NData::OHLCDataManager series(*kLines, *NData::PropertyManager::getInstance(), *NData::CoinList::getInstance(),
                                  [](const std::string& key, NData::OHLCDataMap& m) {
                                      return std::make_shared<API::OHLCDataRESTAdapter>(key, m);
                                  });
    NData::TickerList::getInstance();
    NData::AccountList::getInstance();
    // The sites' connections, the market managers subscribing their books and trades
    // through them.
    SIO::ExchangeSioClientMap push;
    push.build(std::make_shared<SIO::PushTargets>());
    NData::OrderBookManager::getInstance()->attachChannels(push);
    NData::TradeHistoryManager::getInstance()->attachChannels(push);
    Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    auto frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
    frame->setCoinKey("cn.BTC");

    const int w = 1280, h = 720;
    auto* main = new MainWindow;
    HWND top = main->Create(nullptr, L"Velmor", WS_POPUP | WS_VISIBLE, 0, 0, 0, w, h);
    auto* market = new UIMarketPanel("frame0");
    market->Create(top, L"UIMarketPanel", 0x56000000, 0, 0, 0, w, h);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(top)); }));
    Chart::CChartManager* charts = Chart::CChartManager::getInstance();
    auto sized = [&](const char* pane) {
        Chart::CDataSource* s = charts->getDataSource(pane);
        return s && s->getSize() > 0;
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            Chart::CDataSource* s = charts->getDataSource("frame0.k0");
            return s && s->getSize() > 100 && sized("frame0.order") && sized("frame0.trade");
        },
        20000))
        << "no K-lines, book or trades from the loopback exchange";
    const RECT price = charts->getArea("frame0.k0.main")->rect;
    const RECT depth = charts->getArea("frame0.order.main")->rect;
    const RECT trades = charts->getArea("frame0.trade.main")->rect;
    EXPECT_EQ(w, trades.right);
    EXPECT_EQ(190, trades.right - trades.left);
    EXPECT_EQ(223, depth.right - depth.left);
    RECT rc;
    ::GetWindowRect(top, &rc);
    // Candles of both colours; asks red above bids green in the ladder; trades of both sides.
    const RECT asks{depth.left, depth.top + 28, depth.right, (depth.top + depth.bottom) / 2 - 30};
    const RECT bids{depth.left, (depth.top + depth.bottom) / 2 + 30, depth.right, depth.bottom - 24};
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, w, h);
        const bool drawn = Testing::countNear(s, price, 0x1BD357, 30) > 100 && Testing::countNear(s, price, 0xDA1B26, 30) > 100 &&
                           Testing::countNear(s, asks, 0xE82F2F, 30) > 100 && Testing::countNear(s, bids, 0x1BD357, 30) > 100 &&
                           Testing::countNear(s, trades, 0x1BD357, 30) + Testing::countNear(s, trades, 0xE82F2F, 30) > 100 &&
                           Testing::countNear(s, asks, 0x1BD357, 30) < 20;
        cairo_surface_destroy(s);
        return drawn;
    }, 15000)) << "the chart, its ladder and its trades are not on the screen";
    cairo_surface_t* shot = screenshot(rc.left, rc.top, w, h);
    EXPECT_TRUE(Platform::PngCodec::save(shot, home_ + "/market-panel-x11.png"));
    cairo_surface_destroy(shot);

    // Esc (a real key, with the pointer over the chart) goes back to the board.
    const int cx = rc.left + (price.left + price.right) / 2, cy = rc.top + (price.top + price.bottom) / 2;
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return ::GetFocus() == market->getChartPanel()->getChartView()->GetHWND(); }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(pumpUntil([&] { return frame->getCoinKey().empty(); }));
    const RECT rows{0, 30, w, 30 + 4 * 22};
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(rc.left, rc.top, w, h);
        const bool drawn = Testing::countNear(s, rows, 0xF0F888, 60) > 50 && Testing::countNear(s, rows, 0xD8DEE6, 60) > 300;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the board with its rows is not on the screen";
    shot = screenshot(rc.left, rc.top, w, h);
    EXPECT_TRUE(Platform::PngCodec::save(shot, home_ + "/market-board-x11.png"));
    cairo_surface_destroy(shot);

    ::DestroyWindow(top);
    pumpUntil([] { return false; }, 100);
    NData::OrderBookManager::getInstance()->detachChannels();
    NData::TradeHistoryManager::getInstance()->detachChannels();
    NData::FrameManager::getInstance()->removeFrame("frame0");
    Chart::CChartManager::destroyInstance();
}

}  // namespace
