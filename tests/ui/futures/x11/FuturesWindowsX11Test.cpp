// The futures windows in the main window on the x11 back end, against the loopback exchange:
// with a futures contract in the frame and an account that holds positions, the main window
// shows the futures order window (its open buttons in their colours; the trail form in the
// account's cross margin at its final height) and, under the market board, the position list
// with the account's long and short rows; with only a "cn" account current, the trade panel
// and the order window say that a "com" account is needed. The order window on its own keeps
// a quick typist's keys and, with no window manager and under openbox, the field that had the
// keyboard through Alt+Tab away and back. Screenshots are kept in the test's home
// (futures-trade-x11.png, futures-trade-trail-x11.png, futures-positions-x11.png,
// futures-cn-account-x11.png, futures-trade-cn-account-x11.png,
// futures-trade-overlapped-tab-x11.png, futures-trade-[openbox-]after-alt-tab-x11.png).
#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesRecordDecoders.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "model/CoinList.h"
#include "model/CookieStore.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/FuturesAccountList.h"
#include "model/FuturesCoinSymbol.h"
#include "model/PriceAlertManager.h"
#include "model/Ticker.h"
#include "model/TickerList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushServices.h"
#include "spot/SpotAccountManager.h"
#include "store/PropertyManager.h"
#include "tasks/PushWiring.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesWiring.h"
#include "tasks/FuturesPositionRequestTask.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/UserInfoFuturesRequestTask.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"
#include "tests/support/UnderWindowManager.h"
#include "tests/support/X11Fixture.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/UIFuturesTradeEdit.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/OrderKindSelection.h"
#include "ui/spot/SiteAccountNotice.h"
#include "ui/spot/TradeTreeSelection.h"
#include "ui/spot/UITradePanel.h"

using namespace Velmor;
using namespace Velmor::Platform;
using Velmor::Testing::countNear;

