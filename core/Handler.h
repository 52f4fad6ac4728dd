#pragma once
// A queue of calls bound to the thread that made it (the UI thread). Any thread can post a
// call; it runs later on the handler's thread, inside that thread's message retrieval: the
// first handler of the process installs one WH_GETMESSAGE hook on the thread, and every
// post travels as thread message kHandlerMessageId that the hook intercepts. Because the
// hook sees what every loop of the thread retrieves, calls also run inside modal loops.
// Delayed calls wait on window-less thread timers.
//
// Ordering: calls of one handler run in the order of post(); a delayed call takes its place
// in that order when its timer fires. A call that posts to its own handler does not see the
// new call run before it returns. Posts of all handlers of the thread interleave in posting
// order.
//
// Destruction: calls still pending when a handler is destroyed are dropped, never run, and
// never touch the destroyed handler. Calls still queued when the process ends stay in the UI
// thread's queue, which outlives main: they are neither run nor destroyed.
//
// Threading: handlers are made and destroyed on the UI thread. post() may be called from
// any thread; postDelayed() and removeCallbacks() only on the UI thread (the timer map has
// no lock and thread timers fire on the thread that started them; debug builds check). Calls
// always run on the UI thread.

#include <functional>
#include <memory>

#include "core/Message.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace OS {

struct ThreadRecord;

class Handler {
public:
    // The first handler of the process makes the calling thread the UI thread and installs
    // the hook there. Throws Exception when no thread-local slot can be had, or when the
    // calling thread is not that thread (a handler elsewhere would never run its calls).
    Handler();
    virtual ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    // Any thread. The call runs once on the handler's thread, at a later message retrieval.
    void post(std::function<void()> callback);
    // UI thread. The call runs once on the UI thread after delayMs (a thread timer; a delay
    // of 0 still waits for the timer, after what was posted before).
    void postDelayed(std::function<void()> callback, unsigned delayMs);
    // UI thread. Cancels every pending call of this handler, queued or waiting for its delay:
    // an object that must cancel one kind of call and keep another gives each its own
    // Handler. A call whose dispatch has begun runs on.
    void removeCallbacks();

    // Receives dispatched messages that carry no callback. post and postDelayed always set
    // one, so the default does nothing.
    virtual void handleMessage(Message* message) {}

private:
    friend struct HandlerHooks;

    // Any thread: appends to the queue and posts the thread message, both under the queue's
    // lock so that queue order and thread-message order agree. False when the handler is
    // gone or the post failed; the caller then still owns the message.
    static bool sendMessage(Message* message);
    // UI thread, from the hook: runs (or drops) the message taken from the thread message.
    static void dispatchMessage(Message* message);

    ThreadRecord* record_;
    // Lock and pending messages, shared with the messages on their way.
    std::shared_ptr<HandlerQueue> queue_;
};

}  // namespace OS
}  // namespace Velmor
