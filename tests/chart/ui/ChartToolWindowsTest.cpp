// The chart's tool windows on the headless display, driven by pointer and key input as the
// display delivers it: the drawing-tools palette, the K-line period bar with its popup, the
// indicator picker and the indicator parameter editor, over a frame's chart view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CTemplateConfig.h"
#include "chart/CTimeline.h"
#include "chart/CToolManager.h"
#include "chart/CToolObject.h"
#include "chart/DrawingTools.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/TemplateLayoutBuilder.h"
#include "chart/ValueAxisAreas.h"
#include "chart/ui/CUIKlinePeriodWnd.h"
#include "chart/ui/CUITechIndexWnd.h"
#include "chart/ui/ChartToolWindows.h"
#include "chart/ui/UIChartToolsPanel.h"
#include "chart/ui/UIChartView.h"
#include "chart/ui/UISetIndexParamWnd.h"
#include "indicators/Indicator.h"
#include "model/FrameManager.h"
#include "chart/ui/NumericInputFilter.h"
#include "platform/display/DisplayBackend.h"
#include "platform/dui/Clipboard.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/UITestSupport.h"
#include "platform/win32/Input.h"
#include "platform/win32/WindowHost.h"
#include "tests/support/ChartFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;
using Velmor::Platform::TestLoop;

namespace {

class ToolWindowsTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Platform::startDisplay(Platform::DisplayKind::Headless);
        CPaintManagerUI::SetInstance(nullptr);
        CPaintManagerUI::SetResourceZip(L"skin.zip", false);
        TemplateConfigRegistry* r = TemplateConfigRegistry::getInstance();
        r->getSlot(0)->savingHeld = true;
        r->getSlot(0)->activeLayout = 0;
        // The registry outlives each test: start from the default template.
        r->getSlot(0)->configs[0] = CDefaultTemplateConfig(r, 0);
        frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        frame->setCoinKey("cn.BTC");
        frame->chartFlags[NData::Frame::kShowOrderBook] = 0;
        frame->chartFlags[NData::Frame::kShowTradeHistory] = 0;
        load("cn.BTC.15m", ChartTest::walk(300));
        load("cn.BTC.01m", ChartTest::walk(200, 1000, 3));
        load("cn.BTC.01h", ChartTest::walk(120, 1000, 9));
        putChartToolWindows(windows);
        view = new UIChartView("frame0");
        view->Create(nullptr, L"VelmorUIChartView", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 640);
        TestLoop::runUntilIdle();
        ASSERT_NE(nullptr, manager->getArea("frame0.k0.main"));
    }
    void TearDown() override {
        if (view && ::IsWindow(view->GetHWND())) ::DestroyWindow(view->GetHWND());
        TestLoop::runUntilIdle();
        NData::FrameManager::getInstance()->removeFrame("frame0");
        TemplateConfigRegistry* r = TemplateConfigRegistry::getInstance();
        r->getSlot(0)->configs[0] = CDefaultTemplateConfig(r, 0);
        ChartFixture::TearDown();
    }

    // The screen point at the centre of a control of a window.
    static POINT centreOf(HWND window, CControlUI* c) {
        const RECT& r = c->GetPos();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(window, &p);
        return p;
    }
    static CControlUI* control(HWND window, const wchar_t* name) { return Dui::findControl(window, name); }
    static void moveTo(POINT p) {
        Platform::Input::mouseMove(p);
        TestLoop::runUntilIdle();
    }
    static void clickAt(POINT p) {
        Platform::Input::mouseMove(p);
        Platform::Input::mouseButton(Platform::Input::Left, true, p);
        Platform::Input::mouseButton(Platform::Input::Left, false, p);
        TestLoop::runUntilIdle();
    }
    void clickControl(HWND window, const wchar_t* name) {
        TestLoop::runUntilIdle();  // laid out
        CControlUI* c = control(window, name);
        ASSERT_NE(nullptr, c) << "no control named " << std::string(name, name + std::wcslen(name));
        clickAt(centreOf(window, c));
    }
    // A point of the price area by fractions of its size (view client = screen here).
    POINT onChart(double fx, double fy) const {
        const RECT r = manager->getArea("frame0.k0.main")->rect;
        return POINT{static_cast<LONG>(r.left + fx * (r.right - r.left)), static_cast<LONG>(r.top + fy * (r.bottom - r.top))};
    }
    // The bar the pane's strip carries.
    CUIKlinePeriodWnd* openBar() {
        TestLoop::runUntilIdle();
        CUIKlinePeriodWnd* bar = findPeriodBar("frame0.k0");
        EXPECT_NE(nullptr, bar);
        return bar;
    }
    std::string series() const { return manager->getDataSource("frame0.k0")->getFullName(); }
    std::string storedPeriod() const {
        return TemplateConfigRegistry::getInstance()->getActiveConfig(0)->getPeriod("k0");
    }

    std::shared_ptr<NData::Frame> frame;
    UIChartView* view = nullptr;
};