namespace {

// This week's BTC contract at the exchange's held moment: an order on it is taken.
const char* const kBtcWeek = Velmor::Testing::HeldContracts::kBtcThisWeek;  // com.BTC1218

class FuturesWindowsX11 : public Velmor::Testing::X11Test {
protected:
    bool save(HWND h, const std::string& name) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        cairo_surface_t* shot = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        const bool saved = PngCodec::save(shot, home_ + "/" + name);
        cairo_surface_destroy(shot);
        return saved;
    }
    // Pixels of a colour in a window's part (window coordinates), as the screen shows them.
    int pixels(HWND h, const RECT& part, uint32_t rgb) {
        RECT rc;
        ::GetWindowRect(h, &rc);
        cairo_surface_t* s = screenshot(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        const int n = countNear(s, part, rgb, 60);
        cairo_surface_destroy(s);
        return n;
    }
    // The futures and spot models with their loads, as the start-up makes them, on the
    // loopback exchange; they go before the fixture's own teardown.
    void wireModels() {
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        API::HttpsExchange::setSettings(Testing::simSettings());
        Testing::resetSim();
        held.emplace();
        API::updateTradingRecordDecoders(&TASK::FuturesWiring::putDecoders);
        futures.emplace().attachManagers();
        dataLayer.emplace().attachSpotAccounts();
        API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
        futuresOrders.emplace().attachManagers();
        NData::FuturesAccountList::getInstance();
        NData::FuturesAccountManager::getInstance();
        NData::FuturesPositionManager::getInstance();
        NData::FuturesOrderPendingManager::getInstance();
        NData::FuturesOrderHistoryManager::getInstance();
        dataLayer->attachAccountServices();
    }
    void TearDown() override {
        if (trader) NData::AccountManager::getInstance()->logout(trader->getName());
        futuresOrders.reset();
        dataLayer.reset();
        futures.reset();
        held.reset();
        Velmor::Testing::X11Test::TearDown();
    }
    // This week's BTC contract in the coin list, its last price 400 within limits of 380 and
    // 420.
    static void listTheWeekContractAt400() {
        NData::FuturesCoinSymbol contracts;
        NData::FuturesCoinSymbolItem item;
        ASSERT_TRUE(item.assign(kBtcWeek, "this_week"));
        contracts.add(item);
        NData::CoinList::getInstance()->updateBtcFuturesContracts(contracts);
        NData::TickerList& tickers = *NData::TickerList::getInstance();
        std::shared_ptr<NData::Ticker> t = tickers.get("com.BTC1218");
        t->last = 400;
        t->limitHigh = 420;
        t->limitLow = 380;
        tickers.set(tickers.indexOf(t), t);
    }
    // A "com" account logged in with the loopback exchange's session of user 100001.
    static std::shared_ptr<NData::Account> logInComAccount(const std::string& name) {
        auto cookies = std::make_shared<API::CookieStore>();
        cookies->addCookieLine(Testing::sessionCookieLine("100001"));
        cookies->addCookieLine("localhost\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t100001");
        NData::AccountManager::getInstance()->login("com", name, false, cookies);
        return NData::AccountList::getInstance()->get(NData::makeAccountKey("com", name));
    }
    static void position(int side, int amount, double price) {
        Testing::SimEnvironment::sim().control(
            "futures/position", std::string("{\"userId\":\"100001\",\"contractId\":\"") + kBtcWeek +
                                    "\",\"symbol\":0,\"side\":" + std::to_string(side) + ",\"amount\":" +
                                    std::to_string(amount) + ",\"price\":" + std::to_string(price) + ",\"leverRate\":10}");
    }

    // The futures order window on its own at (200, 100), on this week's contract at 400 in the
    // normal order kind, for a "com" account with futures trading open, its loads done.
    void openOrderWindow(const std::string& user) {
        wireModels();
        NData::FrameManager& frames = *NData::FrameManager::getInstance();
        frames.addFrame("frame0", nullptr);
        ASSERT_NO_FATAL_FAILURE(listTheWeekContractAt400());
        frames.getFrame("frame0")->setCoinKey("com.BTC1218");
        getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);

        trader = logInComAccount(user);
        NData::AccountSettingsManager& settings = *NData::AccountSettingsManager::getInstance();
        settings.setFuturesEnabled(trader->getName(), true);
        settings.setSettingFlags(trader->getName(), (1 << 6) | (1 << 20));
        NData::AccountManager::getInstance()->setCurrentAccount(trader);
        ASSERT_TRUE(pumpUntil(tasksDone, 20000));

        window = FuturesTradeWnd::create(nullptr, "frame0");
        ASSERT_NE(window, nullptr);
        window->showWindowAt(200, 100);
        orderWindow = window->GetHWND();
        ASSERT_TRUE(pumpUntil([&] { return ::IsWindowVisible(orderWindow) && viewable(x11WindowOf(orderWindow)); },
                              20000));
        ASSERT_TRUE(pumpUntil(tasksDone, 20000));
    }
    // The window closed and its requests ended before the account and the frame go.
    void closeOrderWindow() {
        ::DestroyWindow(orderWindow);
        ASSERT_TRUE(pumpUntil([&] { return !::IsWindow(orderWindow); }));
        ASSERT_TRUE(pumpUntil(tasksDone, 20000));
        NData::AccountManager::getInstance()->logout(trader->getName());
        trader.reset();
        NData::FrameManager::getInstance()->removeFrame("frame0");
    }
    // A control of the order window's shown edit pane (both panes have an "amount").
    CControlUI* field(const wchar_t* name) {
        return window->GetPaintManager()->FindSubControlByName(window->getCurrentPane(), name);
    }
    // A click in the middle of a control of the order window, through the X server.
    void click(CControlUI* control) {
        ASSERT_NE(control, nullptr);
        const RECT& r = control->GetPos();
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(orderWindow, &at);
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    }
    static bool tasksDone() { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }

