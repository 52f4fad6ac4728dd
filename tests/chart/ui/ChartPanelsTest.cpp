// The windows around a frame's charts on the headless back end: the chart panel (layout
// switching, the palette's slot, the side panes), the market panel (board or chart, Esc back
// to the board), detached chart windows (at most five, names reused, the coin selector, the
// futures display button, a delivered contract) and the coin selector.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/ChartToolWindows.h"
#include "chart/ui/CUIKlinePeriodWnd.h"
#include "chart/ui/FrameWnd.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIChartView.h"
#include "chart/ui/UICoinSelector.h"
#include "chart/ui/UIMarketBoard.h"
#include "chart/ui/UIMarketPanel.h"
#include "model/Account.h"
#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/ExchangeList.h"
#include "model/FrameManager.h"
#include "model/FuturesCoinSymbol.h"
#include "model/TickerList.h"
#include "platform/display/DisplayBackend.h"
#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/WindowHost.h"
#include "tests/support/ChartFixture.h"
#include "tests/support/TestHome.h"

using namespace Velmor;
using namespace Velmor::Platform;
using ChartTest::walk;

namespace {

// The program's buttons that report the pointer, as the shell's controls do.
class PointerButton : public CButtonUI {
public:
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_MOUSEENTER && GetManager()) GetManager()->SendNotify(this, DUI_MSGTYPE_MOUSEENTER);
        CButtonUI::DoEvent(event);
    }
};

bool sameClass(LPCTSTR a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b)) return false;
    return *a == *b;
}

// The main window a market panel is a child of.
class PanelHostWnd : public WindowImplBase {
public:
    HWND open(int w, int h) {
        HWND hwnd = Create(nullptr, L"Host", WS_POPUP | WS_VISIBLE, 0, 0, 0, w, h);
        TestLoop::runUntilIdle();
        return hwnd;
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorPanelHost"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF000000\"/></Window>"; }
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
};

// The drawing-tools palette in its slot: a plain child window.
class Palette : public WindowImplBase {
protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorTestPalette"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return L"<Window><Container bkcolor=\"#FF202020\"/></Window>"; }
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
};

// A window being typed in, as the order window is: topmost, with one edit. Esc reaching it
// closes it (the library's default).
class TypingWnd : public WindowImplBase {
public:
    HWND open() {
        HWND hwnd = Create(nullptr, L"Typing", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, 900, 650, 200, 40);
        TestLoop::runUntilIdle();
        return hwnd;
    }
    CControlUI* edit() { return m_PaintManager.FindControl(L"typed"); }

protected:
    LPCTSTR GetWindowClassName() const override { return L"VelmorTestTyping"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override {
        return L"<Window><VerticalLayout><Edit name=\"typed\" height=\"30\"/></VerticalLayout></Window>";
    }
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
};

// Keys as a keyboard gives them, each carrying its character.
void typeKeys(const std::wstring& text) {
    for (wchar_t c : text) {
        const UINT vk = c == L'.' ? VK_OEM_PERIOD : static_cast<UINT>(c);
        Input::key(vk, true, false, c);
        Input::key(vk, false);
    }
    TestLoop::runUntilIdle();
}

NData::FuturesCoinSymbol thisWeekContract() {
    NData::FuturesCoinSymbol list;
    NData::FuturesCoinSymbolItem item;
    item.assign("2014092603401", "this_week");
    list.add(item);
    return list;
}

class ChartPanelsTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        startDisplay(DisplayKind::Headless);
        CPaintManagerUI::SetResourceZip(L"skin.zip");
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath().c_str());
        windows.controls = [](LPCTSTR name) -> CControlUI* {
            return sameClass(name, L"ButtonEx") ? new PointerButton : nullptr;
        };
        NData::ExchangeList::getInstance();
        NData::TickerList::getInstance();
        Chart::TemplateConfigRegistry* r = Chart::TemplateConfigRegistry::getInstance();
        for (int s = 0; s < 6; ++s) {
            *r->getSlot(s) = Chart::TemplateSlot(r, s);
            r->getSlot(s)->savingHeld = true;
        }
        load("cn.BTC.15m", walk(200));
        load("cn.LTC.15m", walk(200));
    }
    void TearDown() override {
        for (HWND h : topLevelWindows())
            if (::IsWindow(h)) ::DestroyWindow(h);
        TestLoop::runUntilIdle();
        NData::FrameManager* frames = NData::FrameManager::getInstance();
        for (int i = 0; i < 6; ++i) frames->removeFrame("frame" + std::to_string(i));
        NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol());
        NData::CoinList::getInstance()->deliveryTimerStarter = nullptr;
        NData::AccountList* accounts = NData::AccountList::getInstance();
        accounts->setCurrentIndex(-1);
        while (accounts->size() > 0) accounts->removeAt(0);
        ChartFixture::TearDown();
        EXPECT_EQ(0, liveWindowCount());
    }
    std::shared_ptr<NData::Frame> frame0(const std::string& coin) {
        auto f = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        f->coinKey = coin;
        return f;
    }
    // A chart panel for frame0 as a child of a host window.
    UIChartPanel* openPanel(int w, int h) {
        host = new PanelHostWnd;
        host->open(w, h);
        auto* panel = new UIChartPanel("frame0");
        panel->Create(host->GetHWND(), L"UIChartPanel", 0x56000000, 0, 0, 0, w, h);
        TestLoop::runUntilIdle();
        return panel;
    }
    // A market panel for frame0 as a child of a host window, as the main frame holds it.
    UIMarketPanel* openMarketPanel() {
        host = new PanelHostWnd;
        host->open(1100, 600);
        auto* market = new UIMarketPanel("frame0");
        market->Create(host->GetHWND(), L"UIMarketPanel", 0x56000000, 0, 0, 0, 1100, 600);
        TestLoop::runUntilIdle();
        return market;
    }
    static RECT clientOf(HWND h) {
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(h, &r);
        return r;
    }
    static bool shown(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }
    HWND findTopLevel(const wchar_t* cls) {
        for (HWND h : topLevelWindows())
            if (className(h) == cls) return h;
        return nullptr;
    }
    static std::wstring className(HWND h) {
        wchar_t name[128] = {0};
        ::GetClassNameW(h, name, 128);
        return name;
    }

    PanelHostWnd* host = nullptr;
    Chart::CChartManager* charts() { return Chart::CChartManager::getInstance(); }
};

