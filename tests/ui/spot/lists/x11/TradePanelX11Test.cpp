// The trade panel in the main window on the x11 back end, against the loopback exchange: once
// an account is current the panel sits under the market board with the account bar, the tree
// and the open orders of the account drawn in their colours; choosing the iceberg kind turns
// the list to the account's iceberg orders. Screenshots are kept in the test's home
// (trade-panel-x11.png, trade-panel-iceberg-x11.png).
#include <cairo.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/TickerList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushServices.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "store/PropertyManager.h"
#include "tasks/PushWiring.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/StrategyOrderWiring.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/X11Fixture.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/UITradePanel.h"

using namespace Velmor;
using namespace Velmor::Platform;
using Velmor::Testing::countNear;

namespace {

class TradePanelX11 : public Velmor::Testing::X11Test {
protected:
    // The visible order rows of the list window of a class.
    static int shownRows(const wchar_t* listClass) {
        const HWND list = Headless::findWindow(listClass);
        auto* control = list ? dynamic_cast<CListUI*>(Dui::findControl(list, L"vqlistorder")) : nullptr;
        if (!control || !::IsWindowVisible(list)) return -1;
        int n = 0;
        for (int i = 0; i + 1 < control->GetCount(); ++i) n += control->GetItemAt(i)->IsVisible();
        return n;
    }
    bool save(HWND h, const std::string& name) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        const bool saved = PngCodec::save(shot, home_ + "/" + name);
        cairo_surface_destroy(shot);
        return saved;
    }
};

std::string plainOrder(int id, const char* type, double amount, double rate, int status, double dealt) {
    return "{\"id\":" + std::to_string(id) + ",\"symbol\":\"btc_cny\",\"type\":\"" + type + "\",\"amount\":" +
           std::to_string(amount) + ",\"rate\":" + std::to_string(rate) + ",\"avgRate\":" + std::to_string(rate) +
           ",\"dealAmount\":" + std::to_string(dealt) + ",\"status\":" + std::to_string(status) +
           ",\"createDate\":1772323200000}";
}

std::string icebergOrder(int id, int side, double total, double price) {
    return "{\"id\":" + std::to_string(id) + ",\"symbol\":0,\"status\":1,\"type\":" + std::to_string(side) +
           ",\"createdDate\":1772323200000,\"tradeValue\":" + std::to_string(total) +
           ",\"singleAvg\":0.5,\"depthRange\":0.002,\"protePrice\":" + std::to_string(price) + ",\"dealValue\":0.25}";
}

