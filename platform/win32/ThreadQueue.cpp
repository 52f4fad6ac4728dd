#include "platform/win32/ThreadQueue.h"

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/MessageLoopClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <unordered_map>

namespace Velmor {
namespace Platform {
namespace detail {

namespace {

// The registry outlives every static object (it is never destroyed), so a worker thread
// posting during process exit still finds a consistent table.
struct Registry {
    std::mutex lock;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// The calling thread's queue. A plain pointer, so that it can still be read while (and
// after) the holder below is destroyed at the thread's end.
thread_local ThreadQueue* t_queue = nullptr;
// Set when the holder has been destroyed: the thread is ending.
thread_local bool t_ended = false;

bool isMainThread() { return GetCurrentThreadId() == static_cast<DWORD>(::getpid()); }

// Owns the calling thread's queue until the thread ends. Then the queue of any thread but
// the main one is unregistered and closed, so that posts to a dead thread fail instead of
// piling up. The main thread's queue lives as long as the process: after main returns, the
// exit list (singleton destructors, static objects) still runs on that thread and may use
// its queue and timers, and workers finishing their last jobs may still post to it. What
// is left in it then stays there, unrun and undestroyed, reachable to the end.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        t_ended = true;
        if (!queue || isMainThread()) return;  // the registry keeps the main queue alive
        {
            Registry& r = registry();
            std::lock_guard<std::mutex> g(r.lock);
            r.queues.erase(queue->threadId());
        }
        // A sender that found the queue just before it was unregistered is refused by the
        // closed queue.
        queue->close();
        t_queue = nullptr;
    }
};
thread_local QueueHolder t_holder;

std::atomic<PaintProvider> g_paintProvider{nullptr};
std::atomic<WindowFilter> g_windowFilter{nullptr};
std::atomic<KeyboardTarget> g_keyboardTarget{nullptr};
std::atomic<uintptr_t> g_nextHook{1};
std::atomic<UINT_PTR> g_nextThreadTimer{1};

}  // namespace

void setPaintProvider(PaintProvider provider) { g_paintProvider.store(provider); }
void setWindowFilter(WindowFilter filter) { g_windowFilter.store(filter); }
void setKeyboardTarget(KeyboardTarget target) { g_keyboardTarget.store(target); }
bool isKeyboardMessage(UINT message) {
    // Presses and releases only: the characters TranslateMessage makes of a press belong to
    // the window that took the press, even when that press moved the focus (a Tab).
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool passesFilter(const MSG& msg, HWND hwnd, UINT min, UINT max) {
    if (min != 0 || max != 0) {
        if (msg.message < min || msg.message > max) return false;
    }
    if (!hwnd) return true;
    if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msg.hwnd == nullptr;
    WindowFilter f = g_windowFilter.load();
    return f ? f(msg.hwnd, hwnd) : msg.hwnd == hwnd;
}

ThreadQueue& ThreadQueue::current() {
    if (t_queue) return *t_queue;
    const DWORD tid = GetCurrentThreadId();
    if (t_ended) {
        // Asked for by a destructor that runs after the thread's queue was closed: a closed
        // queue of its own, which nothing can post to. Kept until the process ends, since
        // nothing tells when the thread is done with it (this happens rarely, at most once
        // per thread).
        static std::mutex* lateLock = new std::mutex;
        static auto* late = new std::vector<std::shared_ptr<ThreadQueue>>;
        auto q = std::make_shared<ThreadQueue>(tid);
        q->close();
        std::lock_guard<std::mutex> g(*lateLock);
        late->push_back(q);
        t_queue = q.get();
        return *t_queue;
    }
    auto q = std::make_shared<ThreadQueue>(tid);
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        r.queues[tid] = q;
    }
    t_queue = q.get();
    t_holder.queue = std::move(q);
    return *t_queue;
}

ThreadQueue* ThreadQueue::currentIfAny() { return t_queue; }

std::shared_ptr<ThreadQueue> ThreadQueue::find(DWORD tid) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.queues.find(tid);
    return it == r.queues.end() ? nullptr : it->second;
}

void ThreadQueue::wakeAll() {
    std::vector<std::shared_ptr<ThreadQueue>> all;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        for (auto& kv : r.queues) all.push_back(kv.second);
    }
    for (auto& q : all) q->wake();
}