    // The field that had the keyboard when the window lost it has it again after Alt+Tab to
    // another program and back (the window manager's own, or one done as a manager does it,
    // Alt held a moment before Tab): the caret is back in it, a figure goes on in it, Tab goes
    // on to the amount and Shift+Tab back to the price. Alt's own press took the keyboard off
    // the field, so the figure went nowhere and Tab started from the form's first field, the
    // price, whose text the next figure replaced.
    void theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(bool windowManager, const char* picture) {
        otherProgramWindow();
        ASSERT_NO_FATAL_FAILURE(openOrderWindow(windowManager ? "x11-futures-alt-tab-wm" : "x11-futures-alt-tab"));
        CControlUI* price = field(L"price");
        CControlUI* amount = field(L"amount");
        ASSERT_TRUE(price && amount);
        const auto fill = [&] {
            click(price);
            ASSERT_TRUE(xdotool({"key", "ctrl+a", "type", "400"}));
            click(amount);
            ASSERT_TRUE(xdotool({"key", "ctrl+a", "type", "2"}));
            ASSERT_TRUE(pumpUntil([&] { return price->GetText() == L"400" && amount->GetText() == L"2"; }));
        };
        const struct {
            CControlUI* from;
            std::vector<std::string> keys;
            const wchar_t* price;
            const wchar_t* amount;
        } cases[] = {
            {price, {"key", "3"}, L"4003", L"2"},
            {price, {"key", "Tab", "key", "3"}, L"400", L"3"},
            {amount, {"key", "3"}, L"400", L"23"},
            {amount, {"key", "shift+Tab", "key", "3"}, L"3", L"2"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.from == price ? "price" : "amount") + " then " + c.keys[1]);
            ASSERT_NO_FATAL_FAILURE(fill());
            click(c.from);
            ASSERT_TRUE(xdotool({"key", "End"}));
            ASSERT_TRUE(altTabAwayAndBack(x11WindowOf(orderWindow), windowManager));
            EXPECT_TRUE(pumpUntil([&] {
                return ::GetFocus() == orderWindow && window->GetPaintManager()->GetFocus() == c.from;
            })) << "the caret is back in the field";
            ASSERT_TRUE(xdotool(c.keys));
            EXPECT_TRUE(pumpUntil([&] { return price->GetText() == c.price && amount->GetText() == c.amount; }))
                << Util::wideToAnsi(price->GetText().c_str()) << " / " << Util::wideToAnsi(amount->GetText().c_str());
        }
        EXPECT_TRUE(save(orderWindow, picture));
        closeOrderWindow();
    }

    // The exchange's market held at a moment its contract above is listed, while the models are
    // wired to it.
    std::optional<Testing::HeldMarket> held;
    std::optional<TASK::FuturesWiring> futures;
    std::optional<TASK::DataLayerWiring> dataLayer;
    std::optional<TASK::FuturesOrderWiring> futuresOrders;
    std::shared_ptr<NData::Account> trader;
    FuturesTradeWnd* window = nullptr;
    HWND orderWindow = nullptr;
};

class FuturesWindowsX11UnderWindowManager : public Testing::UnderWindowManager<FuturesWindowsX11> {};

