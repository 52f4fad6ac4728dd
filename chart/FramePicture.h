#pragma once
// The two off-screen pictures of a frame's host view, and one paint of the frame into them.
// The base picture keeps every pane's base layers between paints: only what was invalidated
// is drawn again. The overlay picture is the base with the overlays (legends, cross-hair,
// drawing tools, axis buttons) drawn over it on every paint. Only what changed moves: the
// parts the last overlays drew and the base layers just drawn are copied back from the base,
// the overlays are drawn, and changed() says which parts of the window are out of date.
//
// The first paint after make(), and any paint whose layout moved an area, copies and
// presents the whole frame.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "chart/PaintDamage.h"
#include "platform/win32/win32.h"

namespace Gdiplus {
class Graphics;
}

namespace Velmor {
namespace Chart {

class FramePicture {
public:
    FramePicture();
    ~FramePicture();
    FramePicture(const FramePicture&) = delete;
    FramePicture& operator=(const FramePicture&) = delete;

    // Both pictures at this size, opaque black, in memory DCs compatible with `compatible`;
    // false when they could not be made (nothing is drawn until the next make).
    bool make(HDC compatible, int width, int height);
    // The pictures and their DCs.
    void release();
    bool ready() const;
    int width() const { return width_; }
    int height() const { return height_; }
    Gdiplus::Graphics* baseGraphics() const;
    HDC baseDC() const;
    HDC overlayDC() const;

    // Lays the frame out and paints it (base pass, then overlays).
    void paint(const std::string& frame);
    // What the last paint changed in the overlay picture, for the window.
    const PaintDamage& changed() const { return changed_; }
    // Copies those parts from the overlay picture to a DC (the window's).
    void present(HDC target) const;

private:
    struct Buffer;
    static void copy(HDC to, HDC from, const PaintDamage& parts, int width, int height);

    std::unique_ptr<Buffer> base_;
    std::unique_ptr<Buffer> overlay_;
    PaintDamage lastOverlay_;
    PaintDamage drawnBase_;
    PaintDamage drawnOverlay_;
    PaintDamage restore_;
    PaintDamage changed_;
    int width_ = 0;
    int height_ = 0;
    bool fresh_ = true;
};

}  // namespace Chart
}  // namespace Velmor
