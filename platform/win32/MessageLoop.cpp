// The messaging entry points of win32.h: thread ids, posting, retrieval, dispatch, quit,
// window-less timers and the WH_GETMESSAGE hook chain.

#include "platform/win32/DispatchGuard.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadQueue.h"
#include "platform/win32/win32.h"

#include <sys/syscall.h>
#include <unistd.h>

using Velmor::Platform::detail::ThreadQueue;

namespace Velmor {
namespace Platform {
namespace detail {
// Dispatch of messages addressed to windows; the window half replaces the default, which
// knows no windows.
typedef LRESULT (*WindowDispatcher)(const MSG* msg);
WindowDispatcher g_windowDispatcher = nullptr;
void setWindowDispatcher(WindowDispatcher d) { g_windowDispatcher = d; }
// Fills the MSG.pt of queued messages; set by the window half.
typedef POINT (*CursorSource)();
CursorSource g_cursorSource = nullptr;
void setCursorSource(CursorSource c) { g_cursorSource = c; }
POINT currentCursor() { return g_cursorSource ? g_cursorSource() : POINT{0, 0}; }
// Keeps the key state as of the last retrieved message; set by the window half.
typedef void (*RetrievalObserver)(const MSG* msg);
RetrievalObserver g_retrievalObserver = nullptr;
void setRetrievalObserver(RetrievalObserver o) { g_retrievalObserver = o; }
}  // namespace detail
}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

DWORD GetCurrentThreadId() {
    thread_local DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
    return tid;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> q = ThreadQueue::find(idThread);
    if (!q) return FALSE;
    return q->post(MSG{nullptr, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}}) ? TRUE : FALSE;
}

namespace {
void afterRetrieval(ThreadQueue& q, MSG* msg) {
    if (detail::g_retrievalObserver) detail::g_retrievalObserver(msg);
    q.runHooks(msg);
}
}  // namespace

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) return -1;
    ThreadQueue& q = ThreadQueue::current();
    for (;;) {
        q.pumpSources(true);
        if (q.retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) break;
        q.waitForWork();
    }
    afterRetrieval(q, lpMsg);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    ThreadQueue& q = ThreadQueue::current();
    q.pumpSources();
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    if (!q.retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return FALSE;
    // Hooks run only on removal: the program's hook acts on every message it sees (the
    // Handler dispatches its call), so a peek must not run a call that stays queued.
    if (remove) afterRetrieval(q, lpMsg);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        // Call a TimerProc only when it belongs to a live timer of this thread: a posted
        // WM_TIMER with a made-up lParam must never become a call through a wild pointer.
        ThreadQueue* q = ThreadQueue::currentIfAny();
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (!q || !q->timerHasProc(lpMsg->hwnd, lpMsg->wParam, proc)) return 0;
        callGuardedVoid("timer", [&] { proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount()); });
        return 0;
    }
    if (!lpMsg->hwnd) return 0;  // thread messages are not dispatched
    if (!detail::g_windowDispatcher) return 0;
    return detail::g_windowDispatcher(lpMsg);
}

void PostQuitMessage(int nExitCode) { ThreadQueue::current().postQuit(nExitCode); }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    return ThreadQueue::current().setTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    ThreadQueue* q = ThreadQueue::currentIfAny();
    return q && q->killTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}

DWORD GetTickCount() { return static_cast<DWORD>(MessageLoopClock::now()); }

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
    if (idHook != WH_GETMESSAGE || !lpfn) return nullptr;
    // Hooks are per thread and only the owner thread may install them (the chain is not
    // locked); 0 stands for the calling thread.
    if (dwThreadId != 0 && dwThreadId != GetCurrentThreadId()) return nullptr;
    return ThreadQueue::current().addHook(lpfn);
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    ThreadQueue* q = ThreadQueue::currentIfAny();
    return q ? q->callNextHook(hhk, nCode, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
    ThreadQueue* q = ThreadQueue::currentIfAny();
    return q && q->removeHook(hhk) ? TRUE : FALSE;
}

namespace Velmor {
namespace Platform {

void addLoopEventSource(LoopEventSource* source) { ThreadQueue::current().addSource(source); }

void removeLoopEventSource(LoopEventSource* source) {
    if (ThreadQueue* q = ThreadQueue::currentIfAny()) q->removeSource(source);
}

void postInputMessage(const MSG& msg) { ThreadQueue::current().postInput(msg); }

void wakeLoop(DWORD threadId) {
    if (auto q = ThreadQueue::find(threadId)) q->wake();
}

void setPreTranslateMessage(PreTranslateFn fn) { ThreadQueue::current().preTranslate = fn; }

PreTranslateFn preTranslateMessage() {
    ThreadQueue* q = ThreadQueue::currentIfAny();
    return q ? q->preTranslate : nullptr;
}

void handleRetrievedMessage(MSG* msg) {
    PreTranslateFn pre = preTranslateMessage();
    if (pre && callGuarded<bool>("message filter", false, [&] { return pre(msg); })) return;
    TranslateMessage(msg);
    DispatchMessageW(msg);
}

int runMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) handleRetrievedMessage(&msg);
    return static_cast<int>(msg.wParam);
}

}  // namespace Platform
}  // namespace Velmor
