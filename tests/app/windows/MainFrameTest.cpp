// The main frame on the headless back end and virtual time: its six stages 10 ms apart,
// the layout of the market and the trade panel, the order window that fits the frame's
// coin, the alarm's sound and flashing, the title bar, F12 and the login window, and its
// price-alert window.
#include <algorithm>
#include <cstdlib>

#include "ShellFixture.h"
#include "tests/support/ChildChecks.h"
#include "app/ActivityWnd.h"
#include "app/Application.h"
#include "app/CMainFrameWnd.h"
#include "app/OrderWindowPlacement.h"
#include "app/PriceAlertWnd.h"
#include "app/VersionInfoWnd.h"
#include "app/login/CLoginWnd.h"
#include "core/StringUtil.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/Frame.h"
#include "model/FrameManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawPriceAlertList.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/dui/UITestSupport.h"
#include "platform/system/Sound.h"
#include "platform/system/system.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "rest/transport/RestLinkNotice.h"
#include "rest/transport/TransportExceptions.h"
#include "store/PropertyManager.h"
#include "store/RawPriceAlert.h"
#include "store/SaveRetry.h"
#include "store/StorePaths.h"
#include "tests/support/HeldLock.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

// A pane given to the frame: its window is an empty layout; creation style and life are
// recorded.
class FakePane : public OWindowImplBase, public MainFrameTradePanel {
public:
    explicit FakePane(std::wstring className,
                      std::wstring skin = L"<Window><Container bkcolor=\"#FF336699\"/></Window>")
        : className(std::move(className)), skin(std::move(skin)) {}
    CWindowWnd* tradePanelWindow() override { return this; }
    int getRememberedHeight() const override { return remembered; }
    void setRememberedHeight(int height) override { remembered = height; }
    int remembered = CMainFrameWnd::kDefaultTradePanelHeight;

protected:
    LPCTSTR GetWindowClassName() const override { return className.c_str(); }
    CDuiString GetSkinFile() override { return skin.c_str(); }

private:
    std::wstring className;
    std::wstring skin;
};

struct Opened {
    std::string frameName;
    int x = 0, y = 0;
    int count = 0;
};

class MainFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MainFrameFactories f;
        f.tradePanel = [this](const std::string& name) {
            tradePanel = new FakePane(L"VelmorFakeTradePanel");
            panelFrame = name;
            return tradePanel;
        };
        f.spotOrderWindow = [](const std::string&) { return new FakePane(L"VelmorFakeSpotOrderWnd"); };
        f.futuresTradeWindow = [](const std::string&) { return new FakePane(L"VelmorFakeFuturesTradeWnd"); };
        f.coinSelector = [this](HWND, const std::string& name, int x, int y) {
            selector.frameName = name;
            selector.x = x;
            selector.y = y;
            ++selector.count;
        };
        CMainFrameWnd::setFactories(f);
        factories = f;
    }
    // The market stage as the chart shows it: a strip of period buttons along its top, the
    // drawing below, a strip of layout buttons along its bottom.
    void useChartStage() {
        factories.marketPanel = [](const std::string&) { return new FakePane(L"VelmorFakeChartStage", kChartStage); };
        CMainFrameWnd::setFactories(factories);
    }
    static constexpr const wchar_t* kChartStage =
        L"<Window><VerticalLayout>"
        L"<HorizontalLayout height=\"20\"><Button name=\"period_1\" width=\"60\"/><Button name=\"period_2\" width=\"60\"/>"
        L"<Option name=\"period_3\" width=\"60\"/><Button name=\"indicators\" width=\"60\"/></HorizontalLayout>"
        L"<Container bkcolor=\"#FF000000\"/>"
        L"<HorizontalLayout height=\"25\"><Button name=\"layout_1\" width=\"40\"/><Button name=\"layout_2\" width=\"40\"/>"
        L"</HorizontalLayout></VerticalLayout></Window>";
    // Whether the window lies whole in the work area of its monitor and over none of the
    // frame's controls: its title band, the stage's buttons, the trade panel.
    static std::string coversNothing(CMainFrameWnd* f, HWND window) {
        const RECT w = rectOf(window);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
        const RECT& work = info.rcWork;
        if (w.left < work.left || w.top < work.top || w.right > work.right || w.bottom > work.bottom)
            return "not whole in the work area";
        const RECT frame = rectOf(f->GetHWND());
        std::vector<std::pair<std::string, RECT>> controls{
            {"the title band", RECT{frame.left, frame.top, frame.right, frame.top + 26}},
            {"the trade panel", rectOf(f->getTradePanel())}};
        for (const wchar_t* name : {L"period_1", L"period_2", L"period_3", L"indicators", L"layout_1", L"layout_2"}) {
            CControlUI* c = Dui::findControl(f->getMarketStage(), name);
            if (!c) return "no stage control";
            const RECT& pos = c->GetPos();
            POINT corners[2] = {{pos.left, pos.top}, {pos.right, pos.bottom}};
            ::ClientToScreen(f->getMarketStage(), &corners[0]);
            ::ClientToScreen(f->getMarketStage(), &corners[1]);
            controls.push_back({std::string(name, name + std::wcslen(name)),
                                RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y}});
        }
        for (const auto& c : controls) {
            const RECT& r = c.second;
            if (std::max(w.left, r.left) < std::min(w.right, r.right) && std::max(w.top, r.top) < std::min(w.bottom, r.bottom))
                return "over " + c.first;
        }
        return "";
    }
    void TearDown() override {
        CMainFrameWnd::setFactories(MainFrameFactories());
        ShellTest::TearDown();
        EXPECT_EQ(CMainFrameWnd::peekInstance(), nullptr);
        EXPECT_EQ(Application::getInstance()->getMainFrame(), nullptr);
    }

    // The frame made and built, then shown maximised as the splash shows it.
    CMainFrameWnd* readyFrame() {
        CMainFrameWnd* f = CMainFrameWnd::getInstance();
        TestLoop::advance(CMainFrameWnd::kStageCount * CMainFrameWnd::kStageDelayMs);
        EXPECT_TRUE(f->isReady());
        ::ShowWindow(f->GetHWND(), SW_SHOWMAXIMIZED);
        idle();
        return f;
    }
    static RECT rectOf(HWND h) {
        RECT rc{};
        ::GetWindowRect(h, &rc);
        return rc;
    }
    static CControlUI* control(CMainFrameWnd* f, const wchar_t* name) { return Dui::findControl(f->GetHWND(), name); }
    static bool visible(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }
    static bool urgent(HWND h) {
        WindowInfo info;
        return getWindowInfo(h, &info) && info.urgent;
    }
    // Runs the action; each login window that opens meanwhile (modal over the frame) is
    // counted and closed from inside its own loop. Answers how many opened.
    static int loginWindowsOpenedBy(const std::function<void()>& action, HWND frame) {
        int opened = 0;
        HWND seen = nullptr;
        bool frameDisabled = true;
        TestLoop::setIdleHandler([&] {
            CLoginWnd* login = CLoginWnd::current();
            if (!login || !::IsWindow(login->GetHWND())) return false;
            if (login->GetHWND() != seen) {
                seen = login->GetHWND();
                ++opened;
                frameDisabled = frameDisabled && !::IsWindowEnabled(frame);
                ::PostMessageW(seen, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        });
        action();
        idle();
        TestLoop::setIdleHandler(nullptr);
        EXPECT_TRUE(frameDisabled) << "the login window is modal over the frame";
        EXPECT_FALSE(CLoginWnd::isOpen());
        return opened;
    }

    FakePane* tradePanel = nullptr;
    std::string panelFrame;
    Opened selector;
    MainFrameFactories factories;
};

TEST_F(MainFrameTest, TheFrameBuildsItselfInSixStagesTenMillisecondsApart) {
    CMainFrameWnd* f = CMainFrameWnd::getInstance();
    ASSERT_NE(f, nullptr);
    HWND h = f->GetHWND();
    EXPECT_FALSE(::IsWindowVisible(h)) << "made hidden";
    EXPECT_EQ(Application::getInstance()->getMainFrame(), f);
    // Made at 800x600, then brought up to the width below which its bars lose controls.
    RECT rc = rectOf(h);
    EXPECT_EQ(rc.right - rc.left, 1243);
    EXPECT_EQ(rc.bottom - rc.top, 600);
    WindowInfo info;
    ASSERT_TRUE(getWindowInfo(h, &info));
    EXPECT_EQ(info.title, L"Velmor");
    EXPECT_NE(NData::FrameManager::getInstance()->getFrame("frame0")->getWindow(), nullptr);

    // Each stage exactly 10 ms after the one before: one window more, none before its time.
    struct Step {
        const char* what;
        std::function<bool()> made;
    };
    const Step steps[] = {
        {"market stage", [&] { return ::IsWindow(f->getMarketStage()); }},
        {"trade panel", [&] { return ::IsWindow(f->getTradePanel()); }},
        {"spot order window", [&] { return ::IsWindow(f->getSpotOrderWindow()); }},
        {"futures trade window", [&] { return ::IsWindow(f->getFuturesTradeWindow()); }},
        {"price-alert window", [&] { return f->getPriceAlertWnd() != nullptr; }},
        {"ready", [&] { return f->isReady(); }},
    };
    setMessageLogging(true);
    clearMessageLog();
    for (const Step& s : steps) {
        TestLoop::advance(CMainFrameWnd::kStageDelayMs - 1);
        EXPECT_FALSE(s.made()) << s.what << " before its 10 ms";
        TestLoop::advance(1);
        EXPECT_TRUE(s.made()) << s.what << " at its 10 ms";
    }
    EXPECT_EQ(f->getStageTimes().size(), 6u);
    EXPECT_EQ(panelFrame, "frame0");
    // The order windows are made hidden, never shown for a moment (a window system would
    // map them, and a window manager keep them on the screen).
    for (const LoggedMessage& m : messageLog())
        if (m.message == WM_SHOWWINDOW && m.wParam)
            EXPECT_TRUE(m.className != L"VelmorFakeSpotOrderWnd" && m.className != L"VelmorFakeFuturesTradeWnd")
                << "shown at start-up: " << std::string(m.className.begin(), m.className.end());
    setMessageLogging(false);

    // Children hidden until ready; popups owned by the frame, hidden, the order windows on top.
    ASSERT_TRUE(getWindowInfo(f->getTradePanel(), &info));
    EXPECT_EQ(info.parent, h);
    EXPECT_EQ(info.title, L"UITradePanel");
    ASSERT_TRUE(getWindowInfo(f->getSpotOrderWindow(), &info));
    EXPECT_EQ(info.owner, h);
    EXPECT_TRUE(info.topmost);
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(info.title, L"SpotOrderTradeWnd");
    ASSERT_TRUE(getWindowInfo(f->getPriceAlertWnd()->GetHWND(), &info));
    EXPECT_EQ(info.owner, h);
    EXPECT_FALSE(info.visible);
    ASSERT_TRUE(getWindowInfo(f->getMarketStage(), &info));
    EXPECT_EQ(info.parent, h);
    EXPECT_EQ(info.className, L"VelmorUIMarketBoardWnd") << "the market board holds the market stage";
    EXPECT_TRUE(info.visible) << "shown by the last stage";

    // The splash asks again once it is ready: then the frame is shown.
    EXPECT_EQ(CMainFrameWnd::getInstance(), f);
    EXPECT_TRUE(::IsWindowVisible(h));
}

TEST_F(MainFrameTest, WithoutAnAccountTheMarketFillsTheWindowAndTheTradePanelHides) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    RECT client;
    ::GetClientRect(h, &client);
    RECT market = rectOf(f->getMarketStage());
    const RECT frameRect = rectOf(h);
    // Maximised: below the 26-pixel title band, the full width and the rest of the height.
    EXPECT_EQ(market.left - frameRect.left, 0);
    EXPECT_EQ(market.top - frameRect.top, 26);
    EXPECT_EQ(market.right - market.left, client.right);
    EXPECT_EQ(market.bottom - market.top, client.bottom - 26);
    EXPECT_FALSE(visible(f->getTradePanel()));
    EXPECT_TRUE(control(f, L"restorebtn")->IsVisible());
    EXPECT_FALSE(control(f, L"maxbtn")->IsVisible());
    EXPECT_EQ(control(f, L"loginbtn")->GetText(), L"登录/交易");

    // Restored: a 4-pixel edge left, right and below.
    ::ShowWindow(h, SW_RESTORE);
    idle();
    ::GetClientRect(h, &client);
    market = rectOf(f->getMarketStage());
    const RECT restored = rectOf(h);
    EXPECT_EQ(market.left - restored.left, 4);
    EXPECT_EQ(market.right - market.left, client.right - 8);
    EXPECT_EQ(market.bottom - market.top, client.bottom - 30);
    EXPECT_FALSE(control(f, L"restorebtn")->IsVisible());
    EXPECT_TRUE(control(f, L"maxbtn")->IsVisible());
}

