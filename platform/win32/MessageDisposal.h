#pragma once
// Posted thread messages that no loop will ever retrieve.
//
// A thread message may carry an owning pointer in its lParam (the core's Handler posts a
// heap object that its hook frees when a loop retrieves the message). When a thread ends
// with such messages still queued, nothing will retrieve them any more: the closing queue
// hands each one, in posting order, to the disposer registered for its message id, so that
// the owner can decide what becomes of what it carries. Messages of other ids are dropped.
// A post that arrives after the queue closed fails (PostThreadMessageW returns FALSE), so
// its sender still owns it.
//
// Threads: setPostedMessageDisposer may be called from any thread. A disposer runs on the
// thread whose queue is closing (for the UI thread: when main returns, before the exit list
// runs), with no lock of the queue held; it must not retrieve messages.

#include "platform/win32/win32.h"

namespace Velmor {
namespace Platform {

typedef void (*PostedMessageDisposer)(const MSG& msg);

// Registers (or, with nullptr, removes) the disposer of one message id, for every thread.
void setPostedMessageDisposer(UINT message, PostedMessageDisposer disposer);

}  // namespace Platform
}  // namespace Velmor
