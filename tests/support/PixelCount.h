#pragma once
// Counting the pixels of a screenshot that show a colour, for the X11 suites (they link Cairo).

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Testing {

// Pixels of rc in an ARGB32 surface whose RGB lies within `tolerance` (sum of the channel
// differences) of rgb.
inline int countNear(cairo_surface_t* s, const RECT& rc, uint32_t rgb, int tolerance) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            const int d = std::abs(int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF)) +
                          std::abs(int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF)) +
                          std::abs(int(p & 0xFF) - int(rgb & 0xFF));
            if (d <= tolerance) ++n;
        }
    return n;
}

}  // namespace Testing
}  // namespace Velmor
