// The headless back end: selection, synthetic input, window queries and rendered pictures.

#include "platform/display/HeadlessDisplay.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/Input.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/RecordingWindow.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

using namespace Velmor::Platform;

namespace {

using Velmor::Testing::g_fill;
using Velmor::Testing::g_got;
using Velmor::Testing::Got;

// Gives each test a fresh headless display on virtual time and checks at the end that no window is
// left alive. The windows share one recording procedure, whose messages are read back through
// g_got and which paints with the colour in g_fill. A test makes windows, sends input, runs
// TestLoop::runUntilIdle and then looks at what arrived.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without DISPLAY the Auto choice is headless, whatever the machine running the tests has.
        unsetenv("DISPLAY");
        MessageLoopClock::useVirtualTime(1000000);
        ASSERT_NE(startDisplay(DisplayKind::Auto), nullptr);
        ASSERT_STREQ(currentDisplay()->name(), "headless");
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Velmor::Testing::recordingWindowProc;
        wc.lpszClassName = L"HeadlessTestWnd";
        RegisterClassExW(&wc);
        // Both are globals and would carry the messages and colours of the previous test into this
        // one.
        g_got.clear();
        g_fill.clear();
    }
    void TearDown() override {
        for (HWND h : topLevelWindows()) DestroyWindow(h);
        // Keys do not belong to a window, so one left down by a test that stopped early has to be
        // released here, or it could still be down in the next.
        for (UINT vk = 0; vk < 256; ++vk)
            if (Input::isKeyDown(vk)) Input::key(vk, false);
        TestLoop::runUntilIdle();
        stopDisplay();
        EXPECT_EQ(liveWindowCount(), 0);
    }
    HWND make(DWORD style, int x, int y, int w, int h, HWND parent, Gdiplus::ARGB fill) {
        HWND r = CreateWindowExW(0, L"HeadlessTestWnd", L"w", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
        // The handle is the key, so the colour can be stored only after creation; the paints run
        // by the message loop find it.
        g_fill[r] = fill;
        return r;
    }
    std::vector<Got> of(HWND h, UINT msg) { return Velmor::Testing::receivedBy(h, msg); }
};

const DWORD kPane = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

// A plain TEST, because it starts and stops the display itself and the fixture would already have
// one running.
TEST(DisplaySelection, HeadlessWithoutDisplayOrWhenAskedAndX11FallsBackWhenItCannotOpen) {
    unsetenv("DISPLAY");
    unsetenv("VELMOR_DISPLAY");
    ASSERT_NE(startDisplay(), nullptr);
    EXPECT_STREQ(currentDisplay()->name(), "headless");
    // First VELMOR_DISPLAY wins over a DISPLAY that is set. Once it is removed, X11 is tried,
    // cannot open this display, says so on stderr and gives way to headless.
    setenv("DISPLAY", ":4711", 1);
    setenv("VELMOR_DISPLAY", "headless", 1);
    EXPECT_STREQ(startDisplay()->name(), "headless");
    unsetenv("VELMOR_DISPLAY");
    testing::internal::CaptureStderr();
    DisplayBackend* d = startDisplay();
    // The captured text is taken before the ASSERT, which could otherwise return with stderr still
    // captured.
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "headless");
    EXPECT_NE(err.find("running headless"), std::string::npos);
    unsetenv("DISPLAY");
    stopDisplay();
    EXPECT_EQ(currentDisplay(), nullptr);
}

TEST_F(HeadlessTest, ClickReachesTheChildAtItsClientCoordinates) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 50, 40, 100, 80, top, 0xFF0000FF);
    // The point is in top's client area, so the pane gets (60 - 50, 50 - 40) = (10, 10). With the
    // popup at (100, 100), screen coordinates passed on by mistake would show.
    Headless::click(top, 60, 50);
    TestLoop::runUntilIdle();
    auto downs = of(pane, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 10);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(of(pane, WM_LBUTTONUP).size(), 1u);
    EXPECT_TRUE(of(top, WM_LBUTTONDOWN).empty());
}

TEST_F(HeadlessTest, TypedTextArrivesAsCharactersToTheFocusedWindow) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 0, 0, 50, 50, top, 0xFFFFFFFF);
    SetFocus(pane);
    Headless::typeText(L"aB1.中");
    TestLoop::runUntilIdle();
    std::wstring chars;
    for (const Got& g : of(pane, WM_CHAR)) chars += static_cast<wchar_t>(g.wParam);
    EXPECT_EQ(chars, L"aB1.中");
    EXPECT_EQ(of(top, WM_CHAR).size(), 0u);

    Headless::holdKey(VK_TAB);
    TestLoop::runUntilIdle();
    // GetKeyState returns a SHORT whose high bit means down, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_TAB), 0);
    Headless::keyUp(VK_TAB);
    Headless::pressKey('S', Headless::Control);
    TestLoop::runUntilIdle();
    EXPECT_GE(GetKeyState(VK_TAB), 0);
    auto ctrlS = of(pane, WM_CHAR);
    // Ctrl keeps the low five bits of the letter: 'S' is 0x53, which leaves 0x13, that is 19.
    EXPECT_EQ(ctrlS.back().wParam, 19u) << "Ctrl+S gives the control character";
}

