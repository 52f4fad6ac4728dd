#pragma once
// One posted call on its way to a Handler's thread.
//
// A message is a heap object. It travels as the lParam of thread message
// kHandlerMessageId; the handler's hook runs (or drops) it and then destroys it.

#include <functional>
#include <memory>

#include "platform/win32/win32.h"

namespace Velmor {
namespace OS {

class Handler;
struct HandlerQueue;

// The thread message that carries a Message (lParam); wParam is 0.
constexpr UINT kHandlerMessageId = 32001;

class Message {
public:
    Message(bool hasCallback, std::function<void()> callback)
        : hasCallback(hasCallback), callback(std::move(callback)) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // The handler that will dispatch it. Valid only while that handler lives: a message can
    // outlive its handler (it is then dropped unrun), so read it only inside the handler's
    // own dispatch.
    Handler* handler = nullptr;
    // True for every message made by post and postDelayed.
    bool hasCallback;
    std::function<void()> callback;
    // Set by removeCallbacks: the message is dropped instead of run. UI thread only.
    bool cancelled = false;

private:
    friend class Handler;
    // The handler's queue, shared with the handler. It outlives the handler for as long as
    // messages are on their way, and tells whether the handler is still there.
    std::shared_ptr<HandlerQueue> queue;
};

}  // namespace OS
}  // namespace Velmor