ThreadQueue::ThreadQueue(DWORD tid) : tid_(tid) {
    eventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ < 0) throw std::runtime_error("eventfd failed: cannot make a message queue");
}

ThreadQueue::~ThreadQueue() {
    if (eventFd_ >= 0) ::close(eventFd_);
}

bool ThreadQueue::post(const MSG& msg) {
    bool needWake;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (closed_) return false;
        posted_.push_back(msg);
        // One eventfd write per sleep is enough; later posts ride on it.
        needWake = !wakePending_;
        wakePending_ = true;
    }
    if (needWake) {
        uint64_t one = 1;
        ssize_t n = ::write(eventFd_, &one, sizeof one);
        (void)n;  // EAGAIN only when the counter is already huge: the loop is awake anyway
    }
    return true;
}

void ThreadQueue::close() {
    std::lock_guard<std::mutex> g(lock_);
    closed_ = true;
    posted_.clear();
}

void ThreadQueue::wake() {
    {
        std::lock_guard<std::mutex> g(lock_);
        wakePending_ = true;
    }
    uint64_t one = 1;
    ssize_t n = ::write(eventFd_, &one, sizeof one);
    (void)n;
}

bool ThreadQueue::hasPosted() {
    std::lock_guard<std::mutex> g(lock_);
    return !posted_.empty();
}

void ThreadQueue::dropPostedFor(HWND hwnd) {
    std::lock_guard<std::mutex> g(lock_);
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                  posted_.end());
}

void ThreadQueue::postInputMark(std::function<void()> change) {
    const WPARAM mark = nextMark_++;
    marks_.emplace(mark, std::move(change));
    input_.push_back(MSG{nullptr, kInputMarkMessage, mark, 0, 0, POINT{0, 0}});
}

void ThreadQueue::dropInputFor(HWND hwnd) {
    input_.erase(std::remove_if(input_.begin(), input_.end(),
                                [hwnd](const MSG& m) {
                                    return m.hwnd == hwnd && !isKeyboardMessage(m.message) &&
                                           m.message != kInputMarkMessage;
                                }),
                 input_.end());
}

bool ThreadQueue::retrieve(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
    // 1. Posted messages.
    {
        std::lock_guard<std::mutex> g(lock_);
        for (auto it = posted_.begin(); it != posted_.end(); ++it) {
            if (passesFilter(*it, hwnd, min, max)) {
                *out = *it;
                if (remove) posted_.erase(it);
                return true;
            }
        }
    }
    // 2. The quit flag, whatever the filter.
    if (quitPending_) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, GetTickCount(), POINT{0, 0}};
        if (remove) quitPending_ = false;
        return true;
    }
    // 3. Input.
    const KeyboardTarget keyboardTarget = g_keyboardTarget.load();
    for (auto it = input_.begin(); it != input_.end();) {
        if (it->message == kInputMarkMessage && !it->hwnd) {
            // Reached once what came before it is gone; a filtered retrieval passes it by.
            if (it != input_.begin()) {
                ++it;
                continue;
            }
            const auto change = marks_.find(it->wParam);
            input_.erase(it);
            // The change may run windows' code (a loss of the keyboard deactivates a window),
            // which can queue input of its own: the walk starts again at the front.
            if (change != marks_.end()) {
                const std::function<void()> run = std::move(change->second);
                marks_.erase(change);
                if (run) run();
            }
            it = input_.begin();
            continue;
        }
        if (keyboardTarget && isKeyboardMessage(it->message) && !keyboardTarget(&*it)) {
            it = input_.erase(it);
            continue;
        }
        if (passesFilter(*it, hwnd, min, max)) {
            *out = *it;
            if (remove) input_.erase(it);
            return true;
        }
        ++it;
    }
    // 4. Paint.
    if (min == 0 && max == 0 ? true : (WM_PAINT >= min && WM_PAINT <= max)) {
        PaintProvider p = g_paintProvider.load();
        if (p && p(tid_, hwnd, out, remove)) return true;
    }
    // 5. Timers.
    return retrieveTimer(out, hwnd, min, max, remove);
}

