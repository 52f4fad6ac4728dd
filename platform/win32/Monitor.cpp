// Monitors and work areas, cursors and icons.

#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace Velmor {
namespace Platform {

namespace {
// Answers monitor queries from a process-wide list of rectangles, guarded by this lock, that
// starts with one 1920 x 1080 screen. Point and window queries become rectangle queries, which
// work on a copy of the list, so the lock is not held while they compute. A handle is a list
// position plus one, looked up in the list as it stands at that time. Cursors and icons are
// resource ids cast to handles, and the current cursor lives in the shared window state.
std::mutex g_monitorLock;
std::vector<MonitorSpec>& monitorList() {
    static std::vector<MonitorSpec> m{MonitorSpec{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}};
    return m;
}
// The added one keeps the first monitor's handle from being null: index 0 gives 1.
HMONITOR handleOf(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

long long overlap(const RECT& a, const RECT& b) {
    long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return (w > 0 && h > 0) ? w * h : 0;
}
long long distance2(const RECT& m, const RECT& r) {
    // Squared distance between the rectangle's centre and the monitor (0 inside).
    long long cx = (static_cast<long long>(r.left) + r.right) / 2, cy = (static_cast<long long>(r.top) + r.bottom) / 2;
    // The right edge is exclusive: for a monitor from 0 to 1920, a centre at 1919 gives 0 and one
    // at 1920 gives 1.
    long long dx = cx < m.left ? m.left - cx : (cx >= m.right ? cx - m.right + 1 : 0);
    long long dy = cy < m.top ? m.top - cy : (cy >= m.bottom ? cy - m.bottom + 1 : 0);
    return dx * dx + dy * dy;
}
}  // namespace

void setMonitors(const std::vector<MonitorSpec>& monitors) {
    std::lock_guard<std::mutex> g(g_monitorLock);
    // An empty list is ignored, so the primary monitor at index 0 exists for the fallbacks.
    if (!monitors.empty()) monitorList() = monitors;
}

std::vector<MonitorSpec> monitors() {
    std::lock_guard<std::mutex> g(g_monitorLock);
    return monitorList();
}

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;
using namespace Velmor::Platform::detail;

HMONITOR MonitorFromRect(LPCRECT r, DWORD flags) {
    if (!r) return nullptr;
    std::vector<MonitorSpec> ms = monitors();
    long long best = 0;
    size_t bestIndex = SIZE_MAX;
    for (size_t i = 0; i < ms.size(); ++i) {
        long long o = overlap(ms[i].monitor, *r);
        // Strictly greater, so the earlier monitor wins a tie and no overlap leaves bestIndex
        // unset.
        if (o > best) best = o, bestIndex = i;
    }
    if (bestIndex == SIZE_MAX) {
        // A point or an empty rectangle: the monitor that contains it.
        for (size_t i = 0; i < ms.size() && bestIndex == SIZE_MAX; ++i)
            if (r->left >= ms[i].monitor.left && r->left < ms[i].monitor.right && r->top >= ms[i].monitor.top &&
                r->top < ms[i].monitor.bottom)
                bestIndex = i;
    }
    if (bestIndex != SIZE_MAX) return handleOf(bestIndex);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return handleOf(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    long long bestD = LLONG_MAX;
    for (size_t i = 0; i < ms.size(); ++i) {
        long long d = distance2(ms[i].monitor, *r);
        if (d < bestD) bestD = d, bestIndex = i;
    }
    return handleOf(bestIndex);
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    // One pixel in size, so it overlaps the monitor that contains the point by exactly 1.
    RECT r{pt.x, pt.y, pt.x + 1, pt.y + 1};
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND h, DWORD flags) {
    RECT r;
    if (!GetWindowRect(h, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint(POINT{0, 0}, flags);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR m, LPMONITORINFO mi) {
    if (!mi) return FALSE;
    std::vector<MonitorSpec> ms = monitors();
    size_t index = reinterpret_cast<uintptr_t>(m);
    // Zero is the null handle; a larger index than the list holds can come from a list since
    // replaced by a shorter one.
    if (index == 0 || index > ms.size()) return FALSE;
    mi->rcMonitor = ms[index - 1].monitor;
    mi->rcWork = ms[index - 1].work;
    mi->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    return IS_INTRESOURCE(name) ? reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(name)) : nullptr;
}

HCURSOR SetCursor(HCURSOR c) {
    WindowState& st = state();
    HCURSOR old = st.cursor;
    st.cursor = c;
    if (Window* w = win(st.underPointer)) w->cursor = c;
    // The host hears only of changes, so setting the same cursor again costs no call.
    if (old != c)
        if (WindowHost* host = windowHost()) host->cursorChanged(c);
    return old;
}

HCURSOR GetCursor() { return state().cursor; }

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    return IS_INTRESOURCE(name) ? reinterpret_cast<HICON>(const_cast<LPWSTR>(name)) : nullptr;
}
