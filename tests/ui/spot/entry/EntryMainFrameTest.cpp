// The spot order window in the main frame, given as the program gives it: made hidden with
// the frame, shown when an account becomes current while the frame shows a spot coin, and
// following that account's balances; an order placed there reaches the exchange.

#include <gtest/gtest.h>

#include "app/CMainFrameWnd.h"
#include "core/FileUtil.h"
#include "core/StringUtil.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "store/PropertyManager.h"
#include "store/StorePaths.h"
#include "tests/ui/spot/entry/EntryTestSupport.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UISpotOrderTrade.h"

using namespace Velmor;
using namespace EntryTest;
using Velmor::Platform::TestLoop;

namespace {

class EntryMainFrameTest : public OrderWindowFixture {
protected:
    void SetUp() override {
        OrderWindowFixture::SetUp();
        // What the main frame reads besides the market and the accounts.
        Util::createDirectories(Util::utf8ToWide(DB::dataFolderPath()));
        NData::RawPriceAlertList::getInstance();
        NData::PriceAlertManager::getInstance();
        NData::PropertyManager::getInstance();
        MainFrameFactories factories;
        factories.spotOrderWindow = [](const std::string& frameName) -> CWindowWnd* {
            return new SpotOrderTradeWnd(frameName);
        };
        CMainFrameWnd::setFactories(factories);
    }
    void TearDown() override {
        OrderWindowFixture::TearDown();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main frame took "frame0" with it; the other tests' windows follow a frame of
        // that name.
        auto* frames = NData::FrameManager::getInstance();
        if (!frames->frames.containsKey("frame0")) frames->addFrame("frame0", nullptr);
    }
};

TEST_F(EntryMainFrameTest, TheMainFrameShowsTheSpotOrderWindowWhenAnAccountBecomesCurrent) {
    CMainFrameWnd* main = CMainFrameWnd::getInstance();
    ASSERT_NE(main, nullptr);
    TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(main->isReady());
    ::ShowWindow(main->GetHWND(), SW_SHOWMAXIMIZED);
    idle();
    HWND spot = ::FindWindowW(L"VelmorSpotOrderTradeWnd", nullptr);
    ASSERT_NE(spot, nullptr) << "the frame made the window";
    EXPECT_FALSE(::IsWindowVisible(spot)) << "hidden until an account trades";
    EXPECT_EQ(::GetWindow(spot, GW_OWNER), main->GetHWND());

    frame = NData::FrameManager::getInstance()->getFrame("frame0");
    showCoin("cn.BTC", 4000);
    trader("cn", "main-frame");
    ASSERT_TRUE(::IsWindowVisible(spot));
    window = dynamic_cast<SpotOrderTradeWnd*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(spot, GWLP_USERDATA)));
    ASSERT_NE(window, nullptr);
    hwnd = spot;
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->GetName(), L"UISpotOrderBuy");
    EXPECT_EQ(text(L"lab_free"), L"100000.00");
    RECT rc;
    ::GetWindowRect(spot, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 336) << "the limit form's height";

    type(L"txt_price", L"3999");
    type(L"txt_amount", L"0.5");
    tradeAndWait();
    EXPECT_EQ(text(L"lab_alert"), L"下单成功");
    EXPECT_EQ(bodies("api/trade_v2.do").back(), tradeBody("btc_cny", "buy", "", "&rate=3999&amount=0%2E5"));
}

}  // namespace
