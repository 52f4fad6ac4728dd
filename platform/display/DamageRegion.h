#pragma once
// The parts of a top-level window's picture that changed since it was last put on the
// screen, as a few rectangles in the window's pixels.
//
// Rectangles may overlap (composing a pixel twice is only work, never wrong): two are joined
// only when their bounding box costs no more pixels than the two apart, so a crosshair's
// vertical and horizontal strips stay two strips instead of becoming the whole window.
// Past kMaxRects the two whose joining wastes the fewest pixels are joined.
//
// Threads: UI thread only.

#include "platform/win32/win32.h"

#include <vector>

namespace Velmor {
namespace Platform {

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 16;

    // Right and bottom exclusive; an empty rectangle adds nothing.
    void add(const RECT& r);
    // Every pixel of a w x h picture.
    void addAll(int w, int h);
    // Drops what lies outside bounds.
    void clipTo(const RECT& bounds);
    void clear() { rects_.clear(); }

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    // Pixels covered, overlaps counted twice.
    long long area() const;

private:
    void joinCheapest();
    std::vector<RECT> rects_;
};

}  // namespace Platform
}  // namespace Velmor
