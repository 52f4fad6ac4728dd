/*
 * Opens program windows from layouts in a skin folder, feeds them pointer and key input, and runs
 * the message loop until idle after each step, so a test can assert right after the call. SetUp
 * must run first: it starts virtual time and makes the folder that writeLayout fills and the
 * resource path points at. A window notes each notification before handing it to its base class.
 * TearDown destroys the windows still open, drains the loop, and only then requires that no window
 * and no control is left alive.
 */
#include "AppWindowFixture.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/dui/UITestSupport.h"
#include "platform/win32/Folders.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/WindowHost.h"

using namespace Velmor::Platform;

HWND ProbeWindow::open(HWND owner, DWORD style) {
    HWND h = Create(owner, className.c_str(), style, 0, 100, 100, 0, 0);
    TestLoop::runUntilIdle();
    return h;
}

ProbeWindow::~ProbeWindow() {
    if (destroyed) *destroyed = true;
}

void ProbeWindow::Notify(TNotifyUI& msg) {
    notes.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
    notifications.push_back(msg);
    OWindowImplBase::Notify(msg);
}

namespace {

std::string skinFolder() { return applicationFolder() + "/app-skin"; }

}  // namespace

void AppWindowTest::SetUp() {
    MessageLoopClock::useVirtualTime(1000000);
    TestLoop::runUntilIdle();
    TestLoop::takeQuit();
    ::mkdir(applicationFolder().c_str(), 0755);
    ::mkdir(skinFolder().c_str(), 0755);
    CPaintManagerUI::SetResourceZip(L"");
    CPaintManagerUI::SetResourcePath(utf8ToWide(skinFolder()).c_str());
}

void AppWindowTest::TearDown() {
    for (HWND h : topLevelWindows()) DestroyWindow(h);
    Input::pointerLeft();
    // Key state lives in Input, not in the fixture, so a key left down by one test would still be
    // down in the next.
    for (UINT vk = 0; vk < 256; ++vk)
        if (Input::isKeyDown(vk)) Input::key(vk, false);
    TestLoop::runUntilIdle();
    TestLoop::takeQuit();
    EXPECT_EQ(liveWindowCount(), 0);
    EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
}

void AppWindowTest::idle() { TestLoop::runUntilIdle(); }

POINT AppWindowTest::centerOf(HWND hwnd, CControlUI* control, int dx, int dy) {
    const RECT& rc = control->GetPos();
    // Worked out in client coordinates first: a control from left 10 to right 110 with dx 5 gives
    // x 65, before ClientToScreen adds the window's origin.
    POINT p{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy};
    ClientToScreen(hwnd, &p);
    return p;
}

void AppWindowTest::press(POINT screen, bool down, bool right) {
    Input::mouseMove(screen);
    Input::mouseButton(right ? Input::Right : Input::Left, down, screen);
    idle();
}

void AppWindowTest::moveTo(POINT screen) {
    Input::mouseMove(screen);
    idle();
}

void AppWindowTest::key(UINT vk, bool down) {
    Input::key(vk, down);
    idle();
}

void AppWindowTest::writeLayout(const std::wstring& name, const std::string& xml) {
    const std::string path = skinFolder() + "/" + wideToUtf8(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(xml.data(), 1, xml.size(), f);
    std::fclose(f);
}
