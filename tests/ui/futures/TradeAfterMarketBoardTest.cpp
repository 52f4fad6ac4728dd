// The main window as the program wires it, with the chart's market panel, and a "cn" and a
// "com" account logged in: back on the market board (Esc on the chart), a coin picked there
// with a double click and then 交易 opens the order window for that coin. The account that was
// current before Esc trades it when it is of the coin's site, else a logged-in account of that
// site; with none, the login window opens. The chart never moves to another coin, and the
// order that reaches the exchange is the one typed, in the coin's currency.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "app/ChartWindows.h"
#include "app/login/CLoginWnd.h"
#include "chart/CChartManager.h"
#include "chart/ChartWindowFactories.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIChartView.h"
#include "chart/ui/UIMarketBoard.h"
#include "chart/ui/UIMarketPanel.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "model/ExchangeList.h"
#include "model/PriceAlertManager.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UISpotOrderTrade.h"
#include "ui/spot/UISpotOrderTradeEdit.h"

#include "FuturesUiFixture.h"
#include "ProgramMainFrameFactories.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace FuturesUiTest;

namespace {

bool visible(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

template <class T>
T* windowObject(HWND h) {
    return h ? dynamic_cast<T*>(reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(h, GWLP_USERDATA))) : nullptr;
}

class TradeAfterMarketBoardTest : public FuturesUiFixture {
protected:
    void SetUp() override {
        FuturesUiFixture::SetUp();
        Application::setProcessEnder([](int) {});
        NData::PriceAlertManager::getInstance();
        NData::IndicatorMap::getInstance();
        NData::IndicatorManager::getInstance();
        Chart::TemplateConfigRegistry::getInstance()->getSlot(0)->savingHeld = true;
    }
    void TearDown() override {
        if (::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
        waitIdle();
        CMainFrameWnd::setFactories(MainFrameFactories());
        Chart::CChartManager::getInstance()->detachWindowFactories();
        Chart::CChartManager::destroyInstance();
        // The main window took its frame with it: the other tests' windows want one.
        NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        FuturesUiFixture::TearDown();
    }

    // A logged-in account of the site that trades spot without a trade password.
    std::shared_ptr<NData::Account> spotTrader(const std::string& site, const std::string& name) {
        auto account = login(site, name);
        NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 1);
        return account;
    }

    void openMainWindow() {
        MainFrameFactories factories = programMainFrameFactories();
        putChartWindows(factories, charts);
        Chart::CChartManager::getInstance()->attachWindowFactories(charts);
        CMainFrameWnd::setFactories(factories);
        main = CMainFrameWnd::getInstance();
        ASSERT_NE(main, nullptr);
        Platform::TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        ASSERT_TRUE(main->isReady());
        mainWindow = main->GetHWND();
        ::ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
        settle();
        market = windowObject<UIMarketPanel>(main->getMarketStage());
        ASSERT_NE(market, nullptr);
    }
    static void settle() {
        waitIdle();
        Platform::TestLoop::advance(100);
        waitIdle();
    }
    std::string current() const {
        NData::AccountList* accounts = NData::AccountList::getInstance();
        return accounts->getCurrentIndex() < 0 ? std::string() : accounts->getCurrent()->getName();
    }