// ---- the drawing-tools palette ----

TEST_F(ToolWindowsTest, ThePaletteSetsTheModeAndFollowsAPlacedTool) {
    auto* palette = new UIChartToolsPanel;
    ASSERT_TRUE(palette->Create(nullptr, L"VelmorUIChartToolsPanel", WS_POPUP | WS_VISIBLE, 0, 1100, 0, 35, 440));
    TestLoop::runUntilIdle();
    const HWND p = palette->GetHWND();
    // A tool button: the running mode and the button's selected look, its pushed icon.
    clickControl(p, L"dl_sl");
    EXPECT_EQ(7, manager->getRunningMode());
    EXPECT_EQ(kModeCross, manager->pointerMode) << "a tool button leaves the pointer mode";
    EXPECT_EQ(L"dl_sl", palette->getSelectedButton());
    EXPECT_EQ(0xFF222222u, palette->getButton(L"dl_sl")->GetBkColor());
    EXPECT_EQ(UIChartToolsPanel::iconImage(3, true), std::wstring(palette->getButton(L"dl_sl")->GetNormalImage()));
    EXPECT_EQ(UIChartToolsPanel::iconImage(2, false), std::wstring(palette->getButton(L"dl_ssl")->GetNormalImage()));
    // Hover lightens another button and leaving restores it; the selected one keeps its look.
    moveTo(centreOf(p, control(p, L"dl_ssl")));
    EXPECT_EQ(0xFF666666u, palette->getButton(L"dl_ssl")->GetBkColor());
    moveTo(centreOf(p, control(p, L"dl_sl")));
    EXPECT_EQ(0xFF333333u, palette->getButton(L"dl_ssl")->GetBkColor());
    EXPECT_EQ(0xFF222222u, palette->getButton(L"dl_sl")->GetBkColor());
    // A line drawn on the chart: the palette shows the pointer button again, unclicked.
    clickAt(onChart(0.3, 0.6));
    clickAt(onChart(0.6, 0.3));
    ASSERT_EQ(1, manager->getToolManager("frame0.k0")->getToolCount());
    EXPECT_EQ(CToolObject::kPlaced, manager->getToolManager("frame0.k0")->getTool(0)->state);
    EXPECT_EQ(L"dl_cc", palette->getSelectedButton());
    // The plain pointer chosen, then a tool placed: back to the plain pointer.
    clickControl(p, L"dl_n");
    EXPECT_EQ(kModeNormal, manager->pointerMode);
    clickControl(p, L"dl_hsl");
    clickAt(onChart(0.5, 0.8));
    TestLoop::advance(600);  // two quick clicks on one spot would be a double click
    clickAt(onChart(0.5, 0.8));
    EXPECT_EQ(L"dl_n", palette->getSelectedButton());
    EXPECT_EQ(kModeNormal, manager->getRunningMode());
    // Another tool chosen while one is half placed: the unfinished one goes.
    clickControl(p, L"dl_fr");
    clickAt(onChart(0.2, 0.2));
    ASSERT_EQ(3, manager->getToolManager("frame0.k0")->getToolCount());
    clickControl(p, L"dl_vsl");
    moveTo(onChart(0.4, 0.4));
    EXPECT_EQ(3, manager->getToolManager("frame0.k0")->getToolCount());
    EXPECT_TRUE(manager->getToolManager("frame0.k0")->lastTool()->isInstanceOf(CVertiStraightLineObject::classId));
    // The close button hides the palette.
    clickControl(p, L"closebtn");
    EXPECT_FALSE(::IsWindowVisible(p));
    ::DestroyWindow(p);
}

TEST_F(ToolWindowsTest, EscOnTheChartEndsAPlacement) {
    manager->setRunningMode(6);
    clickAt(onChart(0.3, 0.5));
    ASSERT_EQ(1, manager->getToolManager("frame0.k0")->getToolCount());
    Platform::Input::key(VK_ESCAPE, true);
    Platform::Input::key(VK_ESCAPE, false);
    TestLoop::runUntilIdle();
    EXPECT_EQ(0, manager->getToolManager("frame0.k0")->getToolCount());
    EXPECT_EQ(kModeCross, manager->getRunningMode());
    EXPECT_TRUE(::IsWindow(view->GetHWND())) << "Esc does not close the chart";
}

// ---- the K-line period bar ----

