#include "core/Handler.h"

#include <atomic>
#include <mutex>

#include "core/Exception.h"
#include "core/HashMap.h"
#include "core/LinkedList.h"
#include "core/NoDestructor.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace OS {

// One per thread that has one, kept in a thread-local slot. Only the UI thread has one.
struct ThreadRecord {
    DWORD threadId;
    HHOOK hook;  // the WH_GETMESSAGE hook; set only in the main record
};

// A handler's lock and pending messages. Shared with the messages on their way, so that a
// message that arrives after its handler was destroyed still finds a valid queue that says
// so. Threading: `lock` guards `messages` and `owner`.
struct HandlerQueue {
    HandlerQueue(Handler* owner, DWORD threadId) : owner(owner), threadId(threadId) {}

    std::mutex lock;
    // Posted and not yet dispatched, in posting order.
    Util::LinkedList<Message*> messages;
    // Null once the handler has been destroyed.
    Handler* owner;
    const DWORD threadId;
};

namespace {

// Allocated once, under g_slotLock, when the first handler is made.
std::mutex g_slotLock;
std::atomic<DWORD> g_tlsSlot{TLS_OUT_OF_INDEXES};
// The record of the thread that holds the hook; null until the first handler is made.
std::atomic<ThreadRecord*> g_mainRecord{nullptr};

// Timer id -> delayed message waiting for its timer. UI thread only. Never destroyed, so
// that a timer firing during process exit still finds it.
Util::HashMap<UINT_PTR, Message*>& timerMap() {
    static NoDestructor<Util::HashMap<UINT_PTR, Message*>> map;
    return *map;
}

ThreadRecord* prepareMainThread();

}  // namespace

// The hook and the timer procedure, with access to the handler's internals.
struct HandlerHooks {
    static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == kHandlerMessageId && msg->lParam) {
            // Freed even when the call throws; the loop's dispatch boundary sees the exception.
            std::unique_ptr<Message> m(reinterpret_cast<Message*>(msg->lParam));
            Handler::dispatchMessage(m.get());
        }
        return CallNextHookEx(g_mainRecord.load(std::memory_order_acquire)->hook, code, wParam,
                              lParam);
    }

    // Every delayed message fires once: its timer is killed at the first tick.
    static void CALLBACK timerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
        KillTimer(nullptr, timerId);
        Util::HashMap<UINT_PTR, Message*>& map = timerMap();
        if (!map.containsKey(timerId)) return;
        Message* m = map.get(timerId);
        map.remove(timerId);
        if (m->cancelled || !Handler::sendMessage(m)) delete m;
    }
};

namespace {

ThreadRecord* prepareMainThread() {
    std::lock_guard<std::mutex> guard(g_slotLock);
    DWORD slot = g_tlsSlot.load(std::memory_order_relaxed);
    if (slot == TLS_OUT_OF_INDEXES) {
        slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) throw Exception();
        g_tlsSlot.store(slot, std::memory_order_relaxed);
    }
    if (TlsGetValue(slot) != nullptr) throw Exception();
    if (g_mainRecord.load(std::memory_order_relaxed) != nullptr) throw Exception();
    auto* record = new ThreadRecord{GetCurrentThreadId(), nullptr};
    Platform::markUiThread();
    TlsSetValue(slot, record);
    record->hook = SetWindowsHookExW(WH_GETMESSAGE, &HandlerHooks::hookProc, nullptr,
                                     record->threadId);
    g_mainRecord.store(record, std::memory_order_release);
    return record;
}

}  // namespace

Handler::Handler() {
    if (g_mainRecord.load(std::memory_order_acquire) == nullptr) prepareMainThread();
    record_ = static_cast<ThreadRecord*>(TlsGetValue(g_tlsSlot.load(std::memory_order_relaxed)));
    // Only the UI thread has a record; calls posted to a handler of another thread would
    // never be retrieved.
    if (record_ == nullptr) throw Exception();
    queue_ = std::make_shared<HandlerQueue>(this, record_->threadId);
}

Handler::~Handler() {
    // Messages on their way keep the queue; they find no owner and are dropped unrun. The
    // messages themselves are freed by the hook (queued ones) or the timer (delayed ones).
    std::lock_guard<std::mutex> guard(queue_->lock);
    queue_->owner = nullptr;
    queue_->messages.clear();
}

bool Handler::sendMessage(Message* message) {
    HandlerQueue& q = *message->queue;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        if (q.owner == nullptr) return false;
        q.messages.add(message);
    }
    // Posted outside the lock: the post wakes the UI thread, whose dispatch takes the same
    // lock at once and would otherwise wait for this thread to come back from the wake.
    // Calls of one thread still run in its posting order; calls of threads posting at the
    // same time run in the order the thread queue took them, which dispatch allows for.
    if (!PostThreadMessageW(q.threadId, kHandlerMessageId, 0, reinterpret_cast<LPARAM>(message))) {
        // The UI thread has no queue any more (process exit): take the message back.
        std::lock_guard<std::mutex> guard(q.lock);
        q.messages.remove(message);
        return false;
    }
    return true;
}

void Handler::dispatchMessage(Message* message) {
    HandlerQueue& q = *message->queue;
    Handler* owner;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        if (q.owner == nullptr) return;  // the handler is gone: drop without touching it
        // Nearly always the first; a message of another thread may have been added before it
        // and posted after it.
        if (!q.messages.remove(message)) throw Exception();
        owner = q.owner;
    }
    if (message->cancelled) return;
    if (message->hasCallback)
        message->callback();  // an empty callback throws std::bad_function_call
    else
        owner->handleMessage(message);
}

void Handler::post(std::function<void()> callback) {
    auto* m = new Message(true, std::move(callback));
    m->handler = this;
    m->queue = queue_;
    if (!sendMessage(m)) delete m;
}

void Handler::postDelayed(std::function<void()> callback, unsigned delayMs) {
    VELMOR_DCHECK_UI_THREAD();
    auto m = std::make_unique<Message>(true, std::move(callback));
    m->handler = this;
    m->queue = queue_;
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, &HandlerHooks::timerProc);
    // A refused timer would leave the message with nobody to run or free it.
    if (id == 0) return;
    timerMap().put(id, m.release());
}

void Handler::removeCallbacks() {
    VELMOR_DCHECK_UI_THREAD();
    Util::HashMap<UINT_PTR, Message*>& map = timerMap();
    if (map.size() > 0) {
        std::shared_ptr<Util::List<Message*>> delayed = map.values();
        for (int i = 0; i < delayed->size(); ++i) {
            Message* m = delayed->get(i);
            if (m->queue == queue_) m->cancelled = true;
        }
    }
    std::lock_guard<std::mutex> guard(queue_->lock);
    for (auto it = queue_->messages.iterator(); it->hasNext();) it->next()->cancelled = true;
}

}  // namespace OS
}  // namespace Velmor
