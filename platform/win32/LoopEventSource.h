#pragma once
// How a display back end feeds its events into a thread's message loop.
//
// The loop asks each registered source to pump() before every retrieval attempt (a source
// may ask for less: eventsOnlyOnDescriptor()); pump() must not block: it reads what the back
// end has ready (already buffered or readable on its file descriptor), turns it into input
// for the window layer (which queues input messages for the loop) and flushes the back end's
// output. When the loop then finds nothing to
// retrieve, it waits in poll() on the thread's wake-up eventfd, every source's
// waitFd() and the next timer's due time, and pumps again when any of them fires.
//
// An X11 back end returns ConnectionNumber(display) from waitFd() and, in pump(), drains
// XPending()/XNextEvent() after XFlush(); the headless back end has no descriptor (-1) and
// injects its input directly.
//
// Threads: a source belongs to the thread that registered it; pump() runs on that thread.

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {

class LoopEventSource {
public:
    virtual ~LoopEventSource() = default;
    // A descriptor to poll for readability while the loop waits, or -1 for none.
    virtual int waitFd() const = 0;
    // Moves ready events into the loop without blocking.
    virtual void pump() = 0;
    // True for a source whose events wait on its descriptor, or in a buffer of its own that
    // holdsEvents() tells about: a loop that has just waited then pumps it only when the wait
    // found the descriptor readable, and calls pumpIdle() on the other turns, instead of
    // pump() before every retrieval, where each pump would be a system call that finds nothing.
    virtual bool eventsOnlyOnDescriptor() const { return false; }
    // Right before the loop blocks: whether events were read ahead off the descriptor into the
    // source's own buffer (they would not wake the wait). The loop then does not block and
    // pumps the source.
    virtual bool holdsEvents() { return false; }
    // A turn with nothing to read: the rest of the source's work, which every turn owes however
    // it was woken (windows shown meanwhile to put on the screen, output to flush).
    virtual void pumpIdle() {}
};

// Registers a source with the calling thread's loop (creating its queue if needed). The
// caller keeps ownership and must remove it before destroying it.
void addLoopEventSource(LoopEventSource* source);
void removeLoopEventSource(LoopEventSource* source);

// Queues an input message (mouse, key) on the calling thread's loop. Input is retrieved
// after posted messages and before WM_PAINT and WM_TIMER.
void postInputMessage(const MSG& msg);

// Wakes the loop of thread `threadId` if it is waiting (any thread may call it).
void wakeLoop(DWORD threadId);

// A message pre-translator runs on every message a loop of the thread retrieves, before
// TranslateMessage and DispatchMessageW (the window library's filters and accelerators).
// Returns true when it consumed the message. One per thread; nullptr removes it.
typedef bool (*PreTranslateFn)(MSG* msg);
void setPreTranslateMessage(PreTranslateFn fn);
PreTranslateFn preTranslateMessage();

// The program's loops: retrieve (running the hooks), pre-translate, TranslateMessage,
// DispatchMessageW.
// runMessageLoop() runs until WM_QUIT and returns its exit code.
int runMessageLoop();
// A nested (modal) loop: runs until keepRunning() is false after a dispatched message.
// When it retrieves WM_QUIT it posts the quit again for the outer loop and returns false;
// otherwise it returns true.
template <class Pred>
bool runNestedLoop(Pred keepRunning);
// Handles one retrieved message other than WM_QUIT the way the loops do: pre-translate,
// TranslateMessage, DispatchMessageW.
void handleRetrievedMessage(MSG* msg);

template <class Pred>
bool runNestedLoop(Pred keepRunning) {
    MSG msg;
    while (keepRunning()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        handleRetrievedMessage(&msg);
    }
    return true;
}

}  // namespace Platform
}  // namespace Velmor
