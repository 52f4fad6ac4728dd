#pragma once
// The message queue of one thread (internal to the platform layer).
//
// Lanes, in retrieval order: posted messages, the quit flag, input, WM_PAINT (asked of the
// window table), WM_TIMER (generated from the timer list, never queued). A timer fires only
// when none of the lanes before it has anything.
//
// Threads: post(), wake() and hasPosted() may be called from any thread (the posted lane is
// under `lock_`, the wake-up is an eventfd). Everything else belongs to the owner thread.
//
// Life: the queue is made on the thread's first use. When a thread other than the main one
// ends, its queue is closed: it refuses posts (the sender keeps what it posted) and what was
// left in it is dropped. The main thread's queue lives as long as the process (see
// QueueHolder in ThreadQueue.cpp).

#include "platform/win32/LoopEventSource.h"
#include "platform/win32/win32.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmor {
namespace Platform {
namespace detail {

struct TimerEntry {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t due;
    uint64_t seq;  // creation order breaks ties between timers due at the same moment
};

struct HookEntry {
    HHOOK handle;
    HOOKPROC proc;
    bool alive;
};

// Answers the paint lane: the window table fills *msg with a WM_PAINT for a window of this
// thread that needs painting and matches the filter (and, when remove is true, counts it as
// delivered). Set by the window half.
typedef bool (*PaintProvider)(DWORD threadId, HWND filter, MSG* msg, bool remove);
void setPaintProvider(PaintProvider provider);
// Tells whether msg.hwnd passes a GetMessageW window filter (the window or a descendant;
// (HWND)-1 selects thread messages). Set by the window half; exact match until then.
typedef bool (*WindowFilter)(HWND msgHwnd, HWND filter);
void setWindowFilter(WindowFilter filter);
// Addresses a keyboard message of the input lane to the window that has the keyboard as the
// message is retrieved, not as it was queued: keys typed right after a Tab (read from the
// display in one batch with it) belong to the field the Tab moved to. False drops the message
// (no window has the keyboard, or it takes no input). Set by the window half; until then a
// keyboard message keeps the window it was queued for.
typedef bool (*KeyboardTarget)(MSG* msg);
void setKeyboardTarget(KeyboardTarget target);
// Key presses and releases (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms).
bool isKeyboardMessage(UINT message);
// A mark on the input lane: no message of a window, but a change of the thread's input state
// (the keys held as the window system says, the keyboard lost) that takes effect once every
// input queued before it has been retrieved, so that a key message still waiting from before
// cannot undo it. The queue keeps the change until the mark is reached, however many marks
// follow it; a retrieval never returns the mark.
const UINT kInputMarkMessage = 0x7D02;
bool passesFilter(const MSG& msg, HWND hwnd, UINT min, UINT max);

class ThreadQueue {
public:
    // The calling thread's queue, made on first use.
    static ThreadQueue& current();
    // The calling thread's queue, or nullptr when it has none yet.
    static ThreadQueue* currentIfAny();
    // Any thread: the queue of thread `tid`, kept alive by the returned pointer.
    static std::shared_ptr<ThreadQueue> find(DWORD tid);
    // Any thread: wakes every queue (the virtual clock moved).
    static void wakeAll();

    explicit ThreadQueue(DWORD tid);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD threadId() const { return tid_; }

    // ---- any thread ----
    // False when the queue is closed: the message was not queued.
    bool post(const MSG& msg);
    void wake();
    bool hasPosted();
    // Drops every posted message for hwnd (the window died).
    void dropPostedFor(HWND hwnd);

    // ---- owner thread ----
    void postInput(const MSG& msg) { input_.push_back(msg); }
    void postInputFront(const MSG& msg) { input_.push_front(msg); }
    void postInputMark(std::function<void()> change);
    // Drops the input queued for hwnd (the window died) but key presses and releases, which
    // go to the window that has the keyboard when they are retrieved.
    void dropInputFor(HWND hwnd);
    void postQuit(int code) {
        quitPending_ = true;
        quitCode_ = code;
    }
    // Non-blocking: takes (or with remove false, copies) the next message by lane order.
    bool retrieve(MSG* out, HWND hwnd, UINT min, UINT max, bool remove);
    // The thread ends: refuses every later post and drops what was posted and never
    // retrieved.
    void close();
    // Blocks until something may be retrievable (a post, a source event, a due timer), or
    // at most `maxWaitMs` of real time when that is not negative (also on virtual time).
    void waitForWork(int maxWaitMs = -1);
    // Pumps the sources. With `afterWaits` (a loop that waits when it finds nothing), a
    // source whose events only wait on its descriptor is pumped only when the last wait,
    // if it was a moment ago, found that descriptor readable.
    void pumpSources(bool afterWaits = false);

    // Timers.
    UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool killTimer(HWND hwnd, UINT_PTR id);
    void killTimersOf(HWND hwnd);
    bool timerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
    // Due time of the earliest timer, or UINT64_MAX when there is none.
    uint64_t nextTimerDue() const;
    size_t timerCount() const { return timers_.size(); }

    // Hooks (newest runs first).
    HHOOK addHook(HOOKPROC proc);
    bool removeHook(HHOOK hhk);
    bool ownsHook(HHOOK hhk) const;
    // Runs the chain on a retrieved message; exceptions are handled at the boundary.
    void runHooks(MSG* msg);
    LRESULT callNextHook(HHOOK hhk, int code, WPARAM wParam, LPARAM lParam);

    void addSource(LoopEventSource* s);
    void removeSource(LoopEventSource* s);

    PreTranslateFn preTranslate = nullptr;
    // Virtual time only: called by a loop that has nothing to retrieve, before it blocks.
    // Returns true when it did something (advanced the clock, injected input).
    std::function<bool()> idleHandler;
    // Set while TestLoop drives the thread, so loops can tell a test from the program.
    int testDepth = 0;

private:
    LRESULT callHookAt(size_t index, int code, WPARAM wParam, LPARAM lParam);
    bool retrieveTimer(MSG* out, HWND hwnd, UINT min, UINT max, bool remove);

    const DWORD tid_;
    int eventFd_ = -1;

    std::mutex lock_;
    std::deque<MSG> posted_;  // guarded by lock_
    bool wakePending_ = false;  // guarded by lock_: an eventfd write is under way
    bool closed_ = false;       // guarded by lock_

    std::deque<MSG> input_;
    // The changes of the marks still in the input lane, by the mark's wParam.
    std::map<WPARAM, std::function<void()>> marks_;
    WPARAM nextMark_ = 1;
    bool quitPending_ = false;
    int quitCode_ = 0;
    std::vector<TimerEntry> timers_;
    uint64_t timerSeq_ = 0;
    std::vector<HookEntry> hooks_;
    int hookDepth_ = 0;
    std::vector<LoopEventSource*> sources_;
    // What the last poll() of waitForWork() found: the source descriptors readable (each
    // pumped once, then dropped from here) and when it returned, on the steady clock.
    std::vector<int> readableFds_;
    std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