TEST_F(ChartPanelsTest, TheChartPanelSwitchesLayoutsAndSidePanes) {
    frame0("cn.BTC");
    UIChartPanel* panel = openPanel(1200, 700);
    Chart::CChartManager* m = charts();
    ASSERT_NE(nullptr, m->getArea("frame0.k0.main"));
    EXPECT_NE(nullptr, m->getArea("frame0.order.main"));
    EXPECT_NE(nullptr, m->getArea("frame0.trade.main"));
    EXPECT_TRUE(panel->getLayoutOption(0)->IsSelected());
    // The view covers the panel but for the 25-pixel strip.
    const RECT p = clientOf(panel->GetHWND()), v = clientOf(panel->getChartView()->GetHWND());
    EXPECT_EQ((std::vector<long>{p.left, p.top, p.right, p.bottom - 25}), (std::vector<long>{v.left, v.top, v.right, v.bottom}));
    // The current layout's option changes nothing; another one builds that layout once and
    // makes it the frame's active layout.
    const Chart::CChartArea* before = m->getArea("frame0.k0.main");
    panel->getLayoutOption(0)->Selected(false);
    panel->getLayoutOption(0)->Selected(true);
    EXPECT_EQ(before, m->getArea("frame0.k0.main"));
    panel->getLayoutOption(5)->Selected(true);
    EXPECT_NE(nullptr, m->getArea("frame0.k3.main"));
    EXPECT_FALSE(panel->getLayoutOption(0)->IsSelected());
    Chart::TemplateConfigRegistry* registry = Chart::TemplateConfigRegistry::getInstance();
    EXPECT_EQ(5, registry->getSlot(0)->activeLayout);
    EXPECT_EQ(0u, registry->serialize(0).find("TEMPLATE_CONFIG;4;5;"));
    EXPECT_EQ(5, panel->getChartView()->getLastLayoutType());
    // Hiding the depth chart rebuilds the layout without it, and back.
    auto* depth = static_cast<COptionUI*>(Dui::findControl(panel->GetHWND(), L"show_order_book"));
    depth->Selected(false);
    EXPECT_EQ(nullptr, m->getArea("frame0.order.main"));
    EXPECT_NE(nullptr, m->getArea("frame0.trade.main"));
    EXPECT_NE(nullptr, m->getArea("frame0.k3.main"));
    depth->Selected(true);
    EXPECT_NE(nullptr, m->getArea("frame0.order.main"));
    auto* trades = static_cast<COptionUI*>(Dui::findControl(panel->GetHWND(), L"show_trade_history"));
    trades->Selected(false);
    EXPECT_EQ(nullptr, m->getDataSource("frame0.trade"));
    EXPECT_EQ(0, NData::FrameManager::getInstance()->getFrame("frame0")->chartFlags[NData::Frame::kShowTradeHistory]);
}

