#pragma once
// The system clipboard for text: the X CLIPBOARD selection under the x11 back end.
//
// Copy makes our hidden window the selection's owner and keeps the text; other programs
// then ask for it (UTF8_STRING, STRING or the TARGETS list) and the back end's event loop
// answers. When another program takes the selection we let our text go. Paste asks the
// owner for UTF8_STRING (STRING if it refuses) and waits on the X connection for at most
// kPasteWaitMs, so an owner that never answers costs a short pause, not a frozen window.
// Transfers in increments (INCR) are refused, and a reply that is not valid UTF-8 pastes
// nothing.
//
// The window library's edits reach this through their clipboard provider, installed at
// start-up: Dui::Clipboard::setProvider(&Platform::clipboardText, &Platform::setClipboardText).
//
// Threads: UI thread only (the thread that runs the x11 back end).

#include <string>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace Velmor {
namespace Platform {

// The clipboard's text: the CLIPBOARD selection under the running x11 back end; without one
// (headless), what this process last set. Empty when there is nothing (or nothing usable).
std::wstring clipboardText();
// Puts text on the clipboard (owns the CLIPBOARD selection under the x11 back end).
void setClipboardText(const std::wstring& text);

// The longest a paste waits for the selection's owner to answer.
constexpr int kPasteWaitMs = 200;

// How the latest paste from another program waited for its owner, in milliseconds of the
// machine's monotonic clock. Kept so that the paste's bound can be checked as the paste kept
// it, rather than timed from outside on a machine whose load stretches any wait.
struct PasteWait {
    long long askedAt = 0;          // when the paste asked the owner
    long long deadline = 0;         // when it was to give up
    long long furthestPollEnd = 0;  // the latest moment a wait on the X connection was allowed to reach
    int polls = 0;                  // waits on the X connection
    long long gaveUpAt = 0;         // the reading that found the deadline passed; 0 when answered
};
// The wait of the latest paste from another program (all zero before the first).
PasteWait lastPasteWait();

// One X connection's side of the clipboard; made and fed by the x11 back end.
class X11Clipboard {
public:
    X11Clipboard(Display* dpy, unsigned long root);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    void setText(const std::wstring& text);
    std::wstring text(int waitMs = kPasteWaitMs);
    bool owns() const { return owned_; }
    const PasteWait& lastWait() const { return wait_; }
    // Selection events for our window; true when the event was one (and is handled).
    bool handle(XEvent& ev);

private:
    void answer(XEvent& request);
    // Waits for our request's SelectionNotify until wait_'s deadline (answering requests made
    // of us meanwhile); false on timeout.
    bool waitForNotify(XEvent* notify);
    // Waits at most timeoutMs from now (a reading of the clock) for the X connection to have
    // something to read, and notes that wait in wait_.
    void pollConnection(long long now, int timeoutMs);
    bool readReply(unsigned long target, std::wstring* out);

    Display* dpy_;
    unsigned long window_ = 0;
    unsigned long clipboard_ = 0, utf8_ = 0, targets_ = 0, incr_ = 0, property_ = 0;
    bool owned_ = false;
    std::wstring text_;
    PasteWait wait_;
};

// Strict UTF-8 to UTF-32: false (and nothing) for any malformed, overlong, surrogate or
// out-of-range sequence.
bool decodeUtf8Strict(const char* data, size_t size, std::wstring* out);
// UTF-32 to UTF-8; code points that are not characters are left out.
std::string encodeUtf8(const std::wstring& text);

}  // namespace Platform
}  // namespace Velmor