TEST_F(MainFrameTest, ACurrentAccountBringsTheTradePanelBelowTheMarketAndTheFittingOrderWindow) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    auto alice = logIn("cn", "alice");
    makeCurrent(alice);
    RECT client;
    ::GetClientRect(h, &client);
    const RECT frameRect = rectOf(h);
    const RECT panel = rectOf(f->getTradePanel());
    const RECT market = rectOf(f->getMarketStage());
    EXPECT_TRUE(visible(f->getTradePanel()));
    EXPECT_EQ(panel.bottom - panel.top, 200);
    EXPECT_EQ(panel.bottom, frameRect.top + client.bottom);
    EXPECT_EQ(market.bottom, panel.top) << "the market ends where the trade panel begins";
    EXPECT_EQ(tradePanel->remembered, 200);
    EXPECT_EQ(control(f, L"loginbtn")->GetText(), L"交易");
    // A spot coin: the spot order window (where it opens: the tests below).
    EXPECT_TRUE(visible(f->getSpotOrderWindow()));
    EXPECT_FALSE(visible(f->getFuturesTradeWindow()));

    // No account current while one is still logged in: the market fills the window, the
    // order windows hide, the button still says trade.
    NData::AccountManager::getInstance()->clearCurrentAccount();
    idle();
    EXPECT_FALSE(visible(f->getTradePanel()));
    EXPECT_FALSE(visible(f->getSpotOrderWindow()));
    EXPECT_EQ(rectOf(f->getMarketStage()).bottom, frameRect.top + client.bottom);
    EXPECT_EQ(control(f, L"loginbtn")->GetText(), L"交易");

    // The last account logged out: login or trade.
    makeCurrent(alice);
    NData::AccountManager::getInstance()->logout(alice->getName());
    idle();
    EXPECT_FALSE(visible(f->getTradePanel()));
    EXPECT_EQ(control(f, L"loginbtn")->GetText(), L"登录/交易");
}