TEST_F(ChartPanelsTest, ThePalettesSlotMovesTheViewWithoutRebuilding) {
    std::shared_ptr<NData::Frame> frame = frame0("cn.BTC");
    Palette* palette = nullptr;
    windows.toolsPanel = [&palette](const std::string&) { return palette = new Palette; };
    UIChartPanel* panel = openPanel(900, 600);
    ASSERT_NE(nullptr, palette);
    EXPECT_FALSE(shown(palette->GetHWND()));  // a new frame hides the palette
    const Chart::CChartArea* before = charts()->getArea("frame0.k0.main");
    auto* tools = static_cast<COptionUI*>(Dui::findControl(panel->GetHWND(), L"show_tools"));
    tools->Selected(true);
    TestLoop::runUntilIdle();
    EXPECT_TRUE(shown(palette->GetHWND()));
    const RECT p = clientOf(panel->GetHWND()), t = clientOf(palette->GetHWND()), v = clientOf(panel->getChartView()->GetHWND());
    EXPECT_EQ(35, t.right - t.left);
    EXPECT_EQ(p.bottom - 25, t.bottom);
    EXPECT_EQ(p.left + 35, v.left);
    EXPECT_EQ(before, charts()->getArea("frame0.k0.main"));
    // The palette hid itself (its close button): the next resize shows it again.
    ::ShowWindow(palette->GetHWND(), SW_HIDE);
    EXPECT_TRUE(tools->IsSelected());
    ::MoveWindow(panel->GetHWND(), 0, 0, 880, 600, TRUE);
    EXPECT_TRUE(shown(palette->GetHWND()));
    tools->Selected(false);
    EXPECT_FALSE(shown(palette->GetHWND()));
    EXPECT_EQ(p.left, clientOf(panel->getChartView()->GetHWND()).left);
    // A panel 25 pixels high or less leaves its children no height.
    ::MoveWindow(panel->GetHWND(), 0, 0, 880, 20, TRUE);
    const RECT flat = clientOf(panel->getChartView()->GetHWND());
    EXPECT_EQ(flat.top, flat.bottom);
}

TEST_F(ChartPanelsTest, TheMarketPanelShowsTheBoardUntilACoinIsChosenAndEscGoesBack) {
    std::shared_ptr<NData::Frame> frame = frame0("");
    UIMarketPanel* market = openMarketPanel();
    HWND board = market->getMarketBoard()->GetHWND();
    HWND panel = market->getChartPanel()->GetHWND();
    EXPECT_TRUE(shown(board));
    EXPECT_FALSE(shown(panel));
    EXPECT_EQ(nullptr, charts()->getArea("frame0.k0.main"));
    // A double click on the board's cn.LTC row shows its chart.
    CListUI* list = market->getMarketBoard()->getTickerList();
    const RECT row = list->GetItemAt(1)->GetPos();
    POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(board, &at);
    for (int i = 0; i < 2; ++i) {
        Input::mouseButton(Input::Left, true, at);
        Input::mouseButton(Input::Left, false, at);
    }
    TestLoop::runUntilIdle();
    EXPECT_EQ("cn.LTC", frame->getCoinKey());
    EXPECT_FALSE(shown(board));
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(panel, ::GetFocus());
    ASSERT_NE(nullptr, charts()->getDataSource("frame0.k0"));
    EXPECT_EQ("cn.LTC.15m", charts()->getDataSource("frame0.k0")->getFullName());
    const RECT both = clientOf(market->GetHWND());
    EXPECT_EQ(both.right - both.left, clientOf(panel).right - clientOf(panel).left);
    // Esc with the chart shown: the current account and the coin go, the board comes back.
    NData::AccountList* accounts = NData::AccountList::getInstance();
    accounts->add(std::make_shared<NData::Account>("trader", "cn"));
    accounts->setCurrentIndex(0);
    ::SetFocus(market->getChartPanel()->getChartView()->GetHWND());
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ("", frame->getCoinKey());
    EXPECT_EQ(-1, accounts->getCurrentIndex());
    EXPECT_TRUE(shown(board));
    EXPECT_FALSE(shown(panel));
    EXPECT_TRUE(::IsWindow(market->GetHWND()));
    // Esc on the board changes nothing.
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ("", frame->getCoinKey());
    EXPECT_TRUE(shown(board));
    // An account becoming current moves the main frame to its site's BTC: the chart shows.
    accounts->setCurrentIndex(0);
    TestLoop::runUntilIdle();
    EXPECT_EQ("cn.BTC", frame->getCoinKey());
    EXPECT_TRUE(shown(panel));
}

