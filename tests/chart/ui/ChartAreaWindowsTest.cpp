// The windows that chart areas carry over the frame's host view: the loading animation of a
// data area without data, and the period bar over a pane's toolbar strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart/CTimeline.h"
#include "chart/ChartLayouts.h"
#include "platform/display/DisplayBackend.h"
#include "platform/dui/WindowWnd.h"
#include "tests/support/ChartFixture.h"

using namespace Velmor;
using namespace Velmor::Chart;
using ChartTest::walk;

namespace {

class AreaWindowsTest : public ChartTest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Platform::startDisplay(Platform::DisplayKind::Headless);
    }
};

// The loading animation the shell would show, as a record of what the area asked of it.
class RecordedIndicator : public LoadingIndicator {
public:
    explicit RecordedIndicator(std::vector<std::string>* calls) : calls_(calls) {}
    ~RecordedIndicator() override { calls_->push_back(forgotten_ ? "gone" : "closed"); }
    void start() override {
        running_ = true;
        calls_->push_back("start");
    }
    void stop() override {
        running_ = false;
        calls_->push_back("stop");
    }
    bool isRunning() const override { return running_; }
    void moveTo(int x, int y) override { calls_->push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void forgetWindow() override { forgotten_ = true; }

private:
    std::vector<std::string>* calls_;
    bool running_ = false;
    bool forgotten_ = false;
};

class RecordedPeriodBar : public PeriodBarWindow {
public:
    explicit RecordedPeriodBar(std::vector<std::string>* calls) : calls_(calls) {}
    ~RecordedPeriodBar() override { calls_->push_back("bar closed"); }
    void place(int l, int t, int w, int h) override {
        calls_->push_back("bar " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    void forgetWindow() override {}

private:
    std::vector<std::string>* calls_;
};

TEST_F(AreaWindowsTest, TheLoadingAnimationShowsOnlyOverAnEmptyVisibleAreaOfFortyPixels) {
    std::vector<std::string> calls;
    windows.loadingIndicator = [&calls](CWindowWnd*) { return std::make_unique<RecordedIndicator>(&calls); };
    windows.periodBar = [&calls](CWindowWnd*, const std::string& pane) {
        calls.push_back("bar for " + pane);
        return std::make_unique<RecordedPeriodBar>(&calls);
    };
    // A host window for the frame, visible, at (100, 50) on the screen.
    CWindowWnd* host = nullptr;
    struct Host : CWindowWnd {
        LPCTSTR GetWindowClassName() const override { return L"VelmorTestHost"; }
    } window;
    window.Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 100, 50, 800, 600);
    host = &window;
    manager->setHostWindow("frame0", host);
    load("cn.BTC.15m", {});
    build(0, {"cn.BTC.15m"});
    auto* main = static_cast<CDataViewArea*>(manager->getArea("frame0.k0.main"));
    ASSERT_NE(nullptr, main->loadingIcon);
    paint(800, 600, true);
    EXPECT_TRUE(main->isAnimating());
    const RECT r = main->rect;
    const std::string centred = "move " + std::to_string(100 + r.left + r.right / 2 - r.left / 2 - 20) + ",";
    EXPECT_NE(calls.end(), std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(centred, 0) == 0; }))
        << centred;
    // The period bar lies over its strip.
    const RECT strip = manager->getArea("frame0.k0.toolbar")->rect;
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "bar for frame0.k0"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(),
                                     "bar " + std::to_string(strip.left) + "," + std::to_string(strip.top) + " " +
                                         std::to_string(strip.right - strip.left) + "x24"));
    // Data arrives: the refresh switches the animation off.
    load("cn.BTC.15m", walk(100));
    EXPECT_FALSE(main->isAnimating());
    paint(800, 600, true);
    EXPECT_FALSE(main->isAnimating());
    // An area 39 pixels high never animates.
    load("com.LTC.15m", {});
    build(0, {"com.LTC.15m"});
    auto* other = static_cast<CDataViewArea*>(manager->getArea("frame0.k0.main"));
    calls.clear();
    other->layout(0, 0, 300, 39, true);
    EXPECT_FALSE(other->isAnimating());
    other->layout(0, 0, 300, 40, true);
    EXPECT_TRUE(other->isAnimating());
    // A hidden host stops it.
    ::ShowWindow(window.GetHWND(), SW_HIDE);
    other->layout(0, 0, 300, 40, true);
    EXPECT_FALSE(other->isAnimating());
    manager->removeObjectsUnder("frame0", false);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "closed"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "bar closed"));
    manager->removeHostWindow("frame0");
    ::DestroyWindow(window.GetHWND());
}

// The animation says that its pane waits for data: it goes when the pane holds some, however
// the data came, and it is moved only when its place changes.
TEST_F(AreaWindowsTest, TheLoadingAnimationGoesOnceThePaneHoldsDataAndStaysPut) {
    std::vector<std::string> calls;
    windows.loadingIndicator = [&calls](CWindowWnd*) { return std::make_unique<RecordedIndicator>(&calls); };
    struct Host : CWindowWnd {
        LPCTSTR GetWindowClassName() const override { return L"VelmorTestHost"; }
    } window;
    window.Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 100, 50, 800, 600);
    manager->setHostWindow("frame0", &window);
    load("cn.BTC.15m", walk(100));  // shown elsewhere: its bars are here
    load("com.LTC.15m", {});        // not loaded yet
    build(0, {"com.LTC.15m"});
    paint(800, 600, true);
    auto* main = static_cast<CDataViewArea*>(manager->getArea("frame0.k0.main"));
    ASSERT_TRUE(main->isAnimating());
    const auto moves = [&calls] {
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("move ", 0) == 0; });
    };
    // Paints that move nothing leave the animation where it is.
    const auto placed = moves();
    paint(800, 600);
    paint(800, 600, true);
    EXPECT_EQ(placed, moves());
    paint(700, 600, true);
    EXPECT_EQ(placed + 1, moves());
    // The user goes on to a coin whose bars are already here before the first one's came: no
    // update of that coin need follow, and the chart under the animation is drawn.
    manager->switchSeries("frame0.k0", "cn.BTC.15m");
    paint(700, 600);
    EXPECT_FALSE(main->isAnimating());
    EXPECT_GT(manager->getTimeline("frame0.k0")->barCount, 0);
    // Back to the coin still loading: it animates again until its bars come.
    manager->switchSeries("frame0.k0", "com.LTC.15m");
    paint(700, 600);
    EXPECT_TRUE(main->isAnimating());
    load("com.LTC.15m", walk(50, 3.5));
    paint(700, 600);
    EXPECT_FALSE(main->isAnimating());
    manager->removeObjectsUnder("frame0", false);
    manager->removeHostWindow("frame0");
    ::DestroyWindow(window.GetHWND());
}

}  // namespace
