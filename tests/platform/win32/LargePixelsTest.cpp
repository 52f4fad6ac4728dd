// Memory for pictures: small ones from the heap, those of 2 MB and more mapped on 2 MB
// boundaries; zeroed, all of it writable, given back, and a window's back buffer keeps its
// picture across sizes on either side of the boundary.

#include "platform/win32/LargePixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/WindowHost.h"
#include "platform/win32/win32.h"

using namespace Velmor::Platform;

TEST(LargePixels, ComeZeroedWritableAndAlignedWhenLarge) {
    const size_t kHuge = size_t(2) << 20;
    for (size_t bytes : {size_t(1), size_t(4096), kHuge - 4, kHuge, kHuge + 12, size_t(1920) * 1080 * 4}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(allocateLargePixels(bytes));
        ASSERT_NE(nullptr, p);
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
        EXPECT_EQ(0u, nonzero);
        if (bytes >= kHuge) EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % kHuge);
        std::memset(p, 0xAB, bytes);
        EXPECT_EQ(0xAB, p[bytes - 1]);
        freeLargePixels(p, bytes);
    }
    // Memory given back comes again zeroed.
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<unsigned char*>(allocateLargePixels(size_t(8) << 20));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, p[12345]);
        p[12345] = 1;
        freeLargePixels(p, size_t(8) << 20);
    }
}

namespace {
LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
}  // namespace

TEST(LargePixels, WindowBuffersKeepTheirPictureAcrossSizes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = L"LargePixelsWnd";
    RegisterClassExW(&wc);
    HWND h = CreateWindowExW(0, L"LargePixelsWnd", L"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, h);
    PixelView view{};
    ASSERT_TRUE(windowPixels(h, &view));
    ASSERT_NE(nullptr, view.data);
    const_cast<uint32_t*>(view.data)[0] = 0xFF123456;
    // Past 2 MB (mapped) and back under it (the heap): the top-left pixel stays, the rest
    // of a grown picture is black.
    for (const SIZE size : {SIZE{1920, 1080}, SIZE{300, 200}}) {
        SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        ASSERT_TRUE(windowPixels(h, &view));
        ASSERT_EQ(size.cx, view.width);
        EXPECT_EQ(0xFF123456u, view.data[0]);
        EXPECT_EQ(0u, view.data[size_t(view.height - 1) * size_t(view.width) + size_t(view.width - 1)]);
    }
    DestroyWindow(h);
}