// The chart's popups (the indicator picker, the period popup) open as the pointer crosses the
// period bar and never take the keyboard: what the trader is typing into another window goes
// on there. Esc closes the popup first and goes no further (the window being typed in, the
// chart, its coin and the current account stay as they were); a click elsewhere and the
// pointer leaving close it too. With no popup left, Esc on the chart goes back to the board.
TEST_F(ChartPanelsTest, EscClosesTheChartsPopupBeforeItLeavesTheChart) {
    putChartToolWindows(windows);
    std::shared_ptr<NData::Frame> frame = frame0("cn.BTC");
    UIMarketPanel* market = openMarketPanel();
    NData::AccountList* accounts = NData::AccountList::getInstance();
    accounts->add(std::make_shared<NData::Account>("trader", "cn"));
    accounts->setCurrentIndex(0);
    TestLoop::runUntilIdle();
    CUIKlinePeriodWnd* bar = findPeriodBar("frame0.k0");
    ASSERT_NE(nullptr, bar);
    auto* typing = new TypingWnd;
    const HWND typingWindow = typing->open();
    CControlUI* edit = typing->edit();
    ASSERT_NE(nullptr, edit);
    auto pointAt = [](HWND window, CControlUI* c) {
        const RECT& r = c->GetPos();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(window, &p);
        return p;
    };
    const POINT inEdit = pointAt(typingWindow, edit);
    Input::mouseMove(inEdit);
    Input::mouseButton(Input::Left, true, inEdit);
    Input::mouseButton(Input::Left, false, inEdit);
    typeKeys(L"0.1");
    ASSERT_EQ(std::wstring(L"0.1"), std::wstring(edit->GetText()));
    auto hover = [&](const wchar_t* name) -> HWND {
        TestLoop::runUntilIdle();
        CControlUI* c = Dui::findControl(bar->GetHWND(), name);
        if (!c) return nullptr;
        Input::mouseMove(pointAt(bar->GetHWND(), c));
        TestLoop::runUntilIdle();
        CWindowWnd* popup = charts()->getChartWindow("frame0");
        return popup ? popup->GetHWND() : nullptr;
    };
    auto escape = [] {
        Input::key(VK_ESCAPE, true);
        Input::key(VK_ESCAPE, false);
        TestLoop::runUntilIdle();
    };
    struct Case {
        const wchar_t* opener;
        const wchar_t* digit;
        const wchar_t* typed;
    };
    for (const Case& c : {Case{L"techIndex", L"5", L"0.15"}, Case{L"period", L"2", L"0.152"}}) {
        const HWND popup = hover(c.opener);
        ASSERT_NE(nullptr, popup) << "no popup under the pointer";
        EXPECT_EQ(typingWindow, ::GetFocus()) << "the keyboard stays where the trader was typing";
        typeKeys(c.digit);
        EXPECT_EQ(std::wstring(c.typed), std::wstring(edit->GetText())) << "a key typed while the popup shows";
        escape();
        EXPECT_FALSE(::IsWindow(popup));
        EXPECT_TRUE(::IsWindow(typingWindow)) << "Esc went on to the window being typed in";
        EXPECT_EQ(typingWindow, ::GetFocus());
        EXPECT_EQ("cn.BTC", frame->getCoinKey()) << "the chart stays";
        EXPECT_EQ(0, accounts->getCurrentIndex()) << "the account stays current";
        EXPECT_TRUE(shown(market->getChartPanel()->GetHWND()));
    }
    // A click elsewhere (into the edit again) closes the picker.
    HWND picker = hover(L"techIndex");
    ASSERT_NE(nullptr, picker);
    Input::mouseMove(inEdit);
    Input::mouseButton(Input::Left, true, inEdit);
    Input::mouseButton(Input::Left, false, inEdit);
    TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(picker)) << "a click elsewhere";
    // The pointer leaving it closes it.
    picker = hover(L"techIndex");
    ASSERT_NE(nullptr, picker);
    RECT rc{};
    ::GetWindowRect(picker, &rc);
    Input::mouseMove(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    TestLoop::runUntilIdle();
    ASSERT_TRUE(::IsWindow(picker));
    Input::mouseMove(POINT{rc.right + 300, rc.bottom + 100});
    TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(picker)) << "the pointer left it";
    EXPECT_EQ(typingWindow, ::GetFocus());
    // With no popup left, Esc leaves the chart for the board.
    ::SetFocus(market->getChartPanel()->getChartView()->GetHWND());
    escape();
    EXPECT_EQ("", frame->getCoinKey());
    EXPECT_TRUE(shown(market->getMarketBoard()->GetHWND()));
}