TEST_F(MainFrameTest, TheTradePanelKeepsItsHeightWithinBoundsAndInAWindowTooLowForIt) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    makeCurrent(logIn("cn", "alice"));
    struct Case {
        int panelHeight;   // the panel's own height before the layout
        int remembered;    // what it remembers (-1: asks for the default)
        int expected;
    };
    const Case cases[] = {{300, 300, 300}, {20, 20, 50}, {5000, 5000, -2}, {120, -1, 200}};
    RECT client;
    ::GetClientRect(h, &client);
    const int area = client.bottom - 26;
    for (const Case& c : cases) {
        const RECT panel = rectOf(f->getTradePanel());
        ::MoveWindow(f->getTradePanel(), 0, 0, panel.right - panel.left, c.panelHeight, FALSE);
        tradePanel->remembered = c.remembered;
        NData::FrameManager::getInstance()->getFrame("frame0")->layoutRequested.notify(
            *NData::FrameManager::getInstance()->getFrame("frame0"));
        idle();
        const RECT after = rectOf(f->getTradePanel());
        const int expected = c.expected == -2 ? area : c.expected;
        EXPECT_EQ(after.bottom - after.top, expected) << c.panelHeight << "/" << c.remembered;
        EXPECT_EQ(tradePanel->remembered, expected);
    }
    // A window too low for the panel (maximised on a low screen): it keeps its present height.
    const int kept = rectOf(f->getTradePanel()).bottom - rectOf(f->getTradePanel()).top;
    const std::vector<MonitorSpec> screens = monitors();
    setMonitors({{RECT{0, 0, 1024, 200}, RECT{0, 0, 1024, 180}}});
    ::ShowWindow(h, SW_RESTORE);
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    idle();
    EXPECT_EQ(rectOf(h).bottom - rectOf(h).top, 180);
    EXPECT_EQ(rectOf(f->getTradePanel()).bottom - rectOf(f->getTradePanel()).top, kept) << "not cut to the 154 left";
    EXPECT_EQ(rectOf(f->getMarketStage()).bottom - rectOf(f->getMarketStage()).top, 0);
    setMonitors(screens);
}

TEST_F(MainFrameTest, TheOrderWindowFollowsTheFramesCoinAndHidesUnderAPopup) {
    CMainFrameWnd* f = readyFrame();
    makeCurrent(logIn("com", "bob"));
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    // A contract of the frame's site becomes the frame's coin: the futures window shows.
    auto contract = std::make_shared<NData::Coin>(NData::COIN_FUTURES, "com.BTC0999");
    contract->longName = L"BTC 当周";
    NData::CoinList::getInstance()->add(contract);
    frame0->setCoinKey("com.BTC0999");
    frame0->tradeRequested.notify(*frame0);
    idle();
    EXPECT_TRUE(visible(f->getFuturesTradeWindow()));
    EXPECT_FALSE(visible(f->getSpotOrderWindow()));
    EXPECT_TRUE(control(f, L"FuturesDisplayChangebtn")->IsVisible());
    EXPECT_EQ(control(f, L"klineSource")->GetText(), L"BTC 当周");

    // A popup over the frame hides it; its closing brings it back.
    frame0->popupOpened.notify(*frame0);
    EXPECT_FALSE(visible(f->getFuturesTradeWindow()));
    frame0->popupClosed.notify(*frame0);
    idle();
    EXPECT_TRUE(visible(f->getFuturesTradeWindow()));

    // Back on a spot coin: the spot order window instead.
    frame0->setCoinKey("com.BTC");
    frame0->tradeRequested.notify(*frame0);
    idle();
    EXPECT_TRUE(visible(f->getSpotOrderWindow()));
    EXPECT_FALSE(visible(f->getFuturesTradeWindow()));
    EXPECT_FALSE(control(f, L"FuturesDisplayChangebtn")->IsVisible());
    NData::CoinList::getInstance()->remove(contract);
    idle();

    // Nothing was shown when the popup opened: nothing comes back.
    ::ShowWindow(f->getSpotOrderWindow(), SW_HIDE);
    frame0->popupOpened.notify(*frame0);
    frame0->popupClosed.notify(*frame0);
    idle();
    EXPECT_FALSE(visible(f->getSpotOrderWindow()));
}

// An order window opens over none of the frame's controls, whole in the work area: at the
// left of the chart, under its period buttons, not where it was made (over the title band
// and the period buttons, where no window manager would let the trader move it away).
TEST_F(MainFrameTest, AnOrderWindowOpensOverNoneOfTheFramesControls) {
    useChartStage();
    CMainFrameWnd* f = readyFrame();
    makeCurrent(logIn("cn", "alice"));
    HWND spot = f->getSpotOrderWindow();
    ASSERT_TRUE(visible(spot));
    EXPECT_EQ(coversNothing(f, spot), "");
    const RECT stage = rectOf(f->getMarketStage());
    EXPECT_EQ(rectOf(spot).left, stage.left);
    EXPECT_EQ(rectOf(spot).top, stage.top + 20);
    // The futures window, opened first for a contract, the same way.
    auto contract = std::make_shared<NData::Coin>(NData::COIN_FUTURES, "cn.BTC0999");
    NData::CoinList::getInstance()->add(contract);
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    frame0->setCoinKey("cn.BTC0999");
    frame0->tradeRequested.notify(*frame0);
    idle();
    ASSERT_TRUE(visible(f->getFuturesTradeWindow()));
    EXPECT_EQ(coversNothing(f, f->getFuturesTradeWindow()), "");
    frame0->setCoinKey("cn.BTC");
    NData::CoinList::getInstance()->remove(contract);
    idle();
}