TEST_F(HeadlessTest, WindowListShowsTheTreeInZOrderWithState) {
    HWND back = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 5, 5, 10, 10, back, 0xFFFFFFFF);
    HWND front = make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, 0xFFFFFFFF);
    SetWindowTextW(front, L"Velmor");
    std::vector<WindowInfo> list = Headless::windows();
    // Top-level windows come front first, each followed by its children. The window made last is
    // above the other and has the focus.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].hwnd, front);
    EXPECT_TRUE(list[0].focused);
    EXPECT_EQ(list[0].title, L"Velmor");
    EXPECT_EQ(list[1].hwnd, back);
    EXPECT_EQ(list[2].hwnd, pane);
    EXPECT_EQ(list[2].parent, back);
    EXPECT_EQ(list[2].rect.left, 5);
    // All three windows have this class; the frontmost is returned.
    EXPECT_EQ(Headless::findWindow(L"HeadlessTestWnd"), front);
}

TEST_F(HeadlessTest, RenderToPngComposesTheWindowWithItsClippedChildren) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr, 0xFFFF0000);
    // The pane covers x 30 to 49 and y 20 to 39 of a 40 by 30 window, so only its first 10 by 10
    // pixels may show. The pixels (29, 19) and (30, 20) checked below lie on either side of its
    // corner.
    HWND pane = make(kPane, 30, 20, 20, 20, top, 0xFF0000FF);  // hangs over the right and bottom
    TestLoop::runUntilIdle();
    EXPECT_GE(Headless::presentCount(top), 1);
    EXPECT_GE(Headless::presentCount(pane), 1);
    char tmpl[] = "/tmp/velmor-display-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string path = std::string(tmpl) + "/top.png";
    ASSERT_TRUE(Headless::renderToPng(top, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cairo_surface_t* s = PngCodec::decode(bytes.data(), bytes.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s), 40);
    EXPECT_EQ(cairo_image_surface_get_height(s), 30);
    auto px = [&](int x, int y) {
        // Rows are a stride apart, counted in bytes, which may be more than width * 4.
        const unsigned char* d = cairo_image_surface_get_data(s);
        return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + x * 4);
    };
    EXPECT_EQ(px(0, 0), 0xFFFF0000u);
    EXPECT_EQ(px(29, 19), 0xFFFF0000u);
    EXPECT_EQ(px(30, 20), 0xFF0000FFu);
    EXPECT_EQ(px(39, 29), 0xFF0000FFu);
    cairo_surface_destroy(s);

    // Two renders of the same picture are byte-identical.
    std::string again = std::string(tmpl) + "/again.png";
    ASSERT_TRUE(Headless::renderToPng(top, again));
    std::ifstream in2(again, std::ios::binary);
    std::vector<char> bytes2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, bytes2);
}

TEST_F(HeadlessTest, LayeredWindowTakesItsPictureFromAMemoryContext) {
    HWND icon = CreateWindowExW(WS_EX_LAYERED, L"HeadlessTestWnd", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 40, 40);
    HGDIOBJ old = SelectObject(mem, bmp);
    {
        // The block ends the Graphics before its context is used as the source and later deleted.
        Gdiplus::Graphics g(mem);
        Gdiplus::SolidBrush b(Gdiplus::Color(0xFF00FF00));
        g.FillRectangle(&b, 0, 0, 40, 40);
    }
    POINT dst{100, 120}, src{0, 0};
    SIZE size{40, 40};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // One call sets picture, size and place: the window was made at (0, 0) and dst moves it to
    // (100, 120).
    ASSERT_TRUE(UpdateLayeredWindow(icon, nullptr, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA));
    TestLoop::runUntilIdle();
    EXPECT_TRUE(of(icon, WM_PAINT).empty()) << "a layered window gets no WM_PAINT";
    RECT r;
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    std::vector<uint32_t> pixels;
    int w, h;
    ASSERT_TRUE(composeWindow(icon, &pixels, &w, &h));
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    // A bitmap must not be deleted while it is selected into a context, so the old object goes
    // back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

namespace {
// RECT has no comparison of its own, so the four edges are compared.
bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// What a window presents as changed is what its paint could change: the update area, which
// the paint cannot draw outside of (the recording windows fill their whole client area on
// every paint); drawing through GetDC counts as the whole window.
TEST_F(HeadlessTest, APaintChangesOnlyItsUpdateAreaAndPresentsThatPart) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 20, 10, 100, 80, top, 0xFF0000FF);
    TestLoop::runUntilIdle();
    // takeChanged hands over the rectangles gathered so far and forgets them, so these calls also
    // clear away the first paints.
    ASSERT_FALSE(Headless::takeChanged(pane).empty());
    ASSERT_FALSE(Headless::takeChanged(top).empty());
    // The next paint fills the whole client area with the new colour, so a pixel that keeps the
    // old one shows that drawing was clipped to the update area.
    g_fill[pane] = 0xFFFF0000;
    // Right and bottom are exclusive: x 10 to 39 and y 20 to 29 change, while x 9, x 40 and y 30
    // do not.
    const RECT part{10, 20, 40, 30};
    InvalidateRect(pane, &part, FALSE);
    TestLoop::runUntilIdle();
    std::vector<RECT> changed = Headless::takeChanged(pane);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(sameRect(changed[0], part));
    EXPECT_TRUE(Headless::takeChanged(top).empty());
    PixelView v;
    ASSERT_TRUE(windowPixels(pane, &v));
    auto at = [&](int x, int y) { return v.data[static_cast<size_t>(y) * v.width + x]; };
    EXPECT_EQ(at(10, 20), 0xFFFF0000u);
    EXPECT_EQ(at(39, 29), 0xFFFF0000u);
    EXPECT_EQ(at(9, 20), 0xFF0000FFu) << "outside the update area nothing changed";
    EXPECT_EQ(at(40, 29), 0xFF0000FFu);
    EXPECT_EQ(at(10, 30), 0xFF0000FFu);

    // Nothing is drawn; taking and releasing the context is enough for all 100 by 80 pixels to
    // count as changed.
    HDC dc = GetDC(pane);
    ASSERT_NE(dc, nullptr);
    ReleaseDC(pane, dc);
    changed = Headless::takeChanged(pane);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(sameRect(changed[0], RECT{0, 0, 100, 80}));
}

