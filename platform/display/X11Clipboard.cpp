// The CLIPBOARD selection. Conversions are answered with the whole text in one property
// (no INCR): a clipboard text that does not fit one request is refused with a note, as are
// incremental replies when we paste.
//
// Threads: UI thread only.

#include "platform/display/X11Clipboard.h"
#include "platform/win32/ThreadCheck.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Xlib last: its macros (Status, None, Bool) must not leak into the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Velmor {
namespace Platform {

namespace {

// The clipboard of the running back end, if any; the process's own text otherwise.
X11Clipboard* g_active = nullptr;
std::wstring& localText() {
    static std::wstring text;
    return text;
}

// A pasted text larger than this is refused: the edits hold short values.
constexpr long kMaxPasteBytes = 4L << 20;

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string latin1Of(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(static_cast<uint32_t>(c) <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}

struct Match {
    ::Window window;
    Atom selection;
};

// Events a paste must see while it waits: the reply to it, and requests or a clear for us
// (another instance of this program may be pasting from us at the same moment).
Bool selectionEventFor(Display*, XEvent* ev, XPointer arg) {
    const Match* m = reinterpret_cast<const Match*>(arg);
    switch (ev->type) {
        case SelectionNotify: return ev->xselection.requestor == m->window;
        case SelectionRequest: return ev->xselectionrequest.owner == m->window;
        case SelectionClear: return ev->xselectionclear.window == m->window;
        default: return False;
    }
}

}  // namespace

bool decodeUtf8Strict(const char* data, size_t size, std::wstring* out) {
    std::wstring text;
    text.reserve(size);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size;) {
        const unsigned c = p[i];
        unsigned cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        if (size - i < n) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        text.push_back(static_cast<wchar_t>(cp));
        i += n;
    }
    out->swap(text);
    return true;
}

std::string encodeUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::wstring clipboardText() {
    VELMOR_DCHECK_UI_THREAD();
    return g_active ? g_active->text() : localText();
}

PasteWait lastPasteWait() {
    VELMOR_DCHECK_UI_THREAD();
    return g_active ? g_active->lastWait() : PasteWait();
}

void setClipboardText(const std::wstring& text) {
    VELMOR_DCHECK_UI_THREAD();
    if (g_active)
        g_active->setText(text);
    else
        localText() = text;
}

X11Clipboard::X11Clipboard(Display* dpy, unsigned long root) : dpy_(dpy) {
    // An unmapped input-only window: it owns the selection and receives the replies.
    XSetWindowAttributes a{};
    window_ = XCreateWindow(dpy_, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &a);
    const char* names[] = {"CLIPBOARD", "UTF8_STRING", "TARGETS", "INCR", "VELMOR_CLIPBOARD"};
    Atom atoms[5];
    XInternAtoms(dpy_, const_cast<char**>(names), 5, False, atoms);
    clipboard_ = atoms[0];
    utf8_ = atoms[1];
    targets_ = atoms[2];
    incr_ = atoms[3];
    property_ = atoms[4];
    g_active = this;
}

X11Clipboard::~X11Clipboard() {
    if (g_active == this) g_active = nullptr;
    // Destroying the owner window gives the selection up.
    XDestroyWindow(dpy_, window_);
}

void X11Clipboard::setText(const std::wstring& text) {
    text_ = text;
    XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
    owned_ = XGetSelectionOwner(dpy_, clipboard_) == window_;
    if (!owned_) {
        text_.clear();
        std::fprintf(stderr, "velmor: could not take the clipboard; the copied text is not available to paste\n");
    }
}

std::wstring X11Clipboard::text(int waitMs) {
    const ::Window owner = XGetSelectionOwner(dpy_, clipboard_);
    if (owner == window_) return owned_ ? text_ : std::wstring();
    if (owner == None) return std::wstring();
    // A reply to an earlier paste that gave up waiting must not be taken for this one.
    XEvent stale;
    while (XCheckTypedWindowEvent(dpy_, window_, SelectionNotify, &stale)) {
    }
    wait_ = PasteWait();
    wait_.askedAt = nowMs();
    wait_.deadline = wait_.askedAt + waitMs;
    for (Atom target : {static_cast<Atom>(utf8_), static_cast<Atom>(XA_STRING)}) {
        XDeleteProperty(dpy_, window_, property_);
        XConvertSelection(dpy_, clipboard_, target, property_, window_, CurrentTime);
        XFlush(dpy_);
        XEvent notify;
        if (!waitForNotify(&notify)) {
            std::fprintf(stderr, "velmor: the clipboard's owner did not answer within %d ms; nothing pasted\n", waitMs);
            return std::wstring();
        }
        if (notify.xselection.property == None) continue;  // refused: try the next form
        std::wstring out;
        readReply(target, &out);
        return out;
    }
    return std::wstring();
}

bool X11Clipboard::waitForNotify(XEvent* notify) {
    Match match{window_, clipboard_};
    for (;;) {
        XEvent ev;
        while (XCheckIfEvent(dpy_, &ev, selectionEventFor, reinterpret_cast<XPointer>(&match))) {
            if (ev.type == SelectionNotify) {
                if (ev.xselection.selection != clipboard_) continue;
                *notify = ev;
                return true;
            }
            handle(ev);
        }
        const long long now = nowMs();
        const long long left = wait_.deadline - now;
        if (left <= 0) {
            wait_.gaveUpAt = now;
            return false;
        }
        pollConnection(now, static_cast<int>(left));
    }
}

void X11Clipboard::pollConnection(long long now, int timeoutMs) {
    ++wait_.polls;
    wait_.furthestPollEnd = std::max(wait_.furthestPollEnd, now + timeoutMs);
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

bool X11Clipboard::readReply(unsigned long target, std::wstring* out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(dpy_, window_, property_, 0, kMaxPasteBytes / 4, True, AnyPropertyType, &type,
                                      &format, &count, &after, &data);
    if (rc != Success) return false;
    bool ok = false;
    if (type == incr_) {
        std::fprintf(stderr, "velmor: the clipboard's text comes in increments (INCR), which paste does not take; "
                             "nothing pasted\n");
    } else if (after > 0) {
        std::fprintf(stderr, "velmor: the clipboard's text is larger than %ld bytes; nothing pasted\n", kMaxPasteBytes);
    } else if (format != 8 || !data) {
        std::fprintf(stderr, "velmor: the clipboard's owner answered with something other than text; nothing pasted\n");
    } else if (target == utf8_) {
        ok = decodeUtf8Strict(reinterpret_cast<const char*>(data), count, out);
        if (!ok) std::fprintf(stderr, "velmor: the clipboard's text is not valid UTF-8; nothing pasted\n");
    } else {
        out->assign(data, data + count);  // STRING is Latin-1: each byte is its code point
        ok = true;
    }
    if (data) XFree(data);
    // An INCR reply or one we stopped reading early stays behind: clear it.
    XDeleteProperty(dpy_, window_, property_);
    if (!ok) out->clear();
    return ok;
}

void X11Clipboard::answer(XEvent& ev) {
    const XSelectionRequestEvent& req = ev.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = dpy_;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.time = req.time;
    reply.property = None;
    // Clients of long ago name no property: the target's name serves.
    const Atom property = req.property != None ? req.property : req.target;
    if (owned_ && req.selection == clipboard_) {
        if (req.target == targets_) {
            Atom list[] = {static_cast<Atom>(targets_), static_cast<Atom>(utf8_), XA_STRING};
            XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list), 3);
            reply.property = property;
        } else if (req.target == utf8_ || req.target == XA_STRING) {
            const std::string bytes = req.target == utf8_ ? encodeUtf8(text_) : latin1Of(text_);
            // One request carries the whole text; a larger one would need INCR.
            long maxRequest = XExtendedMaxRequestSize(dpy_);
            if (maxRequest == 0) maxRequest = XMaxRequestSize(dpy_);
            if (static_cast<long>(bytes.size()) > maxRequest * 4 - 1024) {
                std::fprintf(stderr, "velmor: the copied text is too large to hand over in one piece; refused\n");
            } else {
                XChangeProperty(dpy_, req.requestor, property, req.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
                reply.property = property;
            }
        }
    }
    XSendEvent(dpy_, req.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy_);
}

bool X11Clipboard::handle(XEvent& ev) {
    switch (ev.type) {
        case SelectionRequest:
            if (ev.xselectionrequest.owner != window_) return false;
            answer(ev);
            return true;
        case SelectionClear:
            if (ev.xselectionclear.window != window_) return false;
            // A clear that was queued before we took the selection back is stale.
            if (ev.xselectionclear.selection == clipboard_ && XGetSelectionOwner(dpy_, clipboard_) != window_) {
                owned_ = false;
                text_.clear();
            }
            return true;
        case SelectionNotify:
            // A reply that came after its paste stopped waiting.
            return ev.xselection.requestor == window_;
        default:
            return false;
    }
}

}  // namespace Platform
}  // namespace Velmor