// Where it cannot avoid every control, it covers as little of them as it can.
TEST_F(MainFrameTest, OrderWindowPlacesCoverNoControlWhereTheyCanAndTheLeastWhereTheyCannot) {
    const RECT work{0, 0, 1000, 600};
    struct Case {
        const char* what;
        SIZE size;
        std::vector<RECT> taken;
        POINT expected;
    };
    const Case cases[] = {
        {"nothing taken: the work area's corner", SIZE{300, 200}, {}, POINT{0, 0}},
        {"a band and a strip: under both, at the left", SIZE{300, 200},
         {RECT{0, 0, 1000, 26}, RECT{0, 26, 450, 46}}, POINT{0, 46}},
        {"the left column taken: right of it", SIZE{300, 200}, {RECT{0, 0, 200, 600}}, POINT{200, 0}},
        {"larger than the work area: its corner", SIZE{1200, 200}, {RECT{0, 0, 1000, 26}}, POINT{0, 0}},
        {"no free place: the least covered (a corner of a button, not the band)", SIZE{950, 500},
         {RECT{0, 0, 1000, 26}, RECT{0, 500, 100, 600}}, POINT{0, 26}},
    };
    for (const Case& c : cases) {
        const POINT at = OrderWindowPlacement::placeFor(c.size, work, c.taken);
        EXPECT_EQ((std::vector<long>{at.x, at.y}), (std::vector<long>{c.expected.x, c.expected.y})) << c.what;
    }
}

TEST_F(MainFrameTest, AnOrderWindowTheUserPlacedStaysWhereItIsAndOneOffTheScreenComesBack) {
    useChartStage();
    CMainFrameWnd* f = readyFrame();
    makeCurrent(logIn("cn", "alice"));
    HWND spot = f->getSpotOrderWindow();
    ASSERT_TRUE(visible(spot));
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    const RECT placed = rectOf(spot);
    ::MoveWindow(spot, 300, 400, placed.right - placed.left, placed.bottom - placed.top, TRUE);
    frame0->tradeRequested.notify(*frame0);
    idle();
    EXPECT_EQ(rectOf(spot).left, 300);
    EXPECT_EQ(rectOf(spot).top, 400);
    // Hidden and partly off the screen: shown again where it first opened.
    ::ShowWindow(spot, SW_HIDE);
    ::MoveWindow(spot, 1800, 400, placed.right - placed.left, placed.bottom - placed.top, TRUE);
    frame0->tradeRequested.notify(*frame0);
    idle();
    EXPECT_TRUE(visible(spot));
    EXPECT_EQ(rectOf(spot).left, placed.left);
    EXPECT_EQ(rectOf(spot).top, placed.top);
    EXPECT_EQ(coversNothing(f, spot), "");
}

// Where the trader put it counts on the screen it is on: against the work area's edge, or on a
// second screen, shown or hidden and shown again, it stays there.
TEST_F(MainFrameTest, AnOrderWindowAgainstAnEdgeOrOnASecondScreenStaysThere) {
    struct KeptScreen {
        const std::vector<MonitorSpec> monitors = Platform::monitors();
        ~KeptScreen() { setMonitors(monitors); }
    } kept;
    const MonitorSpec first = Platform::monitors().front();
    const int width = first.monitor.right - first.monitor.left;
    setMonitors({first, {RECT{first.monitor.right, 0, first.monitor.right + width, 1080},
                         RECT{first.monitor.right, 0, first.monitor.right + width, 1040}}});
    useChartStage();
    CMainFrameWnd* f = readyFrame();
    makeCurrent(logIn("cn", "alice"));
    HWND spot = f->getSpotOrderWindow();
    ASSERT_TRUE(visible(spot));
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    const RECT placed = rectOf(spot);
    const int w = placed.right - placed.left, h = placed.bottom - placed.top;
    const struct {
        const char* where;
        POINT at;
    } cases[] = {
        {"left edge", {first.work.left, 400}},
        {"bottom edge", {300, first.work.bottom - h}},
        {"second screen", {first.monitor.right + 200, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ::MoveWindow(spot, c.at.x, c.at.y, w, h, TRUE);
        frame0->tradeRequested.notify(*frame0);
        idle();
        EXPECT_EQ(rectOf(spot).left, c.at.x) << "shown";
        EXPECT_EQ(rectOf(spot).top, c.at.y) << "shown";
        ::ShowWindow(spot, SW_HIDE);
        frame0->tradeRequested.notify(*frame0);
        idle();
        EXPECT_TRUE(visible(spot));
        EXPECT_EQ(rectOf(spot).left, c.at.x) << "shown again";
        EXPECT_EQ(rectOf(spot).top, c.at.y) << "shown again";
    }
}

TEST_F(MainFrameTest, TheLoginButtonWithoutACurrentAccountPicksALoggedInOneOrOpensTheLogin) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 1)
        << "nobody logged in: the login window";

    // A logged-in account of the site of the chart's coin becomes current; one of the other
    // site would move the chart to its own BTC (it did).
    auto bob = logIn("com", "bob");
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    frame0->setCoinKey("com.BTC");
    idle();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 0);
    ASSERT_GE(NData::AccountList::getInstance()->getCurrentIndex(), 0);
    EXPECT_EQ(NData::AccountList::getInstance()->getCurrent(), bob) << "the logged-in account becomes current";
    EXPECT_EQ(frame0->getCoinKey(), "com.BTC");
    EXPECT_TRUE(visible(f->getSpotOrderWindow()));
}

