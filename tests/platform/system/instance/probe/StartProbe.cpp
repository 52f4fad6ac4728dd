// Starts as the program does: the first start owns "VelmorMutex", shows its main frame
// (minimised here) and waits to be raised; a second start finds the mutex taken, asks the
// first to come forward and exits 0.
//
// Prints "ready" once the first start listens, "second" from a second start, and "raised"
// when the first start's main frame was restored and brought to the front.

#include "platform/system/SingleInstance.h"
#include "platform/system/system.h"
#include "platform/win32/LoopEventSource.h"

#include <cstdio>

using namespace Velmor::Platform;

namespace {
HWND g_frame = nullptr;

LRESULT CALLBACK frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    LRESULT r = DefWindowProcW(h, m, w, l);
    if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_RESTORE) PostQuitMessage(0);
    return r;
}

// Nobody raised us in time: end with a failure instead of hanging the suite.
void CALLBACK deadline(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); }
}  // namespace

int main() {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"VelmorMutex");
    if (!mutex) return 2;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        if (HANDLE running = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, L"VelmorMutex")) CloseHandle(running);
        std::puts("second");
        return 0;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = L"VelmorMainFrameWnd";
    RegisterClassExW(&wc);
    g_frame = CreateWindowExW(0, L"VelmorMainFrameWnd", L"Velmor", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"VelmorProbeOtherWnd";
    RegisterClassExW(&wc);
    // Another window in front, so that coming forward is visible.
    HWND other = CreateWindowExW(0, L"VelmorProbeOtherWnd", L"", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!g_frame || !other) return 2;
    ShowWindow(g_frame, SW_MINIMIZE);
    SetTimer(nullptr, 0, 20000, deadline);
    std::puts("ready");
    std::fflush(stdout);
    const int code = runMessageLoop();
    if (code != 0) return code;
    const bool raised = raiseRequestsHandled() == 1 && !IsIconic(g_frame) && GetForegroundWindow() == g_frame;
    if (raised)
        std::puts("raised");
    else
        std::printf("not raised: requests %d, iconic %d, foreground %s\n", raiseRequestsHandled(),
                    IsIconic(g_frame) ? 1 : 0, GetForegroundWindow() == g_frame ? "the frame" : "another window");
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return raised ? 0 : 4;
}