TEST_F(ToolWindowsTest, ThePeriodBarStartsFromTheTemplateAndSwitchesThePane) {
    CUIKlinePeriodWnd* bar = openBar();
    const HWND b = bar->GetHWND();
    // The stored ".15m" is selected; the first eight are line, 1, 3, 5, 15, 30 min, 12 h, 1 day.
    EXPECT_EQ("e_15min", bar->currentOption);
    EXPECT_EQ(8, bar->rankOf("e_15min"));
    EXPECT_EQ(2, bar->getSelectCount());
    int visible = 0;
    for (const auto& o : CUIKlinePeriodBase::options()) visible += bar->optionControl(o.name)->IsVisible();
    EXPECT_EQ(8, visible);
    for (const char* hidden : {"g_1hr", "h_2hr", "i_4hr", "j_6hr", "m_1week"})
        EXPECT_FALSE(bar->optionControl(hidden)->IsVisible()) << hidden;
    EXPECT_EQ(39, bar->optionControl("b_1min")->GetFixedWidth());
    // The line: the 1-minute series drawn as a line; then candles of the same series.
    manager->setRunningMode(7);
    clickAt(onChart(0.3, 0.5));
    clickAt(onChart(0.5, 0.5));
    ASSERT_EQ(1, manager->getToolManager("frame0.k0")->getToolCount());
    clickControl(b, L"a_line");
    EXPECT_EQ("cn.BTC.01m", series());
    EXPECT_EQ("Line", manager->getChartType("frame0.k0"));
    EXPECT_EQ(".01m", storedPeriod());
    EXPECT_EQ(0, manager->getToolManager("frame0.k0")->getToolCount()) << "the drawings stay with the old series";
    clickControl(b, L"b_1min");
    EXPECT_EQ("cn.BTC.01m", series());
    EXPECT_EQ("CandleStick", manager->getChartType("frame0.k0"));
    // Choosing a visible option changes no visibility.
    EXPECT_TRUE(bar->optionControl("f_30min")->IsVisible());
}

TEST_F(ToolWindowsTest, ThePopupOffersEveryPeriodAndAHiddenOneTakesTheLeastRecentPlace) {
    CUIKlinePeriodWnd* bar = openBar();
    const HWND b = bar->GetHWND();
    moveTo(centreOf(b, control(b, L"period")));
    auto* popup = manager->getChartWindow("frame0");
    ASSERT_NE(nullptr, popup);
    const HWND p = popup->GetHWND();
    RECT pr;
    ::GetWindowRect(p, &pr);
    EXPECT_EQ(311, pr.right - pr.left);
    EXPECT_EQ(108, pr.bottom - pr.top);
    // "f_30min" holds the least recent place (rank 1): choosing 1 hour hides it.
    ASSERT_EQ(1, bar->rankOf("f_30min"));
    clickControl(p, L"g_1hr");
    EXPECT_EQ("cn.BTC.01h", series());
    EXPECT_EQ(".01h", storedPeriod());
    EXPECT_EQ(8, bar->rankOf("g_1hr"));
    EXPECT_TRUE(bar->optionControl("g_1hr")->IsVisible());
    EXPECT_FALSE(bar->optionControl("f_30min")->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(p)) << "the popup hides after a choice";
    // Opened again, it closes when the pointer leaves it, or enters its shield.
    moveTo(centreOf(b, control(b, L"b_1min")));
    moveTo(centreOf(b, control(b, L"period")));
    const HWND again = manager->getChartWindow("frame0")->GetHWND();
    ASSERT_TRUE(::IsWindowVisible(again));
    EXPECT_FALSE(::IsWindow(p)) << "one popup per frame";
    moveTo(POINT{pr.right + 50, pr.bottom + 200});
    EXPECT_FALSE(::IsWindow(again));
    moveTo(centreOf(b, control(b, L"b_1min")));
    moveTo(centreOf(b, control(b, L"period")));
    const HWND third = manager->getChartWindow("frame0")->GetHWND();
    moveTo(centreOf(third, control(third, L"shield")));
    EXPECT_FALSE(::IsWindow(third));
    EXPECT_EQ(nullptr, manager->getChartWindow("frame0"));
}