TEST_F(ChartPanelsTest, AtMostFiveDetachedWindowsAndTheirNamesAreReused) {
    frame0("cn.BTC");
    std::vector<FrameWnd*> windows;
    for (int i = 0; i < 5; ++i) {
        FrameWnd* w = FrameWnd::openNext();
        ASSERT_NE(nullptr, w);
        windows.push_back(w);
        EXPECT_EQ("frame" + std::to_string(i + 1), w->getFirstNamePart());
        EXPECT_EQ(L"Velmor", [&] {
            wchar_t title[32] = {0};
            ::GetWindowTextW(w->GetHWND(), title, 32);
            return std::wstring(title);
        }());
    }
    TestLoop::runUntilIdle();
    EXPECT_EQ(nullptr, FrameWnd::openNext());  // a sixth is refused
    EXPECT_EQ(6, NData::FrameManager::getInstance()->frames.size());
    // Each shows its own frame's chart, on the BTC of the site.
    EXPECT_NE(nullptr, charts()->getArea("frame3.k0.main"));
    EXPECT_EQ("cn.BTC", NData::FrameManager::getInstance()->getFrame("frame3")->getCoinKey());
    // Closing the second frees its name, and its frame's charts go with it.
    ::SendMessageW(windows[1]->GetHWND(), WM_CLOSE, 1, 0);
    TestLoop::runUntilIdle();
    EXPECT_FALSE(NData::FrameManager::getInstance()->frames.containsKey("frame2"));
    EXPECT_EQ(nullptr, charts()->getArea("frame2.k0.main"));
    FrameWnd* next = FrameWnd::openNext();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ("frame2", next->getFirstNamePart());
    // Esc does not close a detached window.
    ::SetFocus(next->GetHWND());
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_TRUE(::IsWindow(next->GetHWND()));
}

// A detached window opens large enough for its pane's whole period bar and the whole first line
// of the price legend, beside the depth chart and the trade list.
TEST_F(ChartPanelsTest, ADetachedWindowOpensWithItsWholePeriodBarAndLegend) {
    putChartToolWindows(windows);
    frame0("cn.BTC");
    load("cn.BTC.15m", walk(200, 4265));  // the widest prices: four digits and two decimals
    Platform::DrawingLog log;
    Platform::DrawingLog::setGlobal(&log);
    FrameWnd* w = FrameWnd::openNext();
    ASSERT_NE(nullptr, w);
    TestLoop::runUntilIdle();
    Platform::DrawingLog::setGlobal(nullptr);
    ASSERT_NE(nullptr, charts()->getArea("frame1.order.main"));
    ASSERT_NE(nullptr, charts()->getArea("frame1.trade.main"));
    // The bar's last button lies within the bar.
    CUIKlinePeriodWnd* bar = findPeriodBar("frame1.k0");
    ASSERT_NE(nullptr, bar);
    const RECT barRect = clientOf(bar->GetHWND());
    CControlUI* last = Dui::findControl(bar->GetHWND(), L"techIndex");
    ASSERT_NE(nullptr, last);
    EXPECT_LE(last->GetPos().right, barRect.right - barRect.left);
    // The legend's first line ends with the bar's amplitude, which is drawn only when it fits.
    const RECT main = charts()->getArea("frame1.k0.main")->rect;
    bool amplitude = false;
    for (const auto& op : log.named("DrawString"))
        if (op.text.find(L"振幅") != std::wstring::npos && op.layout[1] < main.top + 20) amplitude = true;
    EXPECT_TRUE(amplitude);
    // Kept for a look: the window as the display shows it.
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Platform::composeWindow(w->GetHWND(), &pixels, &width, &height));
    cairo_surface_t* picture = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    Platform::PngCodec::save(picture, Testing::testHome() + "/detached-window.png");
    cairo_surface_destroy(picture);
}

