// The chart view on the headless back end: it builds its frame's charts from the frame's
// template and coin, paints them double-buffered, follows new bars, and routes the mouse.
#include <gtest/gtest.h>

#include "chart/CChartArea.h"
#include "chart/CDataSource.h"
#include "chart/CTimeline.h"
#include "chart/TemplateConfigRegistry.h"
#include "chart/ui/UIChartView.h"
#include "model/FrameManager.h"
#include "platform/display/DisplayBackend.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/gdiplus/PngCodec.h"
#include "tests/support/TestHome.h"
#include "platform/win32/Input.h"
#include "tests/support/ChartFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;

namespace {

class ChartViewTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Platform::startDisplay(Platform::DisplayKind::Headless);
        CPaintManagerUI::SetInstance(nullptr);
        CPaintManagerUI::SetResourceZip(L"skin.zip", false);
        TemplateConfigRegistry* r = TemplateConfigRegistry::getInstance();
        r->getSlot(0)->savingHeld = true;
        r->getSlot(0)->activeLayout = 0;
        frame = NData::FrameManager::getInstance()->addFrame("frame0", nullptr);
        frame->setCoinKey("cn.BTC");
    }
    void TearDown() override {
        if (view && ::IsWindow(view->GetHWND())) ::DestroyWindow(view->GetHWND());
        Platform::TestLoop::runUntilIdle();
        NData::FrameManager::getInstance()->removeFrame("frame0");
        ChartFixture::TearDown();
    }
    void open(int w, int h) {
        view = new UIChartView("frame0");
        view->Create(nullptr, L"VelmorUIChartView", WS_POPUP | WS_VISIBLE, 0, 0, 0, w, h);
        Platform::TestLoop::runUntilIdle();
    }
    // What the window shows, composed as the display presents it.
    int shownColour(const RECT& r, uint32_t argb) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!Platform::composeWindow(view->GetHWND(), &pixels, &w, &h)) return -1;
        int n = 0;
        for (int y = std::max<int>(r.top, 0); y < r.bottom && y < h; ++y)
            for (int x = std::max<int>(r.left, 0); x < r.right && x < w; ++x)
                if ((pixels[static_cast<size_t>(y * w + x)] & 0xFFFFFF) == (argb & 0xFFFFFF)) ++n;
        return n;
    }
    std::shared_ptr<NData::Frame> frame;
    UIChartView* view = nullptr;
};

TEST_F(ChartViewTest, ShowsTheFramesChartAndFollowsNewBars) {
    load("cn.BTC.15m", ChartTest::walk(300));
    open(900, 600);
    EXPECT_EQ(0, view->getLastLayoutType());
    ASSERT_NE(nullptr, manager->getArea("frame0.k0.main"));
    const RECT main = manager->getArea("frame0.k0.main")->rect;
    EXPECT_GT(shownColour(main, 0xFF1BD357), 100);
    // Kept for a look: the picture the view presented.
    Platform::PngCodec::save(::GetDC(view->GetHWND()), Testing::testHome() + "/chart-view.png");
    // A new bar appended while the newest is shown: the window follows it.
    std::vector<NData::OHLCDataItem> more = ChartTest::walk(301);
    NData::OHLCDataItem next = more.back();
    kLines->get("cn.BTC.15m")->mergeNewest(&kLines->get("cn.BTC.15m")->getBuffer()->last(), 1);
    auto series = kLines->get("cn.BTC.15m");
    NData::OHLCDataItem pair[2] = {series->getBuffer()->last(), next};
    series->mergeNewest(pair, 2);
    kLines->notifyUpdated("cn.BTC");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(301, manager->getTimeline("frame0.k0")->windowEnd());
    // The mouse over the price area moves the cross-hair; the wheel zooms.
    Platform::Input::mouseMove(POINT{main.left + 200, main.top + 100});
    Platform::TestLoop::runUntilIdle();
    EXPECT_GE(manager->getTimeline("frame0.k0")->cursorBar, 0);
    const int level = manager->getTimeline("frame0.k0")->zoomLevel;
    Platform::Input::mouseWheel(120, POINT{main.left + 200, main.top + 100});
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(level + 1, manager->getTimeline("frame0.k0")->zoomLevel);
    // A frame's coin change re-keys the panes.
    load("com.LTC.15m", ChartTest::walk(50));
    frame->setCoinKey("com.LTC");
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ("com.LTC.15m", manager->getDataSource("frame0.k0")->getFullName());
    // Closing the view takes the frame's objects with it.
    ::DestroyWindow(view->GetHWND());
    Platform::TestLoop::runUntilIdle();
    view = nullptr;
    EXPECT_EQ(0, manager->countAreas());
    EXPECT_EQ(nullptr, manager->getHostWindow("frame0"));
}

TEST_F(ChartViewTest, AFrameWithoutACoinBuildsNothing) {
    frame->coinKey.clear();
    open(400, 300);
    EXPECT_EQ(-1, view->getLastLayoutType());
    EXPECT_EQ(0, manager->countAreas());
}

// A view sized while nobody sees it (the main window is built hidden, then maximised) lays its
// frame out at once and shows, when it is shown, the same picture as a view made at that size.
TEST_F(ChartViewTest, AViewSizedWhileHiddenShowsWhatAViewMadeAtThatSizeShows) {
    load("cn.BTC.15m", ChartTest::walk(300));
    open(1200, 700);
    std::vector<uint32_t> made;
    int w = 0, h = 0;
    ASSERT_TRUE(Platform::composeWindow(view->GetHWND(), &made, &w, &h));
    ASSERT_EQ(1200, w);
    const RECT madeMain = manager->getArea("frame0.k0.main")->rect;
    ::DestroyWindow(view->GetHWND());
    Platform::TestLoop::runUntilIdle();

    open(900, 600);
    ::ShowWindow(view->GetHWND(), SW_HIDE);
    ::MoveWindow(view->GetHWND(), 0, 0, 600, 400, TRUE);
    ::MoveWindow(view->GetHWND(), 0, 0, 1200, 700, TRUE);
    Platform::TestLoop::runUntilIdle();
    const RECT hiddenMain = manager->getArea("frame0.k0.main")->rect;
    EXPECT_EQ(madeMain.right, hiddenMain.right) << "laid out at the new size while hidden";
    EXPECT_EQ(madeMain.bottom, hiddenMain.bottom);
    ::ShowWindow(view->GetHWND(), SW_SHOW);
    Platform::TestLoop::runUntilIdle();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(Platform::composeWindow(view->GetHWND(), &shown, &w, &h));
    ASSERT_EQ(1200, w);
    ASSERT_EQ(made.size(), shown.size());
    size_t differ = 0;
    for (size_t i = 0; i < made.size(); ++i) differ += made[i] != shown[i];
    EXPECT_EQ(0u, differ);
    EXPECT_GT(shownColour(manager->getArea("frame0.k0.main")->rect, 0xFF1BD357), 100);
}

}  // namespace