TEST_F(ToolWindowsTest, AChoiceInThePopupOfABarALayoutChangeClosedSwitchesNothing) {
    CUIKlinePeriodWnd* bar = openBar();
    const HWND b = bar->GetHWND();
    moveTo(centreOf(b, control(b, L"period")));
    CWindowWnd* popup = manager->getChartWindow("frame0");
    ASSERT_NE(nullptr, popup);
    const HWND p = popup->GetHWND();
    const std::string was = series();
    // The charts are built again under the open popup: its bar closes on the next message,
    // the popup only with the next picture. A choice made in between (a click already on its
    // way) finds no bar.
    frame->chartLayoutChanged.notify(*frame, true);
    MSG msg;
    while (::IsWindow(b) && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ASSERT_FALSE(::IsWindow(b));
    ASSERT_TRUE(::IsWindow(p));
    auto* option = dynamic_cast<COptionUI*>(control(p, L"g_1hr"));
    ASSERT_NE(nullptr, option);
    option->Selected(true);
    EXPECT_FALSE(::IsWindowVisible(p)) << "the popup hides after a choice";
    TestLoop::runUntilIdle();
    EXPECT_EQ(was, series());
}

TEST_F(ToolWindowsTest, APeriodTheBarDoesNotOfferAndAFrameWithoutACoin) {
    TemplateConfigRegistry::getInstance()->getActiveConfig(0)->setPeriod("k0", ".03d");
    frame->chartLayoutChanged.notify(*frame, true);  // the charts built again, with a new bar
    CUIKlinePeriodWnd* bar = openBar();
    ASSERT_EQ("cn.BTC.03d", series());
    EXPECT_EQ("", bar->currentOption);
    EXPECT_EQ(0, bar->getSelectCount());
    for (const auto& o : CUIKlinePeriodBase::options())
        EXPECT_FALSE(static_cast<COptionUI*>(bar->optionControl(o.name))->IsSelected()) << o.name;
    // The first two selection changes are ignored as well.
    clickControl(bar->GetHWND(), L"b_1min");
    EXPECT_EQ("cn.BTC.03d", series());
    clickControl(bar->GetHWND(), L"c_3min");
    clickControl(bar->GetHWND(), L"d_5min");
    EXPECT_EQ("cn.BTC.05m", series());
    // Without a coin only the chart type changes.
    frame->coinKey.clear();
    clickControl(bar->GetHWND(), L"a_line");
    EXPECT_EQ("cn.BTC.05m", series());
    EXPECT_EQ("Line", manager->getChartType("frame0.k0"));
    EXPECT_EQ(".05m", storedPeriod());
}



// ---- the indicator picker ----

class PickerTest : public ToolWindowsTest {
protected:
    CUITechIndexWnd* openPicker(CUIKlinePeriodWnd* bar) {
        moveTo(centreOf(bar->GetHWND(), control(bar->GetHWND(), L"techIndex")));
        CWindowWnd* w = manager->getChartWindow("frame0");
        return w ? static_cast<CUITechIndexWnd*>(w) : nullptr;
    }
    std::vector<std::string> subCharts() {
        std::vector<std::string> names;
        manager->getSubChartIndicatorNames("frame0.k0", names);
        return names;
    }
    std::string overlay() {
        auto i = manager->getOverlayIndicator("frame0.k0");
        return i ? i->getIndicatorName() : "";
    }
};

TEST_F(PickerTest, SubChartsAreAddedAndRemovedUpToNine) {
    CUIKlinePeriodWnd* bar = openBar();
    CUITechIndexWnd* picker = openPicker(bar);
    ASSERT_NE(nullptr, picker);
    const HWND p = picker->GetHWND();
    RECT r;
    ::GetWindowRect(p, &r);
    EXPECT_EQ(180, r.right - r.left);
    EXPECT_EQ(397, r.bottom - r.top);
    // The template's sub-charts are marked.
    EXPECT_TRUE(picker->isSubSelected("VOLUME"));
    EXPECT_TRUE(picker->isSubSelected("MACD"));
    EXPECT_EQ(std::wstring(L"vq_true.png"), std::wstring(control(p, L"T_Vol")->GetBkImage()));
    EXPECT_EQ(std::wstring(CUITechIndexWnd::kCountText), std::wstring(control(p, L"indicCount")->GetText()));
    // An empty check mark does nothing; the name or the row adds the sub-chart.
    clickControl(p, L"T_DMI");
    EXPECT_EQ(2u, subCharts().size());
    clickControl(p, L"KDJ");
    const RECT row = control(p, L"Hori_RSI")->GetPos();
    POINT padding{row.left + 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(p, &padding);
    clickAt(padding);
    EXPECT_EQ((std::vector<std::string>{"VOLUME", "MACD", "KDJ", "RSI"}), subCharts());
    for (const wchar_t* name : {L"DMI", L"TRIX", L"ROC", L"OBV", L"BRAR"}) clickControl(p, name);
    ASSERT_EQ(9u, subCharts().size());
    // The tenth is refused: nothing changes, the label keeps stating the limit.
    clickControl(p, L"MTM");
    EXPECT_EQ(9u, subCharts().size());
    EXPECT_FALSE(picker->isSubSelected("MTM"));
    EXPECT_EQ(std::wstring(L""), std::wstring(control(p, L"T_MTM")->GetBkImage()));
    EXPECT_EQ(std::wstring(CUITechIndexWnd::kCountText), std::wstring(control(p, L"indicCount")->GetText()));
    // One removed (its mark), then the tenth fits, also before the next paint takes the removal.
    clickControl(p, L"T_KDJ");
    clickControl(p, L"MTM");
    EXPECT_TRUE(picker->isSubSelected("MTM"));
    TestLoop::runUntilIdle();
    const std::vector<std::string> after = subCharts();
    EXPECT_EQ(9u, after.size());
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), "KDJ"));
    EXPECT_EQ("MTM", after.back());
    // The template has the pane's list.
    CTemplateConfig* config = TemplateConfigRegistry::getInstance()->getActiveConfig(0);
    EXPECT_EQ(9, config->getIndicatorCount("k0"));
    EXPECT_EQ("MTM", config->getIndicatorAt("k0", 8).substr(0, 3));
    // The pointer leaving the picker closes it.
    moveTo(POINT{r.left - 200, r.bottom + 100});
    EXPECT_FALSE(::IsWindow(p));
}

