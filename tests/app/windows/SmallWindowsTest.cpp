// The shell's small windows on the program's skin: the about window, the activity banner,
// the message window and the loading indicator; and the process-wide pointers of the windows
// that exist at most once, whatever order they are destroyed in.
#include <algorithm>

#include "ShellFixture.h"
#include "app/ActivityWnd.h"
#include "app/CUILoadingIcon.h"
#include "app/InfoShowingWnd.h"
#include "app/ShellWindowHooks.h"
#include "app/VersionInfoWnd.h"
#include "model/FrameManager.h"
#include "platform/system/ShellPolicy.h"
#include "tests/support/PlatformRecords.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"
#include "store/PropertyManager.h"
#include "tasks/FuturesSwitchMessages.h"

using namespace Velmor;
using namespace Velmor::Platform;

namespace {

// Adds an owner window and a way to measure windows to the shell fixture.
class SmallWindowsTest : public ShellTest {
protected:
    // None of the tests deletes the returned pointer: the last one ends the window through its
    // handle, the others still have it open when they finish.
    ProbeWindow* openOwner() {
        auto* owner = new ProbeWindow(L"<Window size=\"640,480\"><Container/></Window>", L"VelmorProbeOwner");
        owner->open(nullptr, WS_POPUP | WS_VISIBLE);
        return owner;
    }
    // Screen coordinates. The rectangle starts zeroed, so a handle that is no longer a window
    // measures 0 by 0 instead of leftover stack values.
    static RECT rectOf(HWND h) {
        RECT rc{};
        ::GetWindowRect(h, &rc);
        return rc;
    }
};

TEST_F(SmallWindowsTest, TheAboutWindowShowsTheVersionAndItsCloseOnlyHidesIt) {
    ProbeWindow* owner = openOwner();
    VersionInfoWnd* about = VersionInfoWnd::open(owner->GetHWND());
    ASSERT_NE(about, nullptr);
    idle();
    EXPECT_EQ(about->getVersionText(), L"Version 2.1.0");
    EXPECT_TRUE(::IsWindowVisible(about->GetHWND()));
    WindowInfo info;
    ASSERT_TRUE(getWindowInfo(about->GetHWND(), &info));
    EXPECT_EQ(info.owner, owner->GetHWND());

    clickControl(about->GetHWND(), about->GetPaintManager()->FindControl(L"close_btn"));
    // The pointer tells hiding from destroying, which the visibility check after it could not do
    // alone.
    EXPECT_EQ(VersionInfoWnd::current(), about) << "closing hides";
    EXPECT_FALSE(::IsWindowVisible(about->GetHWND()));
    EXPECT_EQ(VersionInfoWnd::open(owner->GetHWND()), about) << "the same window comes back";
    EXPECT_TRUE(::IsWindowVisible(about->GetHWND()));
    key(VK_ESCAPE, true);
    key(VK_ESCAPE, false);
    EXPECT_TRUE(::IsWindowVisible(about->GetHWND())) << "Esc closes nothing";
}

TEST_F(SmallWindowsTest, TheBannerOpensItsLinkOnAClickAndClosesByItselfAfterSevenSeconds) {
    ProbeWindow* owner = openOwner();
    auto* settings = NData::PropertyManager::getInstance();
    // Admits the first link and refuses the one on another host at the end of the test.
    setAllowedShellHosts({"localhost"});
    settings->setString("activity_url", "https://localhost/activity");
    settings->setString("activity_image", "/tmp/velmor-banner.jpg");

    ActivityWnd* banner = ActivityWnd::show(owner->GetHWND());
    ASSERT_NE(banner, nullptr);
    idle();
    EXPECT_EQ(banner->getLink(), "https://localhost/activity");
    EXPECT_EQ(banner->getImage(), L"/tmp/velmor-banner.jpg");
    WindowInfo info;
    ASSERT_TRUE(getWindowInfo(banner->GetHWND(), &info));
    EXPECT_TRUE(info.topmost);
    // A second show() while the banner is open hands back the same window, so the single click
    // below has one banner to close.
    EXPECT_EQ(ActivityWnd::show(owner->GetHWND()), banner) << "one banner at a time";

    // A click on the picture: the page opens maximised, the banner closes.
    clickControl(banner->GetHWND(), banner->GetPaintManager()->FindControl(L"image"));
    ASSERT_EQ(Testing::shellLog().size(), 1u);
    EXPECT_EQ(Testing::shellLog()[0].opened, "https://localhost/activity");
    EXPECT_EQ(Testing::shellLog()[0].show, SW_SHOWMAXIMIZED);
    // Checked without moving the clock, so it is the click that closed the banner and not its
    // timer.
    EXPECT_EQ(ActivityWnd::current(), nullptr);

    // The close button only closes.
    Testing::clearShellLog();
    banner = ActivityWnd::show(owner->GetHWND());
    idle();
    clickControl(banner->GetHWND(), banner->GetPaintManager()->FindControl(L"close_btn"));
    // The log was emptied just before, so an empty log means that the close button did not even
    // try to open the link.
    EXPECT_TRUE(Testing::shellLog().empty());
    EXPECT_EQ(ActivityWnd::current(), nullptr);

    // Left alone it goes after 7 s.
    banner = ActivityWnd::show(owner->GetHWND());
    // One millisecond short of the limit the banner must still be there; the single millisecond
    // after it must close it. Together they pin the time exactly.
    TestLoop::advance(ActivityWnd::kAutoCloseMs - 1);
    EXPECT_EQ(ActivityWnd::current(), banner);
    TestLoop::advance(1);
    EXPECT_EQ(ActivityWnd::current(), nullptr);

    // A link off the sites' hosts never opens.
    settings->setString("activity_url", "https://elsewhere.example/phish");
    banner = ActivityWnd::show(owner->GetHWND());
    idle();
    clickControl(banner->GetHWND(), banner->GetPaintManager()->FindControl(L"image"));
    // A refused link is logged as well, with nothing opened. The log was last cleared before the
    // close button's part, and neither that part nor the timed close adds an entry, so the refusal
    // is the only one.
    ASSERT_EQ(Testing::shellLog().size(), 1u);
    EXPECT_TRUE(Testing::shellLog()[0].opened.empty());
    // The settings singleton outlives the test and ShellTest::TearDown does not reset this value.
    settings->setString("activity_url", "");
}

TEST_F(SmallWindowsTest, TheMessageWindowKeepsItsFirstHeightAndClosesFiveSecondsAfterItWasShown) {
    InfoShowingWnd* box = InfoShowingWnd::showMessage(100, L"杠杆切换成功", InfoShowingWnd::kGreen);
    ASSERT_NE(box, nullptr);
    idle();
    EXPECT_TRUE(::IsWindowVisible(box->GetHWND()));
    EXPECT_EQ(box->getMessage(), L"杠杆切换成功");
    EXPECT_EQ(box->getMessageColour(), 0xFF4D9E3Fu);
    // The height is the first argument of showMessage, here 100.
    EXPECT_EQ(rectOf(box->GetHWND()).bottom - rectOf(box->GetHWND()).top, 100);

    TestLoop::advance(3000);
    const std::wstring refusal = L"您当前有(BTC合约/LTC合约)持仓或者挂单,暂不能切换20倍杠杆";
    // Asks for a height of 200 while the window is open: the same window takes the new text and
    // colour, but keeps its 100.
    EXPECT_EQ(InfoShowingWnd::showMessage(200, refusal, InfoShowingWnd::kRed), box);
    idle();
    EXPECT_EQ(box->getMessage(), refusal);
    EXPECT_EQ(box->getMessageColour(), 0xFFDB5542u);
    EXPECT_EQ(rectOf(box->GetHWND()).bottom - rectOf(box->GetHWND()).top, 100) << "the first height stays";
    // The refusal fits the window's width: no text is cut.
    CControlUI* info = box->GetPaintManager()->FindControl(L"info");
    const SIZE text = CRenderEngine::GetTextSize(box->GetPaintManager(), refusal.c_str(), -1);
    // The text needs 24 pixels of the control's width to spare, so a longer refusal or a narrower
    // skin fails here.
    EXPECT_LE(text.cx + 24, info->GetPos().right - info->GetPos().left);

    // 3000 + 1999 = 4999 ms since the first message, and the next step makes it 5000. Had the
    // second message restarted the time, the window would stay until 3000 + 5000 = 8000 ms.
    TestLoop::advance(1999);
    EXPECT_EQ(InfoShowingWnd::current(), box) << "the second message does not restart the time";
    TestLoop::advance(1);
    EXPECT_EQ(InfoShowingWnd::current(), nullptr);

    box = InfoShowingWnd::showMessage(100, L"x", 0);
    idle();
    // The button closes the window at once, with no time advanced.
    clickControl(box->GetHWND(), box->GetPaintManager()->FindControl(L"ok"));
    EXPECT_EQ(InfoShowingWnd::current(), nullptr);
}

TEST_F(SmallWindowsTest, AFuturesSwitchRefusalIsShownInTheMessageWindowInRed) {
    const std::wstring refusal = TASK::futuresSwitchRefusal(L"全仓");
    {
        // The task layer's message reaches a window only while this object lives, so its scope
        // ends before the second refusal is sent.
        ShellWindowHooks hooks;
        TASK::showFuturesSwitchMessage(refusal);
        idle();
        ASSERT_NE(InfoShowingWnd::current(), nullptr);
        EXPECT_EQ(InfoShowingWnd::current()->getMessage(), refusal);
        EXPECT_EQ(InfoShowingWnd::current()->getMessageColour(), 0xFFDB5542u);
        // Closed by hand, because a window left open here would make the nullptr check at the end
        // fail even if the second refusal opened nothing.
        InfoShowingWnd::current()->Close(IDOK);
        idle();
    }
    // Gone with the shell's hooks: a later refusal opens nothing.
    TASK::showFuturesSwitchMessage(refusal);
    idle();
    EXPECT_EQ(InfoShowingWnd::current(), nullptr);
}

TEST_F(SmallWindowsTest, TheLoadingIconTurnsEveryFiftyMillisecondsAndStartsAgainFromFrameZero) {
    ProbeWindow* owner = openOwner();
    auto* icon = new CUILoadingIcon;
    ASSERT_NE(icon->Create(owner->GetHWND(), L"LoadingIcon", 0x80880000, 0, 100, 100, 40, 40), nullptr);
    idle();
    ASSERT_TRUE(icon->hasImage()) << "the frame strip is a resource of the program";
    WindowInfo info;
    ASSERT_TRUE(getWindowInfo(icon->GetHWND(), &info));
    EXPECT_TRUE(info.layered);

    icon->start();
    // The index names the frame to be drawn next: start() draws frame 0 and leaves 1.
    EXPECT_EQ(icon->getFrameIndex(), 1) << "frame 0 drawn at once";
    EXPECT_TRUE(::IsWindowVisible(icon->GetHWND()));
    PixelView first;
    ASSERT_TRUE(windowPixels(icon->GetHWND(), &first));
    EXPECT_EQ(first.width, 40);
    // Copied out before time moves on, so that the later picture is compared with frame 0 itself
    // and not with whatever the window's pixels have become.
    const std::vector<uint32_t> frame0(first.data, first.data + 40 * 40);
    TestLoop::advance(CUILoadingIcon::kFrameMs * 5);
    // Five ticks on from 1.
    EXPECT_EQ(icon->getFrameIndex(), 6);
    PixelView later;
    ASSERT_TRUE(windowPixels(icon->GetHWND(), &later));
    EXPECT_NE(std::vector<uint32_t>(later.data, later.data + 40 * 40), frame0) << "the picture moves";
    // 5 + 19 = 24 ticks of 50 ms make the 1200 ms turn, after which the index is back at the 1 it
    // had after start().
    TestLoop::advance(CUILoadingIcon::kFrameMs * 19);
    EXPECT_EQ(icon->getFrameIndex(), 1) << "a whole turn in 1200 ms";

    icon->stop();
    EXPECT_FALSE(::IsWindowVisible(icon->GetHWND()));
    TestLoop::advance(1000);
    // -1 marks a stopped icon. The 1000 ms before it would be 20 ticks, so a timer still running
    // would have shown.
    EXPECT_EQ(icon->getFrameIndex(), -1);
    icon->start();
    EXPECT_EQ(icon->getFrameIndex(), 1) << "again from frame 0";
    // If the first start's timer had survived stop(), two ticks would fall into this one period
    // and the index would be 3.
    TestLoop::advance(CUILoadingIcon::kFrameMs);
    EXPECT_EQ(icon->getFrameIndex(), 2) << "one animation, not two";
}

// Icons made one after the other show the same frames, and one icon going does not take the
// picture from the others.
TEST_F(SmallWindowsTest, LoadingIconsShowTheSameFramesWhicheverGoesFirst) {
    ProbeWindow* owner = openOwner();
    auto* first = new CUILoadingIcon;
    auto* second = new CUILoadingIcon;
    ASSERT_NE(first->Create(owner->GetHWND(), L"LoadingIcon", 0x80880000, 0, 100, 100, 40, 40), nullptr);
    ASSERT_NE(second->Create(owner->GetHWND(), L"LoadingIcon", 0x80880000, 0, 200, 100, 40, 40), nullptr);
    idle();
    ASSERT_TRUE(first->hasImage());
    ASSERT_TRUE(second->hasImage());
    // Gives an empty vector when the pixels cannot be read or the size is not 40 by 40.
    const auto frameOf = [](CUILoadingIcon* icon) {
        PixelView view;
        if (!windowPixels(icon->GetHWND(), &view) || view.width != 40 || view.height != 40) return std::vector<uint32_t>();
        return std::vector<uint32_t>(view.data, view.data + 40 * 40);
    };
    first->start();
    const std::vector<uint32_t> frame0 = frameOf(first);
    // Rules out the empty vector first; otherwise two failed reads would compare equal further
    // down and pass.
    ASSERT_EQ(frame0.size(), 40u * 40u);
    // At least one of the 1600 pixels must differ from 0, since a blank picture would also be the
    // same in each icon.
    EXPECT_NE(std::count(frame0.begin(), frame0.end(), 0u), 40 * 40) << "frame 0 shows something";
    ::DestroyWindow(first->GetHWND());
    idle();
    second->start();
    // The second icon was created while the first lived but draws only after it is gone, so its
    // picture must not depend on the first.
    EXPECT_EQ(frameOf(second), frame0);
    TestLoop::advance(CUILoadingIcon::kFrameMs * 3);
    EXPECT_NE(frameOf(second), frame0) << "the picture moves";
    // An icon made once the others are gone reads the strip again.
    ::DestroyWindow(second->GetHWND());
    // Both icons have to be gone before the third is created, or it could still share their
    // picture and the fresh read would go untested.
    idle();
    auto* third = new CUILoadingIcon;
    ASSERT_NE(third->Create(owner->GetHWND(), L"LoadingIcon", 0x80880000, 0, 100, 100, 40, 40), nullptr);
    idle();
    third->start();
    EXPECT_EQ(frameOf(third), frame0);
    ::DestroyWindow(third->GetHWND());
    idle();
}

TEST_F(SmallWindowsTest, WindowsThatExistOnceLeaveNoPointerWhateverOrderTheyGoIn) {
    // The owner first (its owned windows go with it), or each window on its own.
    for (int order = 0; order < 2; ++order) {
        ProbeWindow* owner = openOwner();
        // showMessage is given no owner, yet in order 0 the message window must go when this frame
        // is destroyed, so the frame is registered before the call.
        NData::FrameManager::getInstance()->addFrame("frame0", owner);
        VersionInfoWnd* about = VersionInfoWnd::open(owner->GetHWND());
        ActivityWnd* banner = ActivityWnd::show(owner->GetHWND());
        InfoShowingWnd* box = InfoShowingWnd::showMessage(100, L"x", 0);
        idle();
        ASSERT_TRUE(about && banner && box);
        if (order == 0) {
            ::DestroyWindow(owner->GetHWND());
        } else {
            ::DestroyWindow(box->GetHWND());
            ::DestroyWindow(about->GetHWND());
            ::DestroyWindow(banner->GetHWND());
            ::DestroyWindow(owner->GetHWND());
        }
        // Lets the destruction finish before the pointers are checked.
        idle();
        EXPECT_EQ(VersionInfoWnd::current(), nullptr) << order;
        EXPECT_EQ(ActivityWnd::current(), nullptr) << order;
        EXPECT_EQ(InfoShowingWnd::current(), nullptr) << order;
        // The second round registers a new owner under the same name, and this entry points to a
        // destroyed window.
        NData::FrameManager::getInstance()->removeFrame("frame0");
        // Pending closes of the dead windows do nothing.
        TestLoop::advance(10000);
    }
}

}  // namespace