// Esc on the chart clears the current account and shows the board; a double click on a row
// brings the chart back without the trade panel. 交易 then brings back the account the trader
// had chosen, not the first one logged in, as long as it is still logged in and of the coin's
// site.
TEST_F(MainFrameTest, BackFromTheBoardTheTradeButtonBringsBackTheAccountThatWasCurrent) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    auto* manager = NData::AccountManager::getInstance();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    auto first = logIn("cn", "alice");
    auto chosen = logIn("com", "bob");
    ASSERT_EQ(accounts->get(0), first) << "the chosen account must not be the list's first";
    makeCurrent(chosen);
    auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
    ASSERT_EQ(frame0->getCoinKey(), "com.BTC");
    const auto current = [&] {
        return accounts->getCurrentIndex() < 0 ? std::string() : accounts->getCurrent()->getName();
    };
    const auto escToTheBoardAndBack = [&] {
        // What Esc on the chart does, then the board's double click on the com BTC row.
        manager->clearCurrentAccount();
        frame0->setCoinKey("");
        idle();
        frame0->setCoinKey("com.BTC");
        idle();
        EXPECT_FALSE(visible(f->getTradePanel()));
        EXPECT_EQ(control(f, L"loginbtn")->GetText(), L"交易");
    };

    escToTheBoardAndBack();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 0);
    EXPECT_EQ(current(), chosen->getName());
    EXPECT_EQ(frame0->getCoinKey(), "com.BTC") << "the chart stays on the coin the trader came back to";
    EXPECT_TRUE(visible(f->getTradePanel()));
    EXPECT_TRUE(visible(f->getSpotOrderWindow()));

    // The same after the trade panel was closed (its close clears the selection too).
    manager->clearCurrentAccount();
    idle();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 0);
    EXPECT_EQ(current(), chosen->getName());

    // Once that account is logged out, no account logged in can trade the "com" coin: the
    // login window, and the chart stays on the coin (the "cn" account took over and the chart
    // moved to 中国站 BTC). On a coin of its site, the first logged-in account takes over.
    escToTheBoardAndBack();
    manager->logout(chosen->getName());
    idle();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 1);
    EXPECT_EQ(current(), "");
    EXPECT_EQ(frame0->getCoinKey(), "com.BTC");
    frame0->setCoinKey("cn.BTC");
    idle();
    EXPECT_EQ(loginWindowsOpenedBy([&] { clickControl(h, control(f, L"loginbtn")); }, h), 0);
    EXPECT_EQ(current(), first->getName());
    EXPECT_EQ(frame0->getCoinKey(), "cn.BTC");
}

TEST_F(MainFrameTest, F12OpensTheLoginWindowOnlyWithoutAnAccountAndOnlyOne) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    const auto f12 = [&] {
        ::SetFocus(h);
        key(VK_F12, true);
        key(VK_F12, false);
    };
    EXPECT_EQ(loginWindowsOpenedBy(f12, h), 1);

    // While a login window exists, F12 makes no second one.
    CLoginWnd* login = CLoginWnd::open(h);
    ASSERT_NE(login, nullptr);
    idle();
    f12();
    EXPECT_EQ(CLoginWnd::current(), login);
    ::DestroyWindow(login->GetHWND());
    idle();

    makeCurrent(logIn("cn", "alice"));
    EXPECT_EQ(loginWindowsOpenedBy(f12, h), 0) << "with a current account";
}