    // Esc on the chart: the board comes back and no account is current.
    void escToTheBoard() {
        ::SetFocus(market->getChartPanel()->getChartView()->GetHWND());
        Platform::Headless::pressKey(VK_ESCAPE);
        // Through the loop that hands keys to the windows' filters first, as the program's does.
        Platform::TestLoop::runUntilIdle();
        settle();
        ASSERT_EQ(frame()->getCoinKey(), "");
        ASSERT_TRUE(visible(market->getMarketBoard()->GetHWND()));
        ASSERT_EQ(current(), "");
    }
    // A double click on the board's row of the coin: its chart shows.
    void pickOnTheBoard(const std::string& coinKey) {
        UIMarketBoard* board = market->getMarketBoard();
        CListUI* rows = board->getTickerList();
        board->GetPaintManager()->UpdateLayout();
        CControlUI* row = nullptr;
        for (int i = 0; i < rows->GetCount() && !row; ++i)
            if (rows->GetItemAt(i)->GetUserData() == std::wstring(coinKey.begin(), coinKey.end())) row = rows->GetItemAt(i);
        ASSERT_NE(row, nullptr) << coinKey << " has a row";
        const POINT at = centreOf(row);
        Platform::Headless::doubleClick(board->GetHWND(), at.x, at.y);
        Platform::TestLoop::runUntilIdle();
        settle();
        ASSERT_EQ(frame()->getCoinKey(), coinKey);
        ASSERT_TRUE(visible(market->getChartPanel()->GetHWND()));
    }
    // 交易 in the title band; each login window that opens meanwhile (modal over the main
    // window) is counted and closed from inside its own loop.
    int pressTrade() {
        int opened = 0;
        HWND seen = nullptr;
        Platform::TestLoop::setIdleHandler([&] {
            CLoginWnd* login = CLoginWnd::current();
            if (!login || !::IsWindow(login->GetHWND()) || login->GetHWND() == seen) return false;
            seen = login->GetHWND();
            ++opened;
            ::PostMessageW(seen, WM_CLOSE, 0, 0);
            return true;
        });
        CControlUI* button = Dui::findControl(mainWindow, L"loginbtn");
        EXPECT_EQ(std::wstring(button->GetText()), L"交易");
        click(mainWindow, button);
        settle();
        Platform::TestLoop::setIdleHandler(nullptr);
        return opened;
    }

    // The shown spot order window's controls (the shown entry panel's first).
    SpotOrderTradeWnd* orderWindow() const { return windowObject<SpotOrderTradeWnd>(main->getSpotOrderWindow()); }
    CControlUI* orderControl(const wchar_t* name) const {
        SpotOrderTradeWnd* w = orderWindow();
        UISpotOrderTrade* page = w ? w->getCurrentPage() : nullptr;
        if (!page) return nullptr;
        if (UISpotOrderTradeEdit* panel = page->getCurrentPanel())
            if (CControlUI* c = panel->FindSubControl(name)) return c;
        return page->FindSubControl(name);
    }
    std::wstring orderText(const wchar_t* name) const {
        CControlUI* c = orderControl(name);
        return c ? std::wstring(c->GetText()) : L"<none>";
    }
    // A limit buy typed into the order window and sent; the fields the exchange received.
    std::map<std::string, std::string> buy(const std::wstring& price, const std::wstring& amount) {
        const HWND h = main->getSpotOrderWindow();
        typeInto(h, dynamic_cast<CEditUI*>(orderControl(L"txt_price")), price);
        typeInto(h, dynamic_cast<CEditUI*>(orderControl(L"txt_amount")), amount);
        const size_t sent = received("api/trade_v2.do").size();
        click(h, orderControl(L"btn_trade"));
        if (!waitUntil([&] { return received("api/trade_v2.do").size() > sent; })) return {};
        waitUntil([&] { return orderText(L"lab_alert") == L"下单成功"; });
        EXPECT_EQ(received("api/trade_v2.do").size(), sent + 1) << "one order per click";
        return lastFields("api/trade_v2.do");
    }
    static std::wstring currencySign(const std::string& site) {
        return NData::ExchangeList::getInstance()->find(site)->getCurrencySign();
    }