bool ThreadQueue::retrieveTimer(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
    if (timers_.empty()) return false;
    const uint64_t now = MessageLoopClock::now();
    TimerEntry* best = nullptr;
    for (auto& t : timers_) {
        if (t.due > now) continue;
        MSG probe{t.hwnd, WM_TIMER, t.id, 0, 0, POINT{0, 0}};
        if (!passesFilter(probe, hwnd, min, max)) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    if (!best) return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
               static_cast<DWORD>(now), POINT{0, 0}};
    // The next tick counts from this retrieval, so a late loop gets one WM_TIMER, not a burst.
    if (remove) best->due = now + best->elapse;
    return true;
}

void ThreadQueue::pumpSources(bool afterWaits) {
    if (sources_.empty()) return;
    // The last wait's readiness holds for a moment only: a loop kept busy by posted messages
    // does not wait, and its sources are then pumped on every turn again, so that their
    // events are not held back behind the posts.
    constexpr auto kReadinessHolds = std::chrono::milliseconds(10);
    const bool readinessKnown = afterWaits && std::chrono::steady_clock::now() - lastLook_ < kReadinessHolds;
    // A source may unregister itself while pumping: iterate over a copy.
    std::vector<LoopEventSource*> copy = sources_;
    for (LoopEventSource* s : copy) {
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
        if (readinessKnown && s->eventsOnlyOnDescriptor()) {
            const auto at = std::find(readableFds_.begin(), readableFds_.end(), s->waitFd());
            if (at == readableFds_.end()) {
                s->pumpIdle();
                continue;
            }
            readableFds_.erase(at);
        }
        s->pump();
    }
}

void ThreadQueue::waitForWork(int maxWaitMs) {
    if (MessageLoopClock::isVirtual() && idleHandler) {
        // A test drives the virtual clock: let it act (advance, inject input) instead of
        // blocking on a time that never comes by itself.
        if (idleHandler()) return;
        // What the handler waits for may come from another process that posts nothing here
        // (an exchange holding a reply until the test releases it): it is asked again soon
        // instead of the loop blocking for ever.
        constexpr int kIdleHandlerAgainMs = 20;
        if (maxWaitMs < 0 || maxWaitMs > kIdleHandlerAgainMs) maxWaitMs = kIdleHandlerAgainMs;
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!posted_.empty()) return;
        wakePending_ = false;
    }
    int timeout = -1;
    if (!MessageLoopClock::isVirtual()) {
        uint64_t due = nextTimerDue();
        if (due != UINT64_MAX) {
            uint64_t now = MessageLoopClock::now();
            if (due <= now) return;
            uint64_t d = due - now;
            timeout = d > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(d);
        }
    }
    if (maxWaitMs >= 0 && (timeout < 0 || timeout > maxWaitMs)) timeout = maxWaitMs;
    std::vector<pollfd> fds;
    fds.reserve(1 + sources_.size());
    fds.push_back(pollfd{eventFd_, POLLIN, 0});
    // Events a source already read ahead would not wake the wait: it only looks, and the
    // source counts as readable.
    std::vector<int> holding;
    for (LoopEventSource* s : sources_) {
        int fd = s->waitFd();
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
        if (fd >= 0 && s->eventsOnlyOnDescriptor() && s->holdsEvents()) holding.push_back(fd);
    }
    if (!holding.empty()) timeout = 0;
    int rc;
    do {
        rc = ::poll(fds.data(), fds.size(), timeout);
    } while (rc < 0 && errno == EINTR);
    lastLook_ = std::chrono::steady_clock::now();
    readableFds_ = std::move(holding);
    for (size_t i = 1; rc > 0 && i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) readableFds_.push_back(fds[i].fd);
    if (rc > 0 && (fds[0].revents & POLLIN)) {
        uint64_t v;
        ssize_t n = ::read(eventFd_, &v, sizeof v);
        (void)n;
    }
}