TEST_F(MainFrameTest, ATriggeredAlertSoundsAndFlashesUntilItIsStopped) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    auto alert = std::make_shared<NData::RawPriceAlert>();
    alert->id = 71;
    alert->symbol = "cn.BTC";
    alert->price = 5000;
    alert->below = 0;
    NData::RawPriceAlertList::getInstance()->add(alert);
    pushLast("cn.BTC", 4999);
    EXPECT_TRUE(soundLog().empty()) << "not above the threshold yet";
    EXPECT_FALSE(urgent(h));

    pushLast("cn.BTC", 5001);
    ASSERT_FALSE(soundLog().empty());
    const SoundRecord played = soundLog().back();
    EXPECT_EQ(played.path.substr(played.path.size() - 6), "/1.wav");
    EXPECT_EQ(played.flags, static_cast<unsigned>(SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(urgent(h)) << "the window flashes";

    // Acknowledged: the sound stops and the flashing ends.
    auto stopped = std::make_shared<NData::RawPriceAlert>(*alert);
    stopped->status = NData::RawPriceAlert::kStopped;
    NData::RawPriceAlertList::getInstance()->set(0, stopped);
    idle();
    EXPECT_TRUE(soundLog().back().path.empty()) << "a stop";
    EXPECT_FALSE(urgent(h));
}

TEST_F(MainFrameTest, AnAlarmThatWentOffBeforeTheFrameWasReadyStartsWhenItIs) {
    auto alert = std::make_shared<NData::RawPriceAlert>();
    alert->id = 72;
    alert->symbol = "com.LTC";
    alert->price = 10;
    alert->below = 1;
    alert->sound = true;
    alert->flash = true;
    NData::RawPriceAlertList::getInstance()->add(alert);
    pushLast("com.LTC", 9);
    ASSERT_TRUE(NData::PriceAlertManager::getInstance()->soundOn);
    clearSoundLog();
    CMainFrameWnd* f = CMainFrameWnd::getInstance();
    TestLoop::advance(5 * CMainFrameWnd::kStageDelayMs);
    EXPECT_TRUE(soundLog().empty());
    EXPECT_FALSE(urgent(f->GetHWND()));
    TestLoop::advance(CMainFrameWnd::kStageDelayMs);
    ASSERT_TRUE(f->isReady());
    ASSERT_FALSE(soundLog().empty());
    EXPECT_NE(soundLog().back().flags & SND_LOOP, 0u);
    EXPECT_TRUE(urgent(f->GetHWND()));
}

TEST_F(MainFrameTest, TheTitleBarButtonsMinimiseMaximiseRestoreAndOpenTheirWindows) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    clickControl(h, control(f, L"restorebtn"));
    EXPECT_FALSE(::IsZoomed(h));
    clickControl(h, control(f, L"maxbtn"));
    EXPECT_TRUE(::IsZoomed(h));
    clickControl(h, control(f, L"minbtn"));
    EXPECT_TRUE(::IsIconic(h));
    ::ShowWindow(h, SW_SHOWMAXIMIZED);
    idle();

    clickControl(h, control(f, L"logo_btn"));
    ASSERT_NE(VersionInfoWnd::current(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(VersionInfoWnd::current()->GetHWND()));
    ::ShowWindow(VersionInfoWnd::current()->GetHWND(), SW_HIDE);
    idle();

    // The coin button opens the coin selector at the button, 3 pixels under the frame's top.
    CControlUI* coin = control(f, L"klineSource");
    ASSERT_TRUE(coin->IsVisible());
    EXPECT_EQ(coin->GetText(), L"中国站现货 BTC");
    moveTo(centerOf(h, coin));
    EXPECT_EQ(selector.count, 1);
    EXPECT_EQ(selector.frameName, "frame0");
    EXPECT_EQ(selector.x, rectOf(h).left + coin->GetPos().left);
    EXPECT_EQ(selector.y, rectOf(h).top + 3);
    // No chart window in this build: no button for one.
    EXPECT_FALSE(control(f, L"new_window")->IsVisible());
}

TEST_F(MainFrameTest, ThePriceAlertWindowOpensUnderItsButtonAndIsMadeAgainWhenDestroyed) {
    CMainFrameWnd* f = readyFrame();
    HWND h = f->GetHWND();
    CControlUI* button = control(f, L"pricealert");
    clickControl(h, button);
    PriceAlertWnd* alerts = f->getPriceAlertWnd();
    ASSERT_NE(alerts, nullptr);
    EXPECT_TRUE(::IsWindowVisible(alerts->GetHWND()));
    EXPECT_EQ(rectOf(alerts->GetHWND()).right, rectOf(h).left + button->GetPos().right);
    EXPECT_EQ(rectOf(alerts->GetHWND()).top, rectOf(h).top + 25);

    ::DestroyWindow(alerts->GetHWND());
    idle();
    EXPECT_EQ(f->getPriceAlertWnd(), nullptr);
    clickControl(h, button);
    ASSERT_NE(f->getPriceAlertWnd(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(f->getPriceAlertWnd()->GetHWND()));
}

TEST_F(MainFrameTest, TheActivityButtonShowsTheBannerOnlyWhenTheSiteOffersOne) {
    CMainFrameWnd* f = readyFrame();
    EXPECT_FALSE(control(f, L"activity_layout")->IsVisible());
    auto* settings = NData::PropertyManager::getInstance();
    settings->setString("activity_url", "https://localhost/activity");
    settings->setString("activity_image", "/nonexistent/activity.jpg");
    idle();
    EXPECT_TRUE(control(f, L"activity_layout")->IsVisible()) << "the stored picture announced the banner";
    ASSERT_NE(ActivityWnd::current(), nullptr);
    // An account made current asks for the order window, which closes the banner.
    makeCurrent(logIn("cn", "alice"));
    EXPECT_EQ(ActivityWnd::current(), nullptr);
}

// Requests that all fail for one reason (a CA bundle that cannot be used) leave every window
// waiting: the title band says why, as long as it holds.
TEST_F(MainFrameTest, TheTitleBandSaysWhyNoRequestGoesThrough) {
    Velmor::API::RestLinkNotice& rest = Velmor::API::RestLinkNotice::instance();
    rest.noteOutcome(OS::Object());  // a reply that was read: no trouble before the frame
    CMainFrameWnd* f = readyFrame();
    CControlUI* band = control(f, L"link_notice");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetText(), L"");
    for (int i = 0; i < 3; ++i) rest.noteOutcome(Velmor::API::CaBundleException());
    idle();
    EXPECT_EQ(band->GetText(), rest.text());
    EXPECT_NE(band->GetText().find(L"root.pem"), std::wstring::npos);
    rest.noteOutcome(OS::Object());
    idle();
    EXPECT_EQ(band->GetText(), L"");
}

// A change a data file has not taken yet (another program holds it) must not pass for saved:
// while it waits the title band names the file, what it holds and how many changes wait, and
// the line goes once the file has taken them.
TEST_F(MainFrameTest, TheTitleBandSaysWhichDataFileHasNotTakenAChangeYet) {
    CMainFrameWnd* f = readyFrame();
    CControlUI* band = control(f, L"link_notice");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetText(), L"");
    const std::string file = DB::storeFilePath(NData::RawPriceAlert::fileName());
    Testing::HeldLock other(file, Testing::LockKind::Immediate);
    other.releaseAfter(1000);
    auto alert = std::make_shared<NData::RawPriceAlert>();
    alert->id = 71;
    alert->symbol = "cn.BTC";
    alert->price = 123456;
    NData::RawPriceAlertList::getInstance()->add(alert);
    idle();
    EXPECT_EQ(band->GetText(), L"myPA.db（价格预警）正被其他程序使用，1 项更改尚未保存，文件空闲后自动保存");
    const char* home = std::getenv("VELMOR_HOME");
    EXPECT_TRUE(Platform::Headless::renderToPng(f->GetHWND(), std::string(home ? home : "/tmp") + "/title-band-unsaved.png"));
    Platform::TestLoop::advance(999);
    EXPECT_NE(band->GetText(), L"") << "said while the file is held";
    Platform::TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
    EXPECT_FALSE(other.held());
    EXPECT_EQ(band->GetText(), L"") << "and gone once the file has the alert";
}

