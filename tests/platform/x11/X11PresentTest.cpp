// What the x11 back end puts on the screen: after every step of a scripted session of
// windows (paints of parts, overlapping damage, a child moved, hidden and destroyed, a resize,
// a window covered and uncovered) the X window shows exactly the full composition of the
// windows' pictures, while only the damaged parts were composed and sent. Both ways of
// sending run: shared memory (MIT-SHM) and plain requests.

#include "platform/display/DisplayBackend.h"
#include "platform/display/X11Display.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/support/X11Fixture.h"

#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Velmor::Platform;
using namespace Velmor::Testing;

namespace {

const wchar_t* kPainter = L"VelmorPresentTestWnd";

// Each window paints its colour over its whole client area, whatever the update area, and a
// dark mark whose place follows its generation: a paint that is not clipped to the update
// area would change pixels that no one damaged.
struct Look {
    uint32_t colour = 0xFF808080;
    int generation = 0;
    // Instead of drawing: copy these parts from a picture of the colour (as a view with
    // pictures of its own does), or draw nothing at all.
    std::vector<RECT> blits;
    bool drawNothing = false;
};
std::map<HWND, Look> g_look;
std::map<HWND, int> g_paints;

LRESULT CALLBACK painterProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    ++g_paints[h];
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) {
        RECT rc;
        GetClientRect(h, &rc);
        const Look& look = g_look[h];
        if (look.drawNothing) {
            EndPaint(h, &ps);
            return 0;
        }
        if (!look.blits.empty()) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, static_cast<int>(rc.right), static_cast<int>(rc.bottom));
            HGDIOBJ previous = SelectObject(memory, bitmap);
            {
                Gdiplus::Graphics g(memory);
                g.Clear(Gdiplus::Color(look.colour));
            }
            for (const RECT& r : look.blits)
                BitBlt(dc, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                       static_cast<int>(r.bottom - r.top), memory, static_cast<int>(r.left), static_cast<int>(r.top),
                       SRCCOPY);
            SelectObject(memory, previous);
            DeleteObject(bitmap);
            DeleteDC(memory);
            EndPaint(h, &ps);
            return 0;
        }
        Gdiplus::Graphics g(dc);
        Gdiplus::SolidBrush fill{Gdiplus::Color(look.colour)};
        g.FillRectangle(&fill, 0, 0, static_cast<int>(rc.right), static_cast<int>(rc.bottom));
        Gdiplus::SolidBrush mark{Gdiplus::Color(0xFF101010)};
        const int mx = rc.right > 8 ? (look.generation * 13) % (rc.right - 8) : 0;
        const int my = rc.bottom > 8 ? (look.generation * 7) % (rc.bottom - 8) : 0;
        g.FillRectangle(&mark, mx, my, 8, 8);
    }
    EndPaint(h, &ps);
    return 0;
}

class X11Present : public X11Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        setenv("VELMOR_X11_SHM", GetParam() ? "1" : "0", 1);
        X11Test::SetUp();
        unsetenv("VELMOR_X11_SHM");
        if (HasFatalFailure()) return;
        if (GetParam() && !x11PutCounts().sharedMemory) GTEST_SKIP() << "the X server offers no MIT-SHM here";
        ASSERT_EQ(x11PutCounts().sharedMemory, GetParam());
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = painterProc;
        wc.lpszClassName = kPainter;
        RegisterClassExW(&wc);
        g_look.clear();
        g_paints.clear();
    }

    HWND window(DWORD style, int x, int y, int w, int h, uint32_t colour, HWND parent = nullptr) {
        HWND made = CreateWindowExW(0, kPainter, L"", style & ~WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
        g_look[made].colour = colour;
        if (style & WS_VISIBLE) ShowWindow(made, parent ? SW_SHOWNOACTIVATE : SW_SHOWNORMAL);
        return made;
    }

    // Pixels sent to the server since the last call.
    uint64_t sentSinceLast() {
        const uint64_t now = x11PutCounts().putPixels;
        const uint64_t sent = now - lastSent_;
        lastSent_ = now;
        return sent;
    }

    // A change of look, painted where it is invalidated.
    void restyle(HWND h, const RECT* area, uint32_t colour) {
        g_look[h].colour = colour;
        ++g_look[h].generation;
        InvalidateRect(h, area, FALSE);
    }

    uint64_t lastSent_ = 0;
};