TEST_F(TradePanelX11, TheMainWindowShowsTheTradePanelWithOrdersOfSeveralKinds) {
    Application::setProcessEnder([](int) {});
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    API::HttpsExchange::setSettings(Testing::simSettings());
    Testing::resetSim();
    // The spot model with its loads, cancels and order pushes, as the start-up makes it.
    TASK::SpotOrderWiring spotOrders;
    spotOrders.attachManagers();
    API::updateTradingRecordDecoders(&TASK::StrategyOrderWiring::putDecoders);
    TASK::StrategyOrderWiring strategyOrders;
    strategyOrders.attachManagers();
    TASK::DataLayerWiring dataLayer;
    dataLayer.attachSpotAccounts();
    dataLayer.attachAccountServices();
    NData::SpotOrderPendingManager::getInstance();
    NData::SpotOrderHistoryManager::getInstance();
    TASK::PushWiring push;
    push.createAccountConnections();
    push.attachServices();
    NData::ExchangeList::getInstance();
    NData::CoinList::getInstance();
    NData::TickerList::getInstance();
    NData::PriceAlertManager::getInstance();
    NData::PropertyManager::getInstance();
    OS::TaskManager::getInstance();
    NData::FrameManager::getInstance();

    auto& sim = Testing::SimEnvironment::sim();
    sim.control("rest/state", "{\"userId\":\"100001\",\"spotOrders\":[" + plainOrder(1, "buy", 1.5, 25410, 1, 0.4) + "," +
                                  plainOrder(2, "sell", 0.8, 25620.5, 0, 0) + "," +
                                  plainOrder(3, "buy", 2, 25300, 0, 0) + "],\"strategy\":{\"iceberg\":[" +
                                  icebergOrder(11, 1, 5000, 25500) + "," + icebergOrder(12, 2, 2.5, 25900) + "]}}");

    // The main window with the trade panel in its place.
    MainFrameFactories factories;
    factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* { return new UITradePanel(frameName); };
    CMainFrameWnd::setFactories(factories);
    CMainFrameWnd* frame = CMainFrameWnd::getInstance();
    ASSERT_NE(frame, nullptr);
    TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(frame->isReady());
    const HWND h = frame->GetHWND();
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    EXPECT_FALSE(::IsWindowVisible(frame->getTradePanel())) << "no account, no trade panel";

    // An account becomes current: the panel shows its open orders under the board.
    auto cookies = std::make_shared<API::CookieStore>();
    cookies->addCookieLine(Testing::sessionCookieLine("100001"));
    cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t100001");
    auto* accounts = NData::AccountManager::getInstance();
    accounts->login("cn", "x11-trader", false, cookies);
    auto account = NData::AccountList::getInstance()->get(NData::makeAccountKey("cn", "x11-trader"));
    accounts->setCurrentAccount(account);
    ASSERT_TRUE(pumpUntil([&] { return shownRows(L"VelmorUIPendingSpotOrderList") == 3; }, 20000));
    const HWND panel = frame->getTradePanel();
    ASSERT_TRUE(::IsWindowVisible(panel));
    RECT frameRect, panelRect;
    ::GetWindowRect(h, &frameRect);
    ::GetWindowRect(panel, &panelRect);
    EXPECT_EQ(panelRect.bottom - panelRect.top, UITradePanel::kDefaultHeight);
    EXPECT_GT(panelRect.top, frameRect.top + CMainFrameWnd::kCaptionHeight) << "under the market board";

    // The rows are drawn: buy types in green, sell types in red, the cancel buttons in blue.
    const RECT rows{panelRect.left - frameRect.left + UITradePanel::kTreeWidth, panelRect.top - frameRect.top + 26 + 32 + 24,
                    panelRect.right - frameRect.left, panelRect.top - frameRect.top + 26 + 32 + 24 + 3 * 25};
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(frameRect.left, frameRect.top, frameRect.right - frameRect.left,
                                        frameRect.bottom - frameRect.top);
        const bool drawn = countNear(s, rows, 0x068814, 60) > 20 && countNear(s, rows, 0xFF0000, 60) > 10 &&
                           countNear(s, rows, 0x0000FF, 60) > 20;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the open orders are drawn";
    EXPECT_TRUE(save(h, "trade-panel-x11.png"));

    // The iceberg kind chosen (as the order window would): its tab and its orders.
    getOrderKindSelection()->selectKind(ORDER_KIND_ICEBERG);
    TestLoop::advance(10);
    ASSERT_TRUE(pumpUntil([&] { return shownRows(L"UISpotOrderIcebergPendingList") == 2; }, 20000));
    ASSERT_TRUE(pumpUntil([&] {
        cairo_surface_t* s = screenshot(frameRect.left, frameRect.top, frameRect.right - frameRect.left,
                                        frameRect.bottom - frameRect.top);
        // One buy and one sell type: a few pixels of each colour.
        const bool drawn = countNear(s, rows, 0x068814, 60) >= 5 && countNear(s, rows, 0xFF0000, 60) >= 5;
        cairo_surface_destroy(s);
        return drawn;
    })) << "the iceberg orders are drawn";
    EXPECT_TRUE(save(h, "trade-panel-iceberg-x11.png"));

    getOrderKindSelection()->selectKind(ORDER_KIND_LIMIT);
    accounts->logout(account->getName());
    ::DestroyWindow(h);
    ASSERT_TRUE(pumpUntil([&] { return !::IsWindow(h); }));
    SIO::stopPushConnections();
}

}  // namespace