TEST_F(PickerTest, OneIndicatorOverThePricesAtATime) {
    ASSERT_TRUE(manager->setMainIndicator("frame0.k0", "BOLL"));
    CUIKlinePeriodWnd* bar = openBar();
    CUITechIndexWnd* picker = openPicker(bar);
    ASSERT_NE(nullptr, picker);
    const HWND p = picker->GetHWND();
    EXPECT_EQ("BOLL_MAIN", picker->getSelectedMain());
    EXPECT_EQ(std::wstring(L"vq_radio_true.png"), std::wstring(control(p, L"T_BOLL_MAIN")->GetBkImage()));
    clickControl(p, L"MA_MAIN");
    EXPECT_EQ("MA", overlay());
    EXPECT_EQ(std::wstring(L""), std::wstring(control(p, L"T_BOLL_MAIN")->GetBkImage()));
    clickControl(p, L"EMA_MAIN");
    EXPECT_EQ("EMA", overlay());
    clickControl(p, L"T_EMA_MAIN");
    EXPECT_EQ("", overlay());
    EXPECT_EQ("", picker->getSelectedMain());
    EXPECT_EQ("NONE", TemplateConfigRegistry::getInstance()->getActiveConfig(0)->getMainIndicator("k0"));
    // Entering the shield strip over the bar closes the picker.
    moveTo(centreOf(p, control(p, L"shield")));
    EXPECT_FALSE(::IsWindow(p));
}

TEST_F(PickerTest, NearTheScreenEdgeThePickerMovesInside) {
    CUIKlinePeriodWnd* bar = openBar();
    CControlUI* tech = control(bar->GetHWND(), L"techIndex");
    POINT x0{tech->GetPos().left, 0};
    ::ClientToScreen(bar->GetHWND(), &x0);
    const std::vector<Platform::MonitorSpec> saved = Platform::monitors();
    Platform::setMonitors({Platform::MonitorSpec{RECT{0, 0, x0.x + 100, 300}, RECT{0, 0, x0.x + 100, 300}}});
    CUITechIndexWnd* picker = openPicker(bar);
    Platform::setMonitors(saved);
    ASSERT_NE(nullptr, picker);
    RECT r;
    ::GetWindowRect(picker->GetHWND(), &r);
    EXPECT_EQ(x0.x + 100 - 180, r.left);
    EXPECT_EQ(300 - 397, r.top);
    EXPECT_TRUE(picker->shieldLeftControl()->IsVisible());
    EXPECT_EQ(80, picker->shieldLeftControl()->GetFixedWidth());
}

// ---- the parameter editor ----

