#pragma once
// The off-screen pictures of a frame's host view, and one paint of the frame into them.
// The base picture keeps every pane's base layers between paints: only what was invalidated
// is drawn again. The still picture is the base with the overlays that stand still while the
// pointer moves (layout decorations, markers, legends, placed drawing tools) drawn over it;
// the shown picture is the still one with the overlays that follow the pointer (cross-hair,
// cursor tags, axis buttons, the tool being placed) over it. Only what changed moves: the
// parts the last overlays drew and the layers just drawn under them are copied back from the
// picture below, the overlays are drawn, and changed() says which parts of the window are out
// of date.
//
// A paint after a pointer move (nothing queued but the pseudo pane ".none", no still overlay
// changed) leaves the base and still pictures as they are, but for the rows of a legend that
// now shows another bar, and draws only the overlays that follow the pointer: a cross-hair
// move costs the strips its lines, tags and legends take, not the frame.
//
// A paint that changes (nearly) the whole frame (the first after make(), one whose layout
// moved an area) draws every overlay in the shown picture alone and presents the whole
// frame; the still picture is made again from the base at the next pointer move.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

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

    // The pictures at this size, opaque black, in memory DCs compatible with `compatible`
    // (the still one when it is first needed); false when they could not be made (nothing is
    // drawn until the next make).
    bool make(HDC compatible, int width, int height);
    // The pictures and their DCs.
    void release();
    bool ready() const;
    int width() const { return width_; }
    int height() const { return height_; }
    Gdiplus::Graphics* baseGraphics() const;
    HDC baseDC() const;
    HDC stillDC() const;
    // The shown picture.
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
    // The still picture, made at the first pointer move; false when it cannot be made.
    bool haveStill();
    // Every overlay again over what the base pass changed and what they drew last.
    void paintAll(const std::string& frame);
    // The still picture made again from the base, after a paint that drew the shown one alone.
    void rebuildStill(const std::string& frame);
    // The rows of legends that show another bar now, drawn again from the base up.
    void paintStillRows(const std::string& frame, const std::vector<RECT>& rows);
    // The overlays that follow the pointer, over the still picture where they drew last and
    // where it changed (restoreShown_ holds the latter on entry).
    void paintFollowing(const std::string& frame);

    std::unique_ptr<Buffer> base_;
    std::unique_ptr<Buffer> still_;
    std::unique_ptr<Buffer> overlay_;
    PaintDamage drawnBase_;
    PaintDamage lastStill_;
    PaintDamage drawnStill_;
    PaintDamage restoreStill_;
    PaintDamage lastFollowing_;
    PaintDamage drawnFollowing_;
    PaintDamage restoreShown_;
    PaintDamage changed_;
    std::vector<RECT> rows_;
    HDC compatible_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fresh_ = true;
    // The still picture is out of date (the last paint drew the shown picture alone).
    bool stillStale_ = true;
};

}  // namespace Chart
}  // namespace Velmor
