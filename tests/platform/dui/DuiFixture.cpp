/*
 * Drives real windows of the library without a display: input is injected, the message loop is run
 * until idle, and only then does a test look at the result. TestWindow records and can intercept
 * what passes through it before the library's own handling, and deletes itself on its final
 * message. DuiTest starts from a fixed clock and the packed skin, and at the end destroys leftover
 * windows and checks that no window, manager or control survives. Skin paths, the clock and input
 * state are shared by the whole process, so SetUp and TearDown must put them back.
 */
#include "DuiFixture.h"

#include "platform/dui/SkinArchive.h"
#include "platform/win32/Folders.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

using namespace Velmor::Platform;

HWND TestWindow::open(int x, int y, HWND owner, DWORD style) {
    HWND h = Create(owner, m_className.c_str(), style, 0, x, y, 0, 0);
    // Shown windows are laid out and painted before anyone can click them.
    TestLoop::runUntilIdle();
    return h;
}

// The note is taken first, so it is kept whatever the hook does; the base class handles the
// message last.
void TestWindow::Notify(TNotifyUI& msg) {
    notes.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
    if (onNotify) onNotify(msg);
    WindowImplBase::Notify(msg);
}

LRESULT TestWindow::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Logged before the filter decides, so a key the filter consumes still shows up in the order.
    if (order && uMsg == WM_KEYDOWN) order->push_back(m_className + L".filter");
    if (filter && filter(uMsg, wParam, lParam)) {
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT TestWindow::TranslateAccelerator(MSG* pMsg) {
    if (order && pMsg->message == WM_KEYDOWN) order->push_back(m_className + L".accelerator");
    // Zero means the key was taken and goes no further; one lets it pass on.
    return accelerator && accelerator(pMsg) ? 0 : 1;
}

LRESULT TestWindow::ResponseDefaultKeyEvent(WPARAM wParam) {
    return escCloses ? WindowImplBase::ResponseDefaultKeyEvent(wParam) : 0;
}

LRESULT TestWindow::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    LRESULT r = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    m_PaintManager.AddTranslateAccelerator(this);
    return r;
}

// The accelerator is unregistered while the manager still exists. Nothing may touch a member after
// the delete, so the flag is set before it, and windows must be created with new.
void TestWindow::OnFinalMessage(HWND hWnd) {
    m_PaintManager.RemoveTranslateAccelerator(this);
    WindowImplBase::OnFinalMessage(hWnd);
    if (destroyedFlag) *destroyedFlag = true;
    delete this;
}

void DuiTest::SetUp() {
    MessageLoopClock::useVirtualTime(1000000);
    TestLoop::runUntilIdle();
    TestLoop::takeQuit();
    // The skin packed by the build lies beside the test program.
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin").c_str());
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    Velmor::Dui::setNotifyLogging(true);
    Velmor::Dui::clearNotifyLog();
}

void DuiTest::TearDown() {
    // Destroying only starts the end of a window; the loop below must run so that it deletes
    // itself before the counts are checked.
    for (HWND h : topLevelWindows()) DestroyWindow(h);
    Input::pointerLeft();
    // A key left down would look held to the next test.
    for (UINT vk = 0; vk < 256; ++vk)
        if (Input::isKeyDown(vk)) Input::key(vk, false);
    TestLoop::runUntilIdle();
    TestLoop::takeQuit();
    Velmor::Dui::setNotifyLogging(false);
    Velmor::Dui::clearNotifyLog();
    EXPECT_EQ(liveWindowCount(), 0);
    EXPECT_EQ(CPaintManagerUI::LiveManagerCount(), 0);
    EXPECT_EQ(CControlUI::LiveCount(), 0) << "controls leaked";
}

void DuiTest::idle() { TestLoop::runUntilIdle(); }

// Control positions are in client coordinates, input is in screen coordinates. A control from 10
// to 270 has its middle at x = 140, to which dx is added before converting.
POINT DuiTest::centerOf(HWND hwnd, CControlUI* control, int dx, int dy) {
    const RECT& rc = control->GetPos();
    POINT p{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2 + dy};
    ClientToScreen(hwnd, &p);
    return p;
}

void DuiTest::press(HWND, POINT screen, bool down) {
    Input::mouseMove(screen);
    Input::mouseButton(Input::Left, down, screen);
    idle();
}

void DuiTest::moveTo(POINT screen) {
    Input::mouseMove(screen);
    idle();
}

void DuiTest::click(HWND hwnd, CControlUI* control, int dx, int dy) {
    ASSERT_NE(control, nullptr);
    // Fixed before the press, so the release lands on the same spot even if the press moves the
    // control.
    POINT p = centerOf(hwnd, control, dx, dy);
    press(hwnd, p, true);
    press(hwnd, p, false);
}

void DuiTest::doubleClick(HWND hwnd, CControlUI* control) {
    POINT p = centerOf(hwnd, control);
    for (int i = 0; i < 2; ++i) {
        press(hwnd, p, true);
        press(hwnd, p, false);
    }
}

void DuiTest::key(UINT vk, wchar_t ch) {
    Input::key(vk, true, false, ch);
    Input::key(vk, false);
    idle();
}

void DuiTest::typeText(const std::wstring& text) {
    for (wchar_t c : text) {
        UINT vk = 0xE7;  // a key that carries its character
        // Virtual key codes of digits and letters equal their ASCII codes in upper case: 'a' gives
        // 0x41.
        if (c >= L'0' && c <= L'9') vk = c;
        if (c >= L'a' && c <= L'z') vk = c - L'a' + L'A';
        Input::key(vk, true, false, c);
        Input::key(vk, false);
    }
    idle();
}

std::wstring DuiTest::tempSkinFolder() {
    std::string home = applicationFolder() + "/dui-skin";
    ::mkdir(applicationFolder().c_str(), 0755);
    ::mkdir(home.c_str(), 0755);
    return utf8ToWide(home);
}

void DuiTest::writeSkinFile(const std::wstring& name, const std::string& content) {
    std::string path = wideToUtf8(tempSkinFolder() + L"/" + name);
    // Opening for writing truncates, so an older file of that name is replaced whole.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}