class EditorTest : public ToolWindowsTest {
protected:
    // Paints the view once so that the value axes have their places.
    void paintAndHover() { TestLoop::runUntilIdle(); }
    bool buildIndicatorRowFor(const std::string& name) {
        const bool built = buildIndicatorRow("frame0.k0", name, false);
        manager->rebindPlotters("frame0.k0");
        view->repaint();
        TestLoop::runUntilIdle();
        return built;
    }
    std::string keyOf(const std::string& area) {
        CDataProvider* p = manager->getDataProvider(area + ".secondary");
        auto* ip = p && p->isInstanceOf(CIndicatorDataProvider::classId) ? static_cast<CIndicatorDataProvider*>(p) : nullptr;
        return ip && ip->getIndicator() ? ip->getIndicator()->getKey() : std::string();
    }
    static std::wstring text(HWND w, const wchar_t* name) {
        CControlUI* c = control(w, name);
        return c ? std::wstring(c->GetText()) : L"(no control)";
    }
    // Keys of the main keyboard as a US layout gives them.
    static void type(const wchar_t* keys) {
        for (const wchar_t* k = keys; *k; ++k) {
            UINT vk = *k >= L'a' && *k <= L'z' ? *k - 32 : *k;
            if (*k == L'\b') vk = VK_BACK;
            if (*k == L'.') vk = VK_OEM_PERIOD;
            if (*k == L',') vk = VK_OEM_COMMA;
            if (*k == L'-') vk = VK_OEM_MINUS;
            press(vk);
        }
        TestLoop::runUntilIdle();
    }
    static void press(UINT vk) {
        Platform::Input::key(vk, true);
        Platform::Input::key(vk, false);
    }
    static void withCtrl(UINT vk) {
        Platform::Input::key(VK_CONTROL, true);
        press(vk);
        Platform::Input::key(VK_CONTROL, false);
        TestLoop::runUntilIdle();
    }
    // Replaces the focused edit's text with the clipboard's, as Ctrl+A and Ctrl+V do.
    static void pasteOver(const std::wstring& copied) {
        Dui::Clipboard::setText(copied);
        withCtrl('A');
        withCtrl('V');
    }
    static SIZE sizeOf(HWND w) {
        RECT r;
        ::GetWindowRect(w, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
};

// Every keystroke that makes a whole number within the parameter's range applies it at once.
// Any other text (outside the range, empty, or no whole number, typed on either keyboard or
// pasted) stays as it is, applies nothing, and the editor says why; "确定" then puts the focus
// into that row instead of closing.
TEST_F(EditorTest, TheAxisButtonOpensTheEditorAndEveryKeystrokeAppliesTheNumberTypedOrNothing) {
    // The MACD sub-chart's settings button.
    paintAndHover();
    CIndicatorRangeArea* axis = static_cast<CIndicatorRangeArea*>(manager->getArea("frame0.k0.indic1Range"));
    ASSERT_NE(nullptr, axis);
    moveTo(POINT{axis->rect.left + 5, axis->rect.top + 20});
    const RECT gear = axis->settings.rect;
    clickAt(POINT{(gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2});
    CWindowWnd* w = manager->getChartWindow("frame0");
    ASSERT_NE(nullptr, w);
    auto* editor = static_cast<UISetIndexParamWnd*>(w);
    const HWND e = editor->GetHWND();
    RECT r;
    ::GetWindowRect(e, &r);
    EXPECT_EQ(axis->rect.left, r.left);
    EXPECT_EQ(axis->rect.top, r.top);
    // Three parameters without leading texts: rows 220 wide, the window 300 x 199.
    EXPECT_EQ(300, sizeOf(e).cx);
    EXPECT_EQ(199, sizeOf(e).cy);
    EXPECT_EQ(220, editor->getRowWidth());
    EXPECT_EQ(L"MACD 参数设置", text(e, L"title"));
    EXPECT_EQ(L"12", text(e, L"editParam0"));
    EXPECT_EQ(L"26", text(e, L"editParam1"));
    EXPECT_EQ(L"9", text(e, L"editParam2"));
    EXPECT_EQ(L"", text(e, L"alert"));
    const RECT row1 = control(e, L"edit1")->GetPos();
    EXPECT_EQ(52, row1.top);
    EXPECT_EQ(220, row1.right - row1.left);

    // SHORT (2 to 200): outside the range, or empty, nothing is applied and the range is said.
    const std::wstring range = L"请输入2到200之间的整数";
    clickControl(e, L"editParam0");
    type(L"\b\b\b0");
    EXPECT_EQ(L"0", text(e, L"editParam0"));
    EXPECT_EQ(range, text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(12:26:9)", keyOf("frame0.k0.indic1"));
    // Each keystroke on the way that makes a number within it applies that number: "099" the
    // last, not the maximum.
    type(L"9999");
    EXPECT_EQ(L"09999", text(e, L"editParam0"));
    EXPECT_EQ(range, text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(99:26:9)", keyOf("frame0.k0.indic1"));
    type(L"\b\b\b\b\b");
    EXPECT_EQ(L"", text(e, L"editParam0"));
    EXPECT_EQ(range, text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(9:26:9)", keyOf("frame0.k0.indic1")) << "from \"09\", not the minimum";
    // Within it, applied as typed; letters and signs never get in.
    type(L"1a5");
    EXPECT_EQ(L"15", text(e, L"editParam0"));
    EXPECT_EQ(L"", text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(15:26:9)", keyOf("frame0.k0.indic1"));

    // No whole number: kept as typed or pasted, said, and nothing applied (once "1.7" became 17
    // and "1e-1" 11).
    struct Case {
        const char* how;
        std::vector<UINT> keys;  // typed into the emptied edit, or else
        std::wstring pasted;     // pasted over its text
        std::wstring shown;
        std::wstring reason;
    };
    const Case inputs[] = {
        {"1.7 on the number pad", {VK_NUMPAD0 + 1, VK_DECIMAL, VK_NUMPAD0 + 7}, L"", L"1.7", kNumericWholeNumberText},
        {"1.8 on the main keys", {'1', VK_OEM_PERIOD, '8'}, L"", L"1.8", kNumericWholeNumberText},
        {"1,9 on the main keys", {'1', VK_OEM_COMMA, '9'}, L"", L"1,9", kNumericCommaRefusedText},
        {"a minus sign", {VK_OEM_MINUS, '5', VK_SUBTRACT}, L"", L"5", L""},
        {"1e-1 pasted", {}, L"1e-1", L"1e-1", kNumericNotANumberText},
        {"-5 pasted", {}, L"-5", L"-5", kNumericNotANumberText},
        {"2.5 pasted", {}, L"2.5", L"2.5", kNumericWholeNumberText},
        {"seven digits pasted", {}, L"0000034", L"0000034", kNumericTooLongText},
    };
    for (const Case& in : inputs) {
        SCOPED_TRACE(in.how);
        if (in.keys.empty()) {
            pasteOver(in.pasted);
        } else {
            withCtrl('A');
            type(L"\b");
            for (UINT vk : in.keys) press(vk);
            TestLoop::runUntilIdle();
        }
        EXPECT_EQ(in.shown, text(e, L"editParam0"));
        EXPECT_EQ(in.reason, text(e, L"alert"));
        const std::string applied = in.reason.empty() ? "cn.BTC.15m.MACD(5:26:9)" : "cn.BTC.15m.MACD(15:26:9)";
        EXPECT_EQ(applied, keyOf("frame0.k0.indic1"));
        if (in.reason.empty()) type(L"\b15");
    }
    pasteOver(L"15");
    EXPECT_EQ(L"", text(e, L"alert"));

    // "确定" with a text that applies nothing: the window stays, the focus in that row.
    clickControl(e, L"editParam2");
    pasteOver(L"-1");
    clickControl(e, L"okSetParam");
    ASSERT_TRUE(::IsWindow(e));
    EXPECT_EQ(control(e, L"editParam2"), editor->GetPaintManager()->GetFocus());
    EXPECT_EQ(L"-1", text(e, L"editParam2"));
    EXPECT_EQ(kNumericNotANumberText, text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(15:26:9)", keyOf("frame0.k0.indic1"));
    // A number copied with blanks and a line end around it goes in as the number alone.
    pasteOver(L" 34\r\n");
    EXPECT_EQ(L"34", text(e, L"editParam2"));
    EXPECT_EQ(L"", text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(15:26:34)", keyOf("frame0.k0.indic1"));
    // The template keeps the new parameters.
    EXPECT_EQ("MACD(15:26:34)", TemplateConfigRegistry::getInstance()->getActiveConfig(0)->getIndicatorAt("k0", 1));
    // Defaults restored into the edits and applied, whatever a row held.
    clickControl(e, L"editParam1");
    type(L"\b\b");
    EXPECT_EQ(L"请输入2到200之间的整数", text(e, L"alert"));
    clickControl(e, L"toDefault");
    EXPECT_EQ(L"12", text(e, L"editParam0"));
    EXPECT_EQ(L"26", text(e, L"editParam1"));
    EXPECT_EQ(L"", text(e, L"alert"));
    EXPECT_EQ("cn.BTC.15m.MACD(12:26:9)", keyOf("frame0.k0.indic1"));
    clickControl(e, L"okSetParam");
    EXPECT_FALSE(::IsWindow(e));
}

// Tab and Shift+Tab go from row to row of the parameter editor, over the prices and in a
// sub-chart, as in every other window: the row reached has its text selected, so 7, Tab, 12
// sets the first two parameters (Tab was swallowed, and 5, Tab, 10 made MA(510,10,20,60)).
// From the last row Tab comes back to the first; held down, it moves once.
TEST_F(EditorTest, TabMovesFromRowToRowInTheEditorsOverThePricesAndOfASubChart) {
    paintAndHover();
    const struct {
        const char* what;
        std::string area, name;
        std::vector<int> defaults;
    } editors[] = {
        {"MA over the prices", "frame0.k0.main", "MA", {5, 10, 20, 60}},
        {"the MACD sub-chart", "frame0.k0.indic1", "MACD", {12, 26, 9}},
    };
    const auto keyWith = [](const std::string& name, const std::vector<int>& values) {
        std::string key = "cn.BTC.15m." + name + "(";
        for (size_t i = 0; i < values.size(); ++i) key += (i ? ":" : "") + std::to_string(values[i]);
        return key + ")";
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(keyWith(e.name, e.defaults), keyOf(e.area));
        UISetIndexParamWnd* editor = UISetIndexParamWnd::open(e.area, POINT{100, 100});
        ASSERT_NE(nullptr, editor);
        TestLoop::runUntilIdle();
        const HWND w = editor->GetHWND();
        CPaintManagerUI& pm = *editor->GetPaintManager();
        const auto focused = [&pm] { return pm.GetFocus() ? std::wstring(pm.GetFocus()->GetName()) : L"(none)"; };

        clickControl(w, L"editParam0");
        withCtrl('A');
        type(L"7");
        press(VK_TAB);
        TestLoop::runUntilIdle();
        EXPECT_EQ(L"editParam1", focused());
        type(L"12");
        std::vector<int> expected = e.defaults;
        expected[0] = 7;
        expected[1] = 12;
        EXPECT_EQ(L"7", text(w, L"editParam0"));
        EXPECT_EQ(L"12", text(w, L"editParam1"));
        EXPECT_EQ(keyWith(e.name, expected), keyOf(e.area));

        // Shift+Tab back to the first row, its text selected: 8 replaces the 7.
        Platform::Input::key(VK_SHIFT, true);
        press(VK_TAB);
        Platform::Input::key(VK_SHIFT, false);
        TestLoop::runUntilIdle();
        EXPECT_EQ(L"editParam0", focused());
        type(L"8");
        expected[0] = 8;
        EXPECT_EQ(keyWith(e.name, expected), keyOf(e.area));

        // Round from the last row to the first.
        const std::wstring last = L"editParam" + std::to_wstring(e.defaults.size() - 1);
        clickControl(w, last.c_str());
        press(VK_TAB);
        TestLoop::runUntilIdle();
        EXPECT_EQ(L"editParam0", focused());

        // Held down (its repeats come with the repeat bit), Tab moves one row and nothing else
        // reacts until it is let go.
        Platform::Input::key(VK_TAB, true);
        Platform::Input::key(VK_TAB, true, true);
        Platform::Input::key(VK_TAB, true, true);
        TestLoop::runUntilIdle();
        Platform::Input::key(VK_TAB, false);
        TestLoop::runUntilIdle();
        EXPECT_EQ(L"editParam1", focused());
        EXPECT_EQ(L"", text(w, L"alert"));
        EXPECT_EQ(keyWith(e.name, expected), keyOf(e.area));
        clickControl(w, L"closebtn");
        EXPECT_FALSE(::IsWindow(w));
    }
}

TEST_F(EditorTest, SizesFollowTheParametersAndOneEditorPerFrame) {
    ASSERT_TRUE(manager->setMainIndicator("frame0.k0", "EMA"));
    ASSERT_TRUE(buildIndicatorRowFor("SAR"));
    ASSERT_TRUE(buildIndicatorRowFor("KDJ"));
    // EMA over the prices: four parameters with both texts.
    UISetIndexParamWnd* ema = UISetIndexParamWnd::open("frame0.k0.main", POINT{100, 100});
    ASSERT_NE(nullptr, ema);
    EXPECT_EQ(400, sizeOf(ema->GetHWND()).cx);
    EXPECT_EQ(231, sizeOf(ema->GetHWND()).cy);
    EXPECT_EQ(320, ema->getRowWidth());
    // SAR: its text and no rows; opening it closes the EMA editor (one popup per frame).
    const HWND emaWindow = ema->GetHWND();
    UISetIndexParamWnd* sar = UISetIndexParamWnd::open("frame0.k0.indic2", POINT{100, 100});
    TestLoop::runUntilIdle();
    EXPECT_FALSE(::IsWindow(emaWindow));
    EXPECT_EQ(300, sizeOf(sar->GetHWND()).cx);
    EXPECT_EQ(130, sizeOf(sar->GetHWND()).cy);
    ASSERT_NE(nullptr, control(sar->GetHWND(), L"subEdit"));
    EXPECT_TRUE(control(sar->GetHWND(), L"subEdit")->IsVisible());
    EXPECT_EQ(nullptr, control(sar->GetHWND(), L"editParam0"));
    // KDJ at other values: defaults bring back 9, 3, 3.
    const int values[3] = {5, 2, 2};
    manager->setIndicatorParameters(values, "frame0.k0.indic3", 3);
    ASSERT_EQ("cn.BTC.15m.KDJ(5:2:2)", keyOf("frame0.k0.indic3"));
    // Opened near the screen's corner, it stays inside the work area.
    UISetIndexParamWnd* kdj = UISetIndexParamWnd::open("frame0.k0.indic3", POINT{1900, 1030});
    RECT r;
    ::GetWindowRect(kdj->GetHWND(), &r);
    EXPECT_LE(r.right, 1920);
    EXPECT_LE(r.bottom, 1040);
    EXPECT_EQ(L"5", text(kdj->GetHWND(), L"editParam0"));
    clickControl(kdj->GetHWND(), L"toDefault");
    EXPECT_EQ(L"9", text(kdj->GetHWND(), L"editParam0"));
    EXPECT_EQ(L"3", text(kdj->GetHWND(), L"editParam2"));
    EXPECT_EQ("cn.BTC.15m.KDJ(9:3:3)", keyOf("frame0.k0.indic3"));
    clickControl(kdj->GetHWND(), L"closebtn");
    EXPECT_EQ(nullptr, manager->getChartWindow("frame0"));
}

}  // namespace
