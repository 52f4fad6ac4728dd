#pragma once
// The parts of a frame's picture that one painting pass drew, as rectangles in client
// pixels, so that the host view copies only those between its two pictures and to the
// window instead of the whole frame on every paint.
//
// Rectangles are clipped to the picture; a rectangle inside one already held adds nothing.
// Past a few dozen rectangles a new one joins the nearest held one; once they cover most of
// the picture the damage becomes "everything" (one copy of the whole picture is then
// cheaper than many small ones).
//
// While the chart manager draws a pass for a recorder (PaintDamage::Recording), the plotters
// that draw only a small part of their area say which part through currentPaintDamage();
// for every other plotter the manager records its whole area.
//
// Threading: UI thread only.

#include <vector>

#include "platform/win32/win32.h"

namespace Velmor {
namespace Chart {

class PaintDamage {
public:
    static constexpr int kMaxRects = 48;

    // Empty, for a picture of this size.
    void reset(int width, int height);
    // Every pixel of a picture of this size.
    static PaintDamage everything(int width, int height);
    // Right and bottom exclusive; empty or outside rectangles add nothing.
    void add(int left, int top, int right, int bottom);
    void add(const RECT& r) { add(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)); }
    // The pixels of a one-pixel line from a to b (both ends lit), as a few boxes along it.
    void addLine(int x1, int y1, int x2, int y2);
    void addAll();
    void addFrom(const PaintDamage& other);

    bool isAll() const { return all_; }
    bool empty() const { return !all_ && rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    // Pixels covered, counting overlaps twice.
    long long area() const { return area_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // While it lives, also collects into *box the box around every part reported to the
    // recorder (one plotter's parts, say).
    class BoundsTap {
    public:
        explicit BoundsTap(RECT* box);
        ~BoundsTap();
        BoundsTap(const BoundsTap&) = delete;
        BoundsTap& operator=(const BoundsTap&) = delete;

    private:
        RECT* previous_;
    };

    // Makes `damage` the recorder of the plotters' reports for its lifetime.
    class Recording {
    public:
        explicit Recording(PaintDamage* damage);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        PaintDamage* previous_;
    };

private:
    std::vector<RECT> rects_;
    bool all_ = false;
    int width_ = 0;
    int height_ = 0;
    long long area_ = 0;
};

// The recorder of the pass being drawn, or null when nobody records.
PaintDamage* currentPaintDamage();

}  // namespace Chart
}  // namespace Velmor
