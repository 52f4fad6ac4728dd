#pragma once
// A window class for the tests of the window layer's back ends: every window records the
// messages it gets and paints itself with its own opaque colour on WM_PAINT.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Testing {

struct Got {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message the recording windows got, in order.
inline std::vector<Got> g_got;
// The colour (opaque ARGB) each recording window paints itself with.
inline std::map<HWND, uint32_t> g_fill;

// The messages of one kind a window got, in order.
inline std::vector<Got> receivedBy(HWND h, UINT msg) {
    std::vector<Got> out;
    for (const Got& g : g_got)
        if (g.hwnd == h && g.msg == msg) out.push_back(g);
    return out;
}

// The window procedure of the recording class.
inline LRESULT CALLBACK recordingWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_got.push_back(Got{h, m, w, l});
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) {
        Gdiplus::Graphics g(dc);
        Gdiplus::SolidBrush b{Gdiplus::Color(g_fill[h])};
        RECT rc;
        GetClientRect(h, &rc);
        g.FillRectangle(&b, 0, 0, static_cast<int>(rc.right), static_cast<int>(rc.bottom));
    }
    EndPaint(h, &ps);
    return 0;
}

}  // namespace Testing
}  // namespace Velmor
