#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/display/DisplayBackend.h"

// Xlib last: its macros (Status, None, Bool) must not leak into the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "platform/display/X11Presenter.h"

namespace Velmor {
namespace Platform {

namespace {

// The error of a shared segment's attach, caught by a handler of its own while it runs
// (whatever handler the process has set otherwise).
int g_attachError = 0;
int noteAttachError(Display*, XErrorEvent* e) {
    g_attachError = e->error_code;
    return 0;
}

Bool shmCompletionFor(Display*, XEvent* ev, XPointer arg) {
    const auto* pair = reinterpret_cast<const std::pair<int, ::Window>*>(arg);
    return ev->type == pair->first && reinterpret_cast<XShmCompletionEvent*>(ev)->drawable == pair->second;
}

long width(const RECT& r) { return r.right - r.left; }
long height(const RECT& r) { return r.bottom - r.top; }

// One channel of 0..255 scaled into the bits of an X pixel mask.
unsigned long scaleInto(unsigned long v, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return ((v * max + 127) / 255) << shift;
}

}  // namespace

struct X11Presenter::Picture {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shmAttached = false;
    // Our pixels are ARGB32 words in host order; most servers take them as they are. Other
    // visuals get the picture composed aside and converted pixel by pixel.
    bool nativeFormat = false;
    std::vector<uint32_t> aside;
};

X11Presenter::X11Presenter(X11PresentServer* server, ::Window window, Visual* visual, int depth)
    : server_(server), window_(window), visual_(visual), depth_(depth) {
    gc_ = XCreateGC(server_->dpy, window_, 0, nullptr);
}

X11Presenter::~X11Presenter() {
    freePicture();
    if (gc_) XFreeGC(server_->dpy, gc_);
}

void X11Presenter::freePicture() {
    if (!picture_) return;
    if (picture_->shmAttached) {
        waitForServer();
        XShmDetach(server_->dpy, &picture_->shm);
        XSync(server_->dpy, False);  // the server lets go before we do
        shmdt(picture_->shm.shmaddr);
        picture_->image->data = nullptr;
    }
    XDestroyImage(picture_->image);  // frees a plain image's calloc'ed pixels
    picture_.reset();
}

bool X11Presenter::ensurePicture(int w, int h) {
    if (picture_ && picture_->image->width == w && picture_->image->height == h) return true;
    // A new size: the old picture goes, and the new one is composed whole.
    freePicture();
    whole_ = true;
    X11PresentServer* server = server_;
    Display* dpy = server->dpy;
    auto pic = std::make_unique<Picture>();
    if (server->sharedMemory) {
        XImage* img = XShmCreateImage(dpy, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &pic->shm,
                                      static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (img) {
            const size_t bytes = static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(img->height);
            pic->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* addr = pic->shm.shmid >= 0 ? shmat(pic->shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            bool ok = addr != reinterpret_cast<void*>(-1);
            if (ok) {
                pic->shm.shmaddr = img->data = static_cast<char*>(addr);
                pic->shm.readOnly = False;
                g_attachError = 0;
                XSync(dpy, False);  // earlier errors go to the handler they were meant for
                XErrorHandler previous = XSetErrorHandler(noteAttachError);
                ok = XShmAttach(dpy, &pic->shm) && (XSync(dpy, False), g_attachError == 0);
                XSetErrorHandler(previous);
            }
            // Removed now, the segment lives only as long as both sides keep it attached.
            if (pic->shm.shmid >= 0) shmctl(pic->shm.shmid, IPC_RMID, nullptr);
            if (ok) {
                pic->image = img;
                pic->shmAttached = true;
            } else {
                // A remote server, or no room for segments: plain requests from here on.
                if (addr != reinterpret_cast<void*>(-1)) shmdt(addr);
                img->data = nullptr;
                XDestroyImage(img);
                pic->shm = XShmSegmentInfo{};
                server->sharedMemory = false;
            }
        }
    }
    if (!pic->image) {
        XImage* img = XCreateImage(dpy, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
        if (!img) return false;
        img->data = static_cast<char*>(
            std::calloc(static_cast<size_t>(img->bytes_per_line), static_cast<size_t>(img->height)));
        if (!img->data) {
            XDestroyImage(img);
            return false;
        }
        pic->image = img;
    }
    const uint16_t probe = 1;
    const bool hostLsb = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    const XImage* img = pic->image;
    pic->nativeFormat = img->bits_per_pixel == 32 && (img->byte_order == LSBFirst) == hostLsb &&
                        img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 && img->blue_mask == 0xFF;
    if (!pic->nativeFormat) pic->aside.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    picture_ = std::move(pic);
    return true;
}

// Before the segment is written again, the server must have finished reading it. The
// completion event usually has arrived by then; if not, one round trip settles it (also
// when the put failed and no completion will ever come).
void X11Presenter::waitForServer() {
    if (!shmBusy_) return;
    std::pair<int, ::Window> key{server_->completionEvent, window_};
    XEvent ev;
    if (!XCheckIfEvent(server_->dpy, &ev, shmCompletionFor, reinterpret_cast<XPointer>(&key))) {
        XSync(server_->dpy, False);
        XCheckIfEvent(server_->dpy, &ev, shmCompletionFor, reinterpret_cast<XPointer>(&key));
    }
    shmBusy_ = false;
}

void X11Presenter::compose(HWND top, const RECT& r) {
    XImage* img = picture_->image;
    server_->composedPixels += static_cast<uint64_t>(width(r) * height(r));
    if (picture_->nativeFormat) {
        composeWindowRect(top, reinterpret_cast<uint8_t*>(img->data), img->bytes_per_line, img->width, img->height, r);
        return;
    }
    std::vector<uint32_t>& aside = picture_->aside;
    composeWindowRect(top, reinterpret_cast<uint8_t*>(aside.data()), img->width * 4, img->width, img->height, r);
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) {
            const uint32_t p = aside[static_cast<size_t>(y) * static_cast<size_t>(img->width) + static_cast<size_t>(x)];
            XPutPixel(img, static_cast<int>(x), static_cast<int>(y),
                      scaleInto((p >> 16) & 0xFF, img->red_mask) | scaleInto((p >> 8) & 0xFF, img->green_mask) |
                          scaleInto(p & 0xFF, img->blue_mask));
        }
}

// `last` asks a shared-memory put for its completion: requests are handled in order, so the
// last one's completion says the server has read every part.
void X11Presenter::put(const RECT& r, bool last, bool viaSegment) {
    XImage* img = picture_->image;
    const int x = static_cast<int>(r.left), y = static_cast<int>(r.top);
    const auto w = static_cast<unsigned>(width(r)), h = static_cast<unsigned>(height(r));
    if (viaSegment) {
        XShmPutImage(server_->dpy, window_, gc_, img, x, y, x, y, w, h, last ? True : False);
        if (last) shmBusy_ = true;
    } else {
        XPutImage(server_->dpy, window_, gc_, img, x, y, x, y, w, h);
    }
    ++server_->puts;
    server_->putPixels += static_cast<uint64_t>(w) * h;
}

void X11Presenter::present(HWND top, int w, int h) {
    if (!hasDamage()) return;
    if (!ensurePicture(w, h)) {
        // No picture can be made (no memory): the next damage tries again.
        damage_.clear();
        exposed_.clear();
        whole_ = false;
        return;
    }
    if (whole_) {
        damage_.addAll(w, h);
        exposed_.clear();
        whole_ = false;
    }
    const RECT bounds{0, 0, w, h};
    damage_.clipTo(bounds);
    exposed_.clipTo(bounds);
    if (!damage_.empty()) {
        waitForServer();
        for (const RECT& r : damage_.rects()) compose(top, r);
    }
    // The kept picture is now current everywhere: exposed parts go out with the damage.
    for (const RECT& r : exposed_.rects()) damage_.add(r);
    exposed_.clear();
    const std::vector<RECT>& parts = damage_.rects();
    // A few changed cells go in the requests themselves: nothing then waits for the server
    // to have read the segment before the next compose, and no completion event wakes the
    // loop. Larger changes go by the segment, where the server takes them without a copy.
    constexpr uint64_t kSegmentFromPixels = 32768;
    uint64_t pixels = 0;
    for (const RECT& r : parts) pixels += static_cast<uint64_t>(width(r) * height(r));
    const bool viaSegment = picture_->shmAttached && pixels >= kSegmentFromPixels;
    for (size_t i = 0; i < parts.size(); ++i) put(parts[i], i + 1 == parts.size(), viaSegment);
    damage_.clear();
}

}  // namespace Platform
}  // namespace Velmor