// A child that moves or hides leaves its parent to show again only where it was and is.
TEST_F(HeadlessTest, AMovedOrHiddenChildInvalidatesOnlyItsPlacesInTheParent) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 20, 10, 100, 80, top, 0xFF0000FF);
    TestLoop::runUntilIdle();
    RECT update;
    ASSERT_FALSE(GetUpdateRect(top, &update, FALSE));
    SetWindowPos(pane, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // GetUpdateRect gives a bounding box: {20, 10, 120, 90} and {50, 40, 150, 120} join to {20,
    // 10, 150, 120}.
    ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_TRUE(sameRect(update, RECT{20, 10, 150, 120})) << "the old and the new place";
    // The move's update is painted first, or it would be mixed into the area that hiding leaves.
    TestLoop::runUntilIdle();
    ShowWindow(pane, SW_HIDE);
    ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_TRUE(sameRect(update, RECT{50, 40, 150, 120}));
}

// A grown window shows what its last paint drew until it is painted again, the new part
// black; a window never drawn on (made hidden and sized while it is built) is black at every
// size and is painted whole when it is first shown.
TEST_F(HeadlessTest, AGrownWindowKeepsItsPaintedPictureUntilItsNextPaint) {
    HWND top = make(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0xFFFFFFFF);
    HWND pane = make(kPane, 20, 10, 100, 80, top, 0xFF0000FF);
    HWND hidden = make(WS_POPUP, 0, 0, 100, 80, nullptr, 0xFF00FF00);
    TestLoop::runUntilIdle();
    // The message loop does not run between these size changes and the pixel checks, so no paint
    // can fill the new part first.
    SetWindowPos(pane, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    SetWindowPos(hidden, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
    SetWindowPos(hidden, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOMOVE);
    PixelView v;
    ASSERT_TRUE(windowPixels(pane, &v));
    ASSERT_EQ(v.width, 300);
    auto at = [&](int x, int y) { return v.data[static_cast<size_t>(y) * v.width + x]; };
    EXPECT_EQ(at(0, 0), 0xFF0000FFu) << "the painted part is kept";
    EXPECT_EQ(at(99, 79), 0xFF0000FFu);
    EXPECT_EQ(at(100, 79), 0u) << "the new part is black until the paint";
    EXPECT_EQ(at(299, 199), 0u);
    TestLoop::runUntilIdle();
    // The view is fetched again after the paint; the lambda reads v by reference and so uses the
    // new one.
    ASSERT_TRUE(windowPixels(pane, &v));
    EXPECT_EQ(at(299, 199), 0xFF0000FFu);

    PixelView never;
    ASSERT_TRUE(windowPixels(hidden, &never));
    ASSERT_EQ(never.width, 1920);
    size_t drawn = 0;
    for (size_t i = 0; i < size_t(1920) * 1080; ++i) drawn += never.data[i] != 0;
    EXPECT_EQ(drawn, 0u);
    ShowWindow(hidden, SW_SHOW);
    TestLoop::runUntilIdle();
    ASSERT_TRUE(windowPixels(hidden, &never));
    EXPECT_EQ(never.data[0], 0xFF00FF00u);
    // The last pixel shows that the first paint covered the final size and not just the 100 by 80
    // the window was made with.
    EXPECT_EQ(never.data[size_t(1920) * 1080 - 1], 0xFF00FF00u);
}
