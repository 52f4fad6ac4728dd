#pragma once
// One top-level window's picture on its X window. The composed picture is kept in an XImage
// (in a shared-memory segment where the server has MIT-SHM) between paints; a paint adds its
// damage, and present() composes only the damaged rectangles from the windows' pictures
// (children only where they overlap them) and puts only those on the window. An Expose is
// answered from the kept picture: nothing is composed or painted again for it.
//
// Include after the Xlib headers (this header uses their types).
//
// Threads: UI thread only (the x11 back end's).

#include "platform/display/DamageRegion.h"
#include "platform/win32/win32.h"

#include <cstdint>
#include <memory>

namespace Velmor {
namespace Platform {

// What the presenters of one X connection share.
struct X11PresentServer {
    Display* dpy = nullptr;
    // MIT-SHM is used while true; a segment the server cannot attach (a remote server) turns
    // it off for good.
    bool sharedMemory = false;
    int completionEvent = -1;
    // Since the connection opened: puts sent and the pixels they carried, pixels composed.
    uint64_t puts = 0;
    uint64_t putPixels = 0;
    uint64_t composedPixels = 0;
    // Set by any presenter that was given damage since the last round of presents: a loop
    // turn with nothing to present looks at no window.
    bool damaged = false;
};

class X11Presenter {
public:
    X11Presenter(X11PresentServer* server, ::Window window, Visual* visual, int depth);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Part of the window (its pixels) changed.
    void damage(const RECT& r) {
        damage_.add(r);
        server_->damaged = true;
    }
    // The whole window changed (a child moved, the window was mapped).
    void damageAll() {
        whole_ = true;
        server_->damaged = true;
    }
    // The server shows part of the window again (an Expose): it is put back from the kept
    // picture at the next present, composed only when there is no picture yet.
    void expose(const RECT& r) {
        exposed_.add(r);
        server_->damaged = true;
    }
    bool hasDamage() const { return whole_ || !damage_.empty() || !exposed_.empty(); }

    // Composes the damage from `top` and its children into the kept picture, which follows
    // the X window's size w x h, and puts those parts and the exposed ones on the window.
    void present(HWND top, int w, int h);
    // The server has read the shared segment (an ShmCompletion for this window).
    void completed() { shmBusy_ = false; }

private:
    struct Picture;
    bool ensurePicture(int w, int h);
    void freePicture();
    void waitForServer();
    void compose(HWND top, const RECT& r);
    void put(const RECT& r, bool last, bool viaSegment);

    X11PresentServer* server_;
    ::Window window_;
    Visual* visual_;
    int depth_;
    GC gc_ = nullptr;
    std::unique_ptr<Picture> picture_;
    DamageRegion damage_;
    DamageRegion exposed_;
    bool whole_ = true;  // nothing kept yet, or all of it out of date
    bool shmBusy_ = false;  // the server may still read the segment
};

}  // namespace Platform
}  // namespace Velmor
