// The main window as the program wires it, with every tab of the trade panel shown once and
// the last ones (the futures trail lists) still shown, and the popups of the account bars and
// of an order list open over it: logging out and destroying the window (as the quit after
// Ctrl+C does) end cleanly, and nothing of the windows stays in a model they followed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/Account2Maps.h"
#include "model/FuturesAccountList.h"
#include "ui/spot/BorrowInfoWnd.h"
#include "ui/spot/BorrowManageWnd.h"
#include "ui/spot/SpotBalanceInfoWnd.h"
#include "ui/spot/SpotBorrowWnd.h"
#include "ui/futures/FuturesDisplaySettingWnd.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesTransferWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/futures/UIEntrustDetailWnd.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/TradeTreeSelection.h"
#include "ui/spot/UITradePanel.h"

#include "FuturesUiFixture.h"
#include "ProgramMainFrameFactories.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

class QuitWithEveryTabTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        Application::setProcessEnder([](int) {});
    }
    // The account logged in first: what its login subscribed is not the windows'.
    std::shared_ptr<NData::Account> traderInMainWindow() {
        auto account = trader();
        before = listenerCounts();
        CMainFrameWnd::setFactories(programMainFrameFactories());
        main = CMainFrameWnd::getInstance();
        EXPECT_NE(main, nullptr);
        if (!main) return account;
        Platform::TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        EXPECT_TRUE(main->isReady());
        mainWindow = main->GetHWND();
        windowsFrame = frame();
        ::ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
        waitIdle();
        return account;
    }
    void TearDown() override {
        if (::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
        waitIdle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        // The main window took its frame with it: the other tests' windows want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        FuturesUiFixture::TearDown();
    }

    // How many callbacks each model the windows follow holds now (the main window's frame,
    // made with it, is checked on its own; the tickers, which the data layer's valuations
    // follow as accounts load, only by a change that reaches no window).
    static std::map<std::string, int> listenerCounts() {
        return {
            {"accounts", NData::AccountList::getInstance()->currentChanged.size()},
            {"settings", NData::PropertyManager::getInstance()->changeListeners.size()},
            {"account settings", NData::AccountSettingsManager::getInstance()->changed.size()},
            {"coins", NData::CoinList::getInstance()->replaced.size()},
            {"order kind", getOrderKindSelection()->listeners.size()},
            {"trade tree", getTradeTreeSelection()->listeners.size()},
            {"futures accounts", NData::FuturesAccountList::getInstance()->replaced.size()},
            {"positions", NData::Account2FuturesPositionList::getInstance()->replaced.size()},
            {"open trail orders", NData::Account2FuturesTrailOrderPendingList::getInstance()->replaced.size()},
            {"finished trail orders", NData::Account2FuturesTrailOrderHistoryList::getInstance()->replaced.size()},
        };
    }

    // Every node of both trees with every order kind of its tabs, as a trader clicks through
    // them; it ends on the finished futures trail orders (the open ones were shown before).
    void showEveryTab() {
        auto frame0 = frame();
        frame0->setCoinKey("com.BTC");
        frame0->tradeRequested.notify(*frame0);
        waitIdle();
        for (int node : {kTradeTreeSpotPending, kTradeTreeSpotHistory}) {
            getTradeTreeSelection()->announce(node);
            for (int kind = ORDER_KIND_LIMIT; kind <= ORDER_KIND_TRIGGER; ++kind) showKind(kind);
        }
        frame0->setCoinKey(kBtcWeekKey);
        frame0->tradeRequested.notify(*frame0);
        waitIdle();
        for (int node : {kTradeTreeFuturesHold, kTradeTreeFuturesPending, kTradeTreeFuturesHistory}) {
            getTradeTreeSelection()->announce(node);
            for (int kind : {ORDER_KIND_FUTURES_NORMAL, ORDER_KIND_FUTURES_TRAIL}) showKind(kind);
        }
    }
    void showKind(int kind) {
        getOrderKindSelection()->selectKind(kind);
        // The lists load on a short delay once shown.
        Platform::TestLoop::advance(100);
        waitIdle();
    }

    // Popups over the main window, as their buttons open them (without the modal loops, which
    // would hold the test): the account bar's balance and borrow information, borrowing and
    // the loans, the futures transfer, the display settings, an order's deals.
    void openPopups(const std::shared_ptr<NData::Account>& account) {
        ASSERT_NE(SpotBalanceInfoWnd::popup(mainWindow, POINT{300, 600}), nullptr);
        ASSERT_NE(BorrowInfoWnd::popup(mainWindow, POINT{400, 600}), nullptr);
        ASSERT_NE(SpotBorrowWnd::create(mainWindow), nullptr);
        ASSERT_NE(BorrowManageWnd::create(mainWindow), nullptr);
        auto* transfer = new FuturesTransferWnd("frame0");
        ASSERT_NE(transfer->Create(mainWindow, L"FuturesTransferWnd",
                                   WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0,
                                   380, 380),
                  nullptr);
        ASSERT_NE((new FuturesDisplaySettingWnd("frame0"))->popupAt(mainWindow, 600, 30), nullptr);
        API::FuturesOrderQuery query;
        query.site = "com";
        query.orderId = "1";
        query.contractId = kBtcWeek;
        auto* detail = new UIEntrustDetailWnd("frame0", query, account, L"\u0E3F");
        detailWindow = detail->Create(mainWindow, L"UIEntrustDetailWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, 0, 0, 0, 0);
        ASSERT_NE(detailWindow, nullptr);
        waitIdle();
    }

    // What must hold of the windows' last moments: the trail lists were shown when their
    // window went, and the models they followed notify without reaching them.
    void expectNothingLeftInTheModels() {
        EXPECT_EQ(listenerCounts(), before);
        NData::Frame& f = *windowsFrame;
        EXPECT_EQ(f.coinChanged.size(), 0);
        EXPECT_EQ(f.orderBookClicked.size(), 0);
        EXPECT_EQ(f.tradeRequested.size(), 0);
        EXPECT_EQ(f.popupOpened.size() + f.popupClosed.size() + f.layoutRequested.size(), 0);
        f.setCoinKey("com.LTC");
        f.tradeRequested.notify(f);
        f.popupClosed.notify(f);
        NData::PropertyManager::getInstance()->setInt64("showCurrencyType", 1);
        setTicker(kBtcWeekKey, 401, 420, 380);
        getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);
        getTradeTreeSelection()->announce(kTradeTreeFuturesHold);
        NData::AccountManager::getInstance()->clearCurrentAccount();
        waitIdle();
    }

    std::map<std::string, int> before;
    std::shared_ptr<NData::Frame> windowsFrame;
    CMainFrameWnd* main = nullptr;
    HWND mainWindow = nullptr;
    HWND detailWindow = nullptr;
};