TEST_F(ChartPanelsTest, TheDetachedWindowsCoinSelectorAndFuturesButton) {
    frame0("cn.BTC");
    NData::CoinList::getInstance()->updateBtcFuturesContracts(thisWeekContract());
    std::vector<std::string> deliveries;
    NData::CoinList::getInstance()->deliveryTimerStarter = [&deliveries](const std::string& key) { deliveries.push_back(key); };
    load("com.BTC0926.15m", walk(100));
    FrameWnd* w = FrameWnd::openNext();
    ASSERT_NE(nullptr, w);
    TestLoop::runUntilIdle();
    std::shared_ptr<NData::Frame> frame = NData::FrameManager::getInstance()->getFrame("frame1");
    CControlUI* coinButton = Dui::findControl(w->GetHWND(), L"coin_selector");
    CControlUI* futures = Dui::findControl(w->GetHWND(), L"FuturesDisplayChangebtn");
    ASSERT_NE(nullptr, coinButton);
    EXPECT_TRUE(coinButton->IsVisible());
    EXPECT_EQ(NData::CoinList::getInstance()->get("cn.BTC")->longName, std::wstring(coinButton->GetText()));
    EXPECT_FALSE(futures->IsVisible());
    // The pointer over the coin button opens the selector under it: 160 wide, 25 per coin.
    RECT self = clientOf(w->GetHWND());
    const RECT button = coinButton->GetPos();
    Input::mouseMove(POINT{self.left + button.left + 5, self.top + button.top + 5});
    TestLoop::runUntilIdle();
    HWND selector = findTopLevel(L"VQUICoinSelector");
    ASSERT_NE(nullptr, selector);
    const RECT s = clientOf(selector);
    const int coins = NData::CoinList::getInstance()->size();
    EXPECT_EQ((std::vector<long>{self.left + button.left, self.top + 3, 160, 25 * coins + 30}),
              (std::vector<long>{s.left, s.top, s.right - s.left, s.bottom - s.top}));
    EXPECT_EQ(::GetWindow(selector, GW_OWNER), w->GetHWND());
    // A click on the button right after the hover asks again: the list that is up stays the one.
    UICoinSelector::popup(w->GetHWND(), new UICoinSelector("frame1"), self.left + button.left, self.top + 3);
    TestLoop::runUntilIdle();
    int selectors = 0;
    for (HWND h : topLevelWindows()) selectors += className(h) == L"VQUICoinSelector";
    EXPECT_EQ(1, selectors);
    EXPECT_TRUE(::IsWindow(selector));
    // Choosing the contract: the futures button shows, and its delivery time is asked for.
    auto* items = static_cast<CContainerUI*>(Dui::findControl(selector, L"items"));
    ASSERT_EQ(coins, items->GetCount());
    static_cast<COptionUI*>(items->GetItemAt(4))->Selected(true);
    EXPECT_EQ("com.BTC0926", frame->getCoinKey());
    EXPECT_TRUE(futures->IsVisible());
    EXPECT_EQ((std::vector<std::string>{"com.BTC0926"}), deliveries);
    // Leaving the selector closes it.
    Input::mouseMove(POINT{s.left + 20, s.top + 40});
    TestLoop::runUntilIdle();
    ASSERT_NE(nullptr, findTopLevel(L"VQUICoinSelector"));
    Input::mouseMove(POINT{s.right + 200, s.bottom + 200});
    TestLoop::runUntilIdle();
    EXPECT_EQ(nullptr, findTopLevel(L"VQUICoinSelector"));
    // Esc closes it alone: the window and its coin stay.
    ::SetFocus(w->GetHWND());
    Input::mouseMove(POINT{self.left + button.left + 5, self.top + button.top + 5});
    TestLoop::runUntilIdle();
    selector = findTopLevel(L"VQUICoinSelector");
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ(w->GetHWND(), ::GetFocus()) << "the list takes no keyboard";
    Input::key(VK_ESCAPE, true);
    Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(nullptr, findTopLevel(L"VQUICoinSelector"));
    EXPECT_TRUE(::IsWindow(w->GetHWND()));
    EXPECT_EQ("com.BTC0926", frame->getCoinKey());
    // The list relabels the contract in place under its key (as a delivery makes next week's
    // contract this week's): the frame stays on it and the title names its period now.
    const std::wstring before = coinButton->GetText();
    NData::FuturesCoinSymbol relabelled;
    NData::FuturesCoinSymbolItem item;
    ASSERT_TRUE(item.assign("2014092603401", "next_week"));
    relabelled.add(item);
    NData::CoinList::getInstance()->updateBtcFuturesContracts(relabelled);
    TestLoop::runUntilIdle();
    EXPECT_EQ("com.BTC0926", frame->getCoinKey());
    EXPECT_NE(before, std::wstring(coinButton->GetText()));
    EXPECT_EQ(NData::CoinList::getInstance()->get("com.BTC0926")->longName, std::wstring(coinButton->GetText()));
    // The contract is delivered: the frame moves to the site's BTC and the window follows.
    load("com.BTC.15m", walk(100));
    NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol());
    TestLoop::runUntilIdle();
    EXPECT_EQ("com.BTC", frame->getCoinKey());
    EXPECT_FALSE(futures->IsVisible());
    EXPECT_EQ(NData::CoinList::getInstance()->get("com.BTC")->longName, std::wstring(coinButton->GetText()));
    // Moving the window closes the chart popup bound to its frame.
    auto* popup = new Palette;
    popup->Create(nullptr, L"popup", WS_POPUP | WS_VISIBLE, 0, 0, 0, 50, 50);
    charts()->registerChartWindow(popup, "frame1");
    ::MoveWindow(w->GetHWND(), 30, 30, 800, 600, TRUE);
    TestLoop::runUntilIdle();
    EXPECT_EQ(nullptr, charts()->getChartWindow("frame1"));
    EXPECT_EQ(nullptr, findTopLevel(L"VelmorTestPalette"));
    // Maximised, the panel fills all but the title band; restored, a 4-pixel border too.
    ::ShowWindow(w->GetHWND(), SW_SHOWMAXIMIZED);
    TestLoop::runUntilIdle();
    RECT max = clientOf(w->GetHWND()), panel = clientOf(w->getChartPanel()->GetHWND());
    EXPECT_EQ((std::vector<long>{max.left, max.top + 26, max.right, max.bottom}),
              (std::vector<long>{panel.left, panel.top, panel.right, panel.bottom}));
    EXPECT_TRUE(Dui::findControl(w->GetHWND(), L"restorebtn")->IsVisible());
    ::ShowWindow(w->GetHWND(), SW_RESTORE);
    TestLoop::runUntilIdle();
    RECT normal = clientOf(w->GetHWND());
    panel = clientOf(w->getChartPanel()->GetHWND());
    EXPECT_EQ((std::vector<long>{normal.left + 4, normal.top + 26, normal.right - 4, normal.bottom - 4}),
              (std::vector<long>{panel.left, panel.top, panel.right, panel.bottom}));
    EXPECT_TRUE(Dui::findControl(w->GetHWND(), L"maxbtn")->IsVisible());
}

TEST_F(ChartPanelsTest, AWindowWhoseFrameIsGoneSaysSoInsteadOfFailing) {
    // A panel made for a frame nobody registered: it opens, shows nothing, and says why once.
    ::testing::internal::CaptureStderr();
    host = new PanelHostWnd;
    host->open(600, 400);
    auto* panel = new UIChartPanel("frame4");
    ASSERT_NE(nullptr, panel->Create(host->GetHWND(), L"UIChartPanel", 0x56000000, 0, 0, 0, 600, 400));
    ::MoveWindow(panel->GetHWND(), 0, 0, 500, 300, TRUE);
    TestLoop::runUntilIdle();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("VQUIChartPanel")) << said;
    EXPECT_EQ(1u, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_TRUE(::IsWindow(panel->GetHWND()));
}

}  // namespace