TEST_F(FuturesWindowsX11, TheMainWindowShowsTheFuturesOrderWindowAndThePositions) {
    Application::setProcessEnder([](int) {});
    // The futures and spot models with their loads and pushes, as the start-up makes them.
    wireModels();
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

    ASSERT_NO_FATAL_FAILURE(listTheWeekContractAt400());
    position(1, 3, 380);
    position(2, 2, 420);

    // The main window as the program wires it: the trade panel with its futures panes and
    // the futures order window.
    MainFrameFactories factories;
    factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
        return FuturesWindows::createTradePanel(frameName);
    };
    factories.futuresTradeWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new FuturesTradeWnd(frameName);
    };
    CMainFrameWnd::setFactories(factories);
    CMainFrameWnd* frame = CMainFrameWnd::getInstance();
    ASSERT_NE(frame, nullptr);
    TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(frame->isReady());
    const HWND h = frame->GetHWND();
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)); }));
    NData::FrameManager::getInstance()->getFrame("frame0")->setCoinKey("com.BTC1218");

    // An account of the "com" site becomes current: the order window of the contract shows.
    auto* accounts = NData::AccountManager::getInstance();
    auto account = logInComAccount("x11-futures");
    accounts->setCurrentAccount(account);
    auto frameModel = NData::FrameManager::getInstance()->getFrame("frame0");
    frameModel->tradeRequested.notify(*frameModel);
    const HWND trade = frame->getFuturesTradeWindow();
    ASSERT_TRUE(pumpUntil([&] { return trade && ::IsWindowVisible(trade) && viewable(x11WindowOf(trade)); }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }, 20000));
    RECT tr;
    ::GetWindowRect(trade, &tr);
    const RECT buttons{0, 0, tr.right - tr.left, tr.bottom - tr.top};
    EXPECT_TRUE(pumpUntil([&] {
        return pixels(trade, buttons, 0x03A103) > 400 && pixels(trade, buttons, 0xF04832) > 400;
    })) << "the open buttons are drawn in their colours";
    EXPECT_TRUE(save(trade, "futures-trade-x11.png"));

    // The trail form in cross margin: the account's mode from the start, and the window keeps
    // the height it took when the account's figures come again (the close buttons show, the
    // lever options do not).
    const auto tasksDone = [] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); };
    const auto height = [trade] {
        RECT rc;
        ::GetWindowRect(trade, &rc);
        return rc.bottom - rc.top;
    };
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_TRAIL);
    EXPECT_EQ(Dui::findControl(trade, L"account_mode")->GetText(), L"全仓, 10倍杠杆");
    EXPECT_EQ(height(), FuturesTradeWnd::kTrailBaseHeight - FuturesTradeWnd::kRowHeight);
    NData::FuturesAccountManager::getInstance()->requestFuturesAccount(account);
    ASSERT_TRUE(pumpUntil(tasksDone, 20000));
    EXPECT_EQ(Dui::findControl(trade, L"account_mode")->GetText(), L"全仓, 10倍杠杆");
    EXPECT_FALSE(Dui::findControl(trade, L"lever_layout")->IsVisible());
    EXPECT_EQ(height(), FuturesTradeWnd::kTrailBaseHeight - FuturesTradeWnd::kRowHeight);
    EXPECT_TRUE(pumpUntil([&] { return pixels(trade, buttons, 0x03A103) > 400; }));
    EXPECT_TRUE(save(trade, "futures-trade-trail-x11.png"));
    getOrderKindSelection()->selectKind(ORDER_KIND_FUTURES_NORMAL);

    // The positions under the market board: the futures tree's "hold" node.
    getTradeTreeSelection()->announce(kTradeTreeFuturesHold);
    const auto positionsShown = [] {
        const HWND list = Headless::findWindow(L"VelmorUIFuturesHoldPositionList");
        auto* control = list ? dynamic_cast<CListUI*>(Dui::findControl(list, L"vqlistorder")) : nullptr;
        if (!control || !::IsWindowVisible(list)) return 0;
        int n = 0;
        for (int i = 0; i + 1 < control->GetCount(); ++i) n += control->GetItemAt(i)->IsVisible();
        return n;
    };
    EXPECT_TRUE(pumpUntil([&] { return positionsShown() == 2; }, 20000));
    const HWND panel = frame->getTradePanel();
    RECT frameRect, panelRect;
    ::GetWindowRect(h, &frameRect);
    ::GetWindowRect(panel, &panelRect);
    const RECT rows{panelRect.left - frameRect.left, panelRect.top - frameRect.top,
                    panelRect.right - frameRect.left, panelRect.bottom - frameRect.top};
    // A long row's label in green, a short row's in red; each row's close buttons in the
    // colour of the side they close to.
    EXPECT_TRUE(pumpUntil([&] {
        return pixels(h, rows, 0x068814) > 10 && pixels(h, rows, 0xFF0000) > 10 && pixels(h, rows, 0xF04832) > 200 &&
               pixels(h, rows, 0x03A103) > 200;
    })) << "the positions are drawn";
    EXPECT_TRUE(save(h, "futures-positions-x11.png"));

    // Only a "cn" account current, on the contract: the trade panel says which account is
    // needed where its views stood, and so does the order window, with its buttons off.
    auto cnCookies = std::make_shared<API::CookieStore>();
    cnCookies->addCookieLine(Testing::sessionCookieLine("100001"));
    accounts->login("cn", "x11-cn", false, cnCookies);
    auto cn = NData::AccountList::getInstance()->get(NData::makeAccountKey("cn", "x11-cn"));
    accounts->setCurrentAccount(cn);
    frameModel->setCoinKey("com.BTC1218");
    frameModel->tradeRequested.notify(*frameModel);
    ASSERT_TRUE(pumpUntil([&] { return ::IsWindowVisible(trade) && viewable(x11WindowOf(trade)); }, 20000));
    ASSERT_TRUE(pumpUntil(tasksDone, 20000));
    EXPECT_EQ(Dui::findControl(trade, L"alert")->GetText(), kContractNeedsComAccountText);
    EXPECT_FALSE(Dui::findControl(trade, L"open_long")->IsEnabled());
    CControlUI* notice = Dui::findControl(panel, L"site_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(notice->GetText(), kContractNeedsComAccountText);
    ::GetWindowRect(panel, &panelRect);
    const RECT panelPart{panelRect.left - frameRect.left, panelRect.top - frameRect.top + UITradePanel::kAccountBarHeight,
                         panelRect.right - frameRect.left, panelRect.bottom - frameRect.top};
    EXPECT_TRUE(pumpUntil([&] { return pixels(h, panelPart, 0x444444) > 100; })) << "the notice is drawn";
    EXPECT_TRUE(save(h, "futures-cn-account-x11.png"));
    EXPECT_TRUE(save(trade, "futures-trade-cn-account-x11.png"));
    accounts->logout(cn->getName());

    accounts->logout(account->getName());
    ::DestroyWindow(h);
    ASSERT_TRUE(pumpUntil([&] { return !::IsWindow(h); }));
    SIO::stopPushConnections();
}