UINT_PTR ThreadQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
    const uint64_t due = MessageLoopClock::now() + elapse;
    // An existing timer of the same window and id (or, for thread timers, the id of one
    // this thread owns) is reset instead of doubled.
    if (hwnd || id) {
        for (auto& t : timers_) {
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.due = due;
                t.seq = ++timerSeq_;
                return hwnd ? 1 : id;
            }
        }
    }
    if (!hwnd) {
        id = g_nextThreadTimer.fetch_add(1);
        if (id > UINT_MAX) return 0;  // ids fit the 32 bits the callers keep
    }
    timers_.push_back(TimerEntry{hwnd, id, elapse, proc, due, ++timerSeq_});
    return hwnd ? 1 : id;
}

bool ThreadQueue::killTimer(HWND hwnd, UINT_PTR id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            timers_.erase(it);
            return true;
        }
    }
    return false;
}

void ThreadQueue::killTimersOf(HWND hwnd) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [hwnd](const TimerEntry& t) { return t.hwnd == hwnd; }),
                  timers_.end());
}

bool ThreadQueue::timerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
    for (auto& t : timers_)
        if (t.hwnd == hwnd && t.id == id) return t.proc == proc;
    return false;
}

uint64_t ThreadQueue::nextTimerDue() const {
    uint64_t due = UINT64_MAX;
    for (auto& t : timers_) due = std::min(due, t.due);
    return due;
}

HHOOK ThreadQueue::addHook(HOOKPROC proc) {
    HHOOK h = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(1));
    hooks_.push_back(HookEntry{h, proc, true});
    return h;
}

bool ThreadQueue::removeHook(HHOOK hhk) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].handle == hhk && hooks_[i].alive) {
            // While a chain runs, entries stay in place (CallNextHookEx finds its position by
            // handle); they are swept when the outermost chain ends.
            if (hookDepth_ > 0)
                hooks_[i].alive = false;
            else
                hooks_.erase(hooks_.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool ThreadQueue::ownsHook(HHOOK hhk) const {
    for (auto& h : hooks_)
        if (h.handle == hhk && h.alive) return true;
    return false;
}

LRESULT ThreadQueue::callHookAt(size_t index, int code, WPARAM wParam, LPARAM lParam) {
    // The chain runs from the newest hook (end of the vector) to the oldest.
    for (size_t i = index + 1; i-- > 0;) {
        if (!hooks_[i].alive) continue;
        HOOKPROC proc = hooks_[i].proc;
        return callGuarded<LRESULT>("hook", 0, [&] { return proc(code, wParam, lParam); });
    }
    return 0;
}

void ThreadQueue::runHooks(MSG* msg) {
    if (hooks_.empty()) return;
    ++hookDepth_;
    struct DepthGuard {
        ThreadQueue* q;
        ~DepthGuard() {
            if (--q->hookDepth_ == 0)
                q->hooks_.erase(std::remove_if(q->hooks_.begin(), q->hooks_.end(),
                                               [](const HookEntry& h) { return !h.alive; }),
                                q->hooks_.end());
        }
    } guard{this};
    callHookAt(hooks_.size() - 1, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
}

LRESULT ThreadQueue::callNextHook(HHOOK hhk, int code, WPARAM wParam, LPARAM lParam) {
    for (size_t i = hooks_.size(); i-- > 0;) {
        if (hooks_[i].handle == hhk) {
            if (i == 0) return 0;
            return callHookAt(i - 1, code, wParam, lParam);
        }
    }
    return 0;
}

void ThreadQueue::addSource(LoopEventSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void ThreadQueue::removeSource(LoopEventSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
