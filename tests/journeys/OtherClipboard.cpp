/*
 * Holds the X CLIPBOARD selection on one connection and pastes from it over another. The
 * constructor opens the first connection, makes a window to own the selection and starts a thread
 * that runs serve(), which hands each request to answer(). put() and that thread share the
 * connection and the text, so both work under mutex_. read() uses neither: it asks whichever
 * client owns the selection, which may be this object, and waits for the reply until a deadline.
 */
#include "OtherClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace Velmor {
namespace Journeys {

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

OtherClipboard::OtherClipboard() {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_)
        throw std::runtime_error("no X display for the other program's clipboard at " +
                                 std::string(getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)"));
    XSetWindowAttributes a{};
    // Never mapped: it only serves as the selection's owner. An InputOnly window must have border
    // width and depth 0.
    window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &a);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    targets_ = XInternAtom(dpy_, "TARGETS", False);
    property_ = XInternAtom(dpy_, "OTHER_PROGRAM_PASTE", False);
    XFlush(dpy_);
    // Started last, since serve() uses the connection, window and atoms set above.
    server_ = std::thread([this] { serve(); });
}

OtherClipboard::~OtherClipboard() {
    stop_ = true;
    // The thread must end before the display it uses is closed; its poll wakes within about 20 ms
    // to see stop_.
    if (server_.joinable()) server_.join();
    XCloseDisplay(dpy_);
}

bool OtherClipboard::put(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
    XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
    // Asking the server back confirms the ownership, as XSetSelectionOwner itself reports no
    // refusal.
    owned_ = XGetSelectionOwner(dpy_, clipboard_) == window_;
    XFlush(dpy_);
    return owned_;
}

void OtherClipboard::serve() {
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    while (!stop_) {
        ::poll(&p, 1, 20);
        // Taken only after the poll, so that put() is not held up while the thread waits. XPending
        // also finds events that put()'s round trip already read into Xlib's queue, for which the
        // poll would not wake.
        std::lock_guard<std::mutex> lock(mutex_);
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == SelectionClear && ev.xselectionclear.selection == clipboard_) owned_ = false;
            if (ev.type == SelectionRequest) answer(&ev);
        }
    }
}

// Runs with mutex_ held by serve(), as it reads text_ and writes to the shared connection.
void OtherClipboard::answer(void* request) {
    const XSelectionRequestEvent& r = static_cast<XEvent*>(request)->xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = r.display;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // Old clients name no property: the target's name is the property then.
    const Atom property = r.property != None ? r.property : r.target;
    // None means refused; it stays so for an unknown target or once ownership is lost, and the
    // requestor still gets its reply.
    reply.xselection.property = None;
    if (owned_ && r.selection == clipboard_) {
        if (r.target == targets_) {
            // Xlib takes format 32 data as an array of longs, which Atom matches; the 3 below
            // counts elements, not bytes.
            const Atom offered[] = {static_cast<Atom>(targets_), static_cast<Atom>(utf8_), XA_STRING};
            XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            reply.xselection.property = property;
        } else if (r.target == utf8_ || r.target == XA_STRING) {
            XChangeProperty(dpy_, r.requestor, property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
            reply.xselection.property = property;
        }
    }
    XSendEvent(dpy_, r.requestor, False, NoEventMask, &reply);
    XFlush(dpy_);
}

std::string OtherClipboard::read(int ms) {
    // A connection of its own, as a second program pasting: it never meets the serving thread.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return std::string();
    XSetWindowAttributes a{};
    const ::Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &a);
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom property = XInternAtom(dpy, "OTHER_PROGRAM_PASTE", False);
    XConvertSelection(dpy, clipboard, utf8, property, w, CurrentTime);
    XFlush(dpy);
    std::string text;
    const long long deadline = nowMs() + ms;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    bool answered = false;
    while (!answered && nowMs() < deadline) {
        // XNextEvent would block on an empty queue and overrun the deadline.
        if (XPending(dpy) == 0) {
            ::poll(&p, 1, 20);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionNotify || ev.xselection.requestor != w) continue;
        answered = true;
        if (ev.xselection.property == None) break;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1 << 20 allows 4 MiB. With format 8, items is the
        // byte count.
        if (XGetWindowProperty(dpy, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &after,
                               &data) == Success &&
            data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
    }
    XDestroyWindow(dpy, w);
    XCloseDisplay(dpy);
    return text;
}

}  // namespace Journeys
}  // namespace Velmor