    Chart::ChartWindowFactories charts;
    CMainFrameWnd* main = nullptr;
    HWND mainWindow = nullptr;
    UIMarketPanel* market = nullptr;
};

// The "com" account current, Esc, 中国站现货 BTC picked on the board, 交易: the "cn" account
// trades it in CNY and the chart stays on it (it made the "com" account current again and
// jumped to 国际站现货 BTC, a CNY price typed into a USD form). Then the reverse.
TEST_F(TradeAfterMarketBoardTest, TradeOpensTheOrderWindowForTheCoinPickedWithAnAccountOfItsSite) {
    auto com = spotTrader("com", "board-com");
    auto cn = spotTrader("cn", "board-cn");
    // As in the program, the window opens before an account is made current.
    NData::AccountManager::getInstance()->clearCurrentAccount();
    openMainWindow();
    NData::AccountManager::getInstance()->setCurrentAccount(com);
    settle();
    ASSERT_EQ(frame()->getCoinKey(), "com.BTC");

    const struct {
        const char* what;
        std::shared_ptr<NData::Account> account;  // the one that trades the coin picked
        std::string coin, site, symbol;
        std::wstring balanceLabel;
    } cases[] = {
        {"com current, 中国站 BTC picked", cn, "cn.BTC", "cn", "btc_cny", L"人民币余额"},
        {"cn current, 国际站 BTC picked", com, "com.BTC", "com", "btc_usd", L"美元余额"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        escToTheBoard();
        pickOnTheBoard(c.coin);
        EXPECT_EQ(pressTrade(), 0);
        EXPECT_EQ(current(), c.account->getName());
        EXPECT_EQ(frame()->getCoinKey(), c.coin) << "the chart stays on the coin picked";
        ASSERT_TRUE(visible(main->getSpotOrderWindow()));
        EXPECT_EQ(orderText(L"lab_free_name"), c.balanceLabel);
        EXPECT_EQ(orderText(L"price_unit"), currencySign(c.site));
        EXPECT_EQ(orderText(L"lab_alert"), L"") << "the account may trade the coin";
        EXPECT_TRUE(orderControl(L"btn_trade")->IsEnabled());
        // The window with the chart and the trade panel, and the order window over it.
        EXPECT_TRUE(Platform::Headless::renderToPng(mainWindow, Testing::testHome() + "/trade-after-board-" + c.site +
                                                                    ".png"));
        EXPECT_TRUE(Platform::Headless::renderToPng(main->getSpotOrderWindow(), Testing::testHome() +
                                                                                    "/trade-after-board-" + c.site +
                                                                                    "-order.png"));

        const auto sent = buy(L"100", L"0.01");
        EXPECT_EQ(sent.count("symbol") ? sent.at("symbol") : "", c.symbol);
        EXPECT_EQ(sent.count("type") ? sent.at("type") : "", "buy");
        EXPECT_EQ(sent.count("rate") ? sent.at("rate") : "", "100");
        EXPECT_EQ(sent.count("amount") ? sent.at("amount") : "", "0.01");
        EXPECT_EQ(frame()->getCoinKey(), c.coin);
    }
}

// A coin of the site of the account that was current before Esc: that account, not the first
// one of its site logged in. With no account of the coin's site logged in: the login window,
// and the chart keeps its coin with no account current.
TEST_F(TradeAfterMarketBoardTest, TheAccountBeforeEscWhenItFitsAndTheLoginWindowWhenNoneDoes) {
    auto first = spotTrader("com", "board-first");
    auto chosen = spotTrader("com", "board-chosen");
    auto cn = spotTrader("cn", "board-only-cn");
    ASSERT_LT(NData::AccountList::getInstance()->indexOf(first), NData::AccountList::getInstance()->indexOf(chosen));
    NData::AccountManager::getInstance()->clearCurrentAccount();
    openMainWindow();
    NData::AccountManager::getInstance()->setCurrentAccount(chosen);
    settle();
    ASSERT_EQ(frame()->getCoinKey(), "com.BTC");

    escToTheBoard();
    pickOnTheBoard("com.LTC");
    EXPECT_EQ(pressTrade(), 0);
    EXPECT_EQ(current(), chosen->getName()) << "the account chosen before Esc";
    EXPECT_EQ(frame()->getCoinKey(), "com.LTC");
    EXPECT_TRUE(visible(main->getSpotOrderWindow()));

    // Only the "cn" account is left: a "com" coin asks for a login.
    NData::AccountManager::getInstance()->logout(first->getName());
    NData::AccountManager::getInstance()->logout(chosen->getName());
    settle();
    ASSERT_EQ(current(), cn->getName());
    escToTheBoard();
    pickOnTheBoard("com.BTC");
    EXPECT_EQ(pressTrade(), 1) << "the login window";
    EXPECT_EQ(current(), "");
    EXPECT_EQ(frame()->getCoinKey(), "com.BTC");
    EXPECT_FALSE(visible(main->getSpotOrderWindow()));
    EXPECT_EQ(received("api/trade_v2.do").size(), 0u);
}

}  // namespace