TEST_F(MainFrameTest, FrameZeroGoesWithTheFrameAndNoPointerToItIsLeft) {
    CMainFrameWnd* f = readyFrame();
    VersionInfoWnd::open(f->GetHWND());
    idle();
    ASSERT_NE(VersionInfoWnd::current(), nullptr);
    ::DestroyWindow(f->GetHWND());
    idle();
    EXPECT_EQ(CMainFrameWnd::peekInstance(), nullptr);
    EXPECT_EQ(Application::getInstance()->getMainFrame(), nullptr);
    EXPECT_EQ(VersionInfoWnd::current(), nullptr) << "owned windows go with the frame";
    EXPECT_FALSE(NData::FrameManager::getInstance()->frames.containsKey("frame0"));
}

// A popup over the frame, as the transfer and borrow windows are: it hides the order windows
// when it opens and tells its frame when it goes, from its destructor.
class PopupOverFrame : public OWindowImplBase {
public:
    PopupOverFrame() {
        auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
        frame0->popupOpened.notify(*frame0);
    }

protected:
    ~PopupOverFrame() override {
        auto frame0 = NData::FrameManager::getInstance()->getFrame("frame0");
        frame0->popupClosed.notify(*frame0);
    }
    LPCTSTR GetWindowClassName() const override { return L"VelmorPopupOverFrame"; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF996633\"/></Window>"; }
};

TEST_F(MainFrameTest, APopupThatGoesWithTheFrameBringsNothingBackAndOpensNothing) {
    CMainFrameWnd* f = readyFrame();
    auto alice = logIn("cn", "alice");
    makeCurrent(alice);
    ASSERT_TRUE(visible(f->getSpotOrderWindow()));
    auto* popup = new PopupOverFrame;
    ASSERT_NE(popup->Create(f->GetHWND(), L"PopupOverFrame", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100), nullptr);
    EXPECT_FALSE(visible(f->getSpotOrderWindow()));
    // Logged out meanwhile: bringing the order window back would now open the login window.
    NData::AccountManager::getInstance()->logout(alice->getName());
    idle();
    clearMessageLog();
    setMessageLogging(true);
    ::DestroyWindow(f->GetHWND());
    idle();
    setMessageLogging(false);
    for (const LoggedMessage& m : messageLog())
        EXPECT_FALSE(m.message == WM_SHOWWINDOW && m.wParam) << "shown while the frame went: " << Util::wideToAnsi(m.className);
    clearMessageLog();
    EXPECT_FALSE(CLoginWnd::isOpen());
    EXPECT_TRUE(Platform::topLevelWindows().empty());
}

TEST_F(MainFrameTest, ClosingTheFrameQuits) {
    EXPECT_EXIT(
        {
            Velmor::Testing::ChildChecks c;
            int ended = 0;
            Application::setProcessEnder([&](int) { ++ended; });
            CMainFrameWnd* f = readyFrame();
            clickControl(f->GetHWND(), control(f, L"closebtn"));
            TestLoop::runUntilIdle();
            int code = -1;
            c.expect(TestLoop::takeQuit(&code) && code == 0, "the quit sequence ends the loop");
            c.expect(Application::getInstance()->getMainFrame() == nullptr, "the main frame pointer is cleared");
            c.expect(CMainFrameWnd::peekInstance() == nullptr, "the frame is gone");
            c.expect(ended == 0, "without the fallback");
            c.doneAbruptly();
        },
        ::testing::ExitedWithCode(0), "checks: all passed");
}

}  // namespace