TEST_P(X11Present, AfterEveryStepTheScreenIsTheFullCompositionAndOnlyDamageIsSent) {
    // A frame with two panes; the second holds a small box of its own.
    HWND top = window(WS_POPUP | WS_VISIBLE, 60, 40, 420, 320, 0xFF2050A0);
    HWND left = window(WS_CHILD | WS_VISIBLE, 20, 20, 150, 120, 0xFFC03030, top);
    HWND right = window(WS_CHILD | WS_VISIBLE, 200, 150, 180, 140, 0xFF30A040, top);
    HWND box = window(WS_CHILD | WS_VISIBLE, 10, 10, 60, 50, 0xFFE0D020, right);
    ASSERT_TRUE(showsFullComposition(top)) << "first picture";
    sentSinceLast();

    // A part of a pane repaints: only that part reaches the screen, the rest of the pane's
    // new look stays unpainted.
    RECT cell{30, 40, 70, 60};
    restyle(left, &cell, 0xFFFF8000);
    ASSERT_TRUE(showsFullComposition(top)) << "a part of a pane";
    EXPECT_EQ(sentSinceLast(), 40u * 20u) << "only the damaged part is sent";

    // Two invalid parts of the frame (one update area: their box) and a grandchild.
    RECT a{100, 100, 260, 200}, b{180, 160, 300, 260};
    restyle(top, &a, 0xFF405060);
    InvalidateRect(top, &b, FALSE);
    restyle(box, nullptr, 0xFF00FFFF);
    ASSERT_TRUE(showsFullComposition(top)) << "two parts of the frame and a grandchild";
    EXPECT_EQ(sentSinceLast(), 200u * 160u + 60u * 50u);

    // A child moves, then is hidden, shown and destroyed.
    SetWindowPos(left, nullptr, 60, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(showsFullComposition(top)) << "a pane moved";
    ShowWindow(right, SW_HIDE);
    ASSERT_TRUE(showsFullComposition(top)) << "a pane hidden with its box";
    restyle(box, nullptr, 0xFFFF00FF);  // hidden: nothing of it shows
    ASSERT_TRUE(showsFullComposition(top)) << "a hidden box repainted";
    ShowWindow(right, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(showsFullComposition(top)) << "the pane shown again";
    DestroyWindow(left);
    ASSERT_TRUE(showsFullComposition(top)) << "a pane destroyed";

    // The frame grows and shrinks.
    SetWindowPos(top, nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(showsFullComposition(top)) << "the frame grew";
    SetWindowPos(top, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(showsFullComposition(top)) << "the frame shrank";
    sentSinceLast();

    // Another client's window covers part of the frame and goes: the uncovered part comes
    // back from the kept picture, and no window paints for it.
    ::Window root = DefaultRootWindow(inspect_);
    ::Window cover = XCreateSimpleWindow(inspect_, root, 100, 80, 120, 90, 0, 0, 0xFFFFFF);
    XMapRaised(inspect_, cover);
    XFlush(inspect_);
    ASSERT_TRUE(waitForPixel(150, 120, 0xFFFFFFFF));
    std::map<HWND, int> paintsBefore = g_paints;
    XDestroyWindow(inspect_, cover);
    XFlush(inspect_);
    ASSERT_TRUE(showsFullComposition(top)) << "uncovered";
    EXPECT_EQ(g_paints, paintsBefore) << "an uncovered part is put back from the kept picture";
    const uint64_t exposed = sentSinceLast();
    EXPECT_GT(exposed, 0u);
    EXPECT_LE(exposed, 120u * 90u) << "only the uncovered part is sent again";
}

TEST_P(X11Present, WhatAPaintDrewIsItsDamage) {
    HWND top = window(WS_POPUP | WS_VISIBLE, 60, 40, 300, 200, 0xFF2050A0);
    HWND pane = window(WS_CHILD | WS_VISIBLE, 40, 30, 200, 150, 0xFF30A040, top);
    ASSERT_TRUE(showsFullComposition(top));
    sentSinceLast();

    // The whole pane is invalid, but its paint copies a few parts of a picture: only those
    // are composed and sent, where they lie in the frame.
    g_look[pane].blits = {RECT{0, 0, 20, 10}, RECT{150, 100, 180, 130}, RECT{190, 140, 260, 170}};
    restyle(pane, nullptr, 0xFFFFA0A0);
    ASSERT_TRUE(showsFullComposition(top));
    EXPECT_EQ(sentSinceLast(), 20u * 10u + 30u * 30u + 10u * 10u) << "blits damage their own part, within the pane";

    // Overlapping parts in one paint: each is composed and sent (the overlap twice, which
    // costs less here than their box).
    g_look[pane].blits = {RECT{10, 20, 110, 80}, RECT{60, 50, 160, 110}};
    restyle(pane, nullptr, 0xFF7070FF);
    ASSERT_TRUE(showsFullComposition(top)) << "overlapping damage";
    EXPECT_EQ(sentSinceLast(), 2u * 100u * 60u);

    // A paint that only validates changes nothing and sends nothing.
    g_look[pane].drawNothing = true;
    const int paints = g_paints[pane];
    restyle(pane, nullptr, 0xFF000000);
    ASSERT_TRUE(pumpUntil([&] { return g_paints[pane] > paints; }));
    ASSERT_TRUE(showsFullComposition(top));
    EXPECT_EQ(sentSinceLast(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlainRequests, X11Present, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Shm" : "PutImage"; });

}  // namespace