TEST_F(QuitWithEveryTabTest, TheWindowDestroyedWithEveryTabShownLeavesNothingBehind) {
    auto account = traderInMainWindow();
    ASSERT_NE(main, nullptr);
    showEveryTab();
    ASSERT_NE(Platform::Headless::findWindow(L"UIFuturesOrderTrailHistoryList"), nullptr);
    EXPECT_TRUE(::IsWindowVisible(Platform::Headless::findWindow(L"UIFuturesOrderTrailHistoryList")));
    openPopups(account);
    // The quit after Ctrl+C: the loop has ended, the windows still open go.
    ::DestroyWindow(mainWindow);
    waitIdle();
    EXPECT_FALSE(::IsWindow(mainWindow));
    EXPECT_TRUE(Platform::topLevelWindows().empty());
    expectNothingLeftInTheModels();
}

TEST_F(QuitWithEveryTabTest, LoggingOutWithEveryTabShownHidesThePanesAndClosesTheOrdersDeals) {
    auto account = traderInMainWindow();
    ASSERT_NE(main, nullptr);
    showEveryTab();
    getTradeTreeSelection()->announce(kTradeTreeFuturesPending);
    showKind(ORDER_KIND_FUTURES_TRAIL);
    openPopups(account);
    NData::AccountManager::getInstance()->logout(account->getName());
    waitIdle();
    EXPECT_FALSE(::IsWindowVisible(main->getTradePanel()));
    EXPECT_FALSE(::IsWindowVisible(main->getFuturesTradeWindow()));
    EXPECT_FALSE(::IsWindow(detailWindow)) << "an account's deals go with its login";
    ::DestroyWindow(mainWindow);
    waitIdle();
    expectNothingLeftInTheModels();
}

}  // namespace