// The futures order window on its own, typed into as a quick typist does: the price, then
// Tab with the amount's first digit going down before Tab comes up, then the rest of the
// amount. The order the exchange gets has the amount typed, 12 (the "1" was lost and 2 went
// out).
TEST_F(FuturesWindowsX11, AKeyPressedBeforeTabIsReleasedGoesIntoTheNextField) {
    ASSERT_NO_FATAL_FAILURE(openOrderWindow("x11-futures-typist"));
    CControlUI* price = field(L"price");
    click(price);
    ASSERT_TRUE(xdotool({"key", "4", "key", "0", "key", "0"}));
    ASSERT_TRUE(pumpUntil([&] { return price->GetText() == L"400"; }));
    ASSERT_TRUE(xdotool({"keydown", "Tab", "keydown", "1", "keyup", "Tab", "keyup", "1", "key", "2"}));
    EXPECT_TRUE(pumpUntil([&] { return field(L"amount")->GetText() == L"12"; }))
        << Util::wideToAnsi(field(L"amount")->GetText().c_str());
    EXPECT_EQ(price->GetText(), L"400");
    EXPECT_TRUE(save(orderWindow, "futures-trade-overlapped-tab-x11.png"));

    click(Dui::findControl(orderWindow, L"open_long"));
    ASSERT_TRUE(pumpUntil([&] { return Dui::findControl(orderWindow, L"alert")->GetText() == L"下单成功"; }, 20000))
        << Util::wideToAnsi(Dui::findControl(orderWindow, L"alert")->GetText().c_str());
    std::string body;
    for (const auto& r : Testing::receivedRequests())
        if (r.path == "future/api/trade.do") body = r.body;
    EXPECT_NE(body.find("&price=400%2E00&"), std::string::npos) << body;
    EXPECT_NE(body.find("&amount=12&"), std::string::npos) << body;

    closeOrderWindow();
}

TEST_F(FuturesWindowsX11, TheFieldWithTheKeyboardHasItAfterAltTabAwayAndBack) {
    theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(false, "futures-trade-after-alt-tab-x11.png");
}

TEST_F(FuturesWindowsX11UnderWindowManager, TheFieldWithTheKeyboardHasItAfterAltTabAwayAndBack) {
    theFieldWithTheKeyboardHasItAfterAltTabAwayAndBack(true, "futures-trade-openbox-after-alt-tab-x11.png");
}

}  // namespace
