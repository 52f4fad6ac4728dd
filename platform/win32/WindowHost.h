#pragma once
// What a display back end sees of the window layer, and what it provides to it.
//
// The back end registers a WindowHost; the layer tells it when windows appear, change and
// present a new picture, and which part of the picture changed. Pictures are the windows'
// back buffers (premultiplied ARGB32, one per window, children included); a back end
// composes a top-level window from its own buffer and its visible children's, bottom to top.
//
// Threads: UI thread only.

#include "platform/win32/win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor {
namespace Platform {

// The drawing layer's device contexts, handed to the window layer by a later layer (the
// window layer may not call the drawing layer itself).
struct GdiBridge {
    HDC (*createPixelDC)(uint32_t* pixels, int width, int height, int strideBytes) = nullptr;
    BOOL (*deleteDC)(HDC hdc) = nullptr;
    // Reads a context's pixels (premultiplied ARGB32).
    bool (*readPixels)(HDC hdc, const uint32_t** data, int* width, int* height, int* strideBytes) = nullptr;
    // One paint on a window's context (BeginPaint to EndPaint): drawing is clipped to the
    // update area, and endPaint gives the parts the paint drew (false when it cannot tell).
    void (*beginPaint)(HDC hdc, const RECT& area) = nullptr;
    bool (*endPaint)(HDC hdc, std::vector<RECT>* drawn) = nullptr;
};
void setGdiBridge(const GdiBridge& bridge);
const GdiBridge& gdiBridge();

class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void windowCreated(HWND) {}
    // Called before the handle dies.
    virtual void windowDestroyed(HWND) {}
    virtual void windowShown(HWND, bool visible) {}
    // Position or size changed (GetWindowRect gives the new rectangle).
    virtual void windowMoved(HWND) {}
    // A window (top-level or child) has a new picture; only `changed` (client coordinates,
    // not empty) may differ from what it presented before.
    virtual void windowPresented(HWND, const RECT& changed) {}
    virtual void windowTitleChanged(HWND) {}
    virtual void windowIconChanged(HWND) {}
    // Z-order or activation of top-level windows changed.
    virtual void windowRaised(HWND) {}
    virtual void windowActivated(HWND) {}
    virtual void windowStateChanged(HWND) {}  // maximised, minimised, restored
    virtual void urgencyChanged(HWND, bool urgent) {}
    virtual void cursorChanged(HCURSOR) {}
};
void setWindowHost(WindowHost* host);
WindowHost* windowHost();

struct WindowInfo {
    HWND hwnd = nullptr;
    std::wstring className;
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    RECT rect{};  // screen coordinates
    bool visible = false;  // own flag (IsWindowVisible also asks the ancestors)
    bool enabled = false;
    bool zoomed = false;
    bool iconic = false;
    bool topmost = false;
    bool layered = false;
    bool focused = false;
    bool capture = false;
    bool urgent = false;
    HCURSOR cursor = nullptr;  // the cursor set while the pointer was last over it
    HICON icon = nullptr;
    DWORD threadId = 0;
};
bool getWindowInfo(HWND hwnd, WindowInfo* info);
// A top-level window was put at `rect` (screen coordinates) by the window system: a window
// manager or another client. The layer takes the rectangle as it is (no smallest size applies:
// that holds only for the program's own requests), and a maximised window given another size
// is a normal window of that size from then on, so that it is not made the work area again
// against the manager's will.
void placedByWindowSystem(HWND hwnd, const RECT& rect);
// Top-level windows in z-order, front first.
std::vector<HWND> topLevelWindows();
// Children in z-order, bottom first (painting order).
std::vector<HWND> childWindows(HWND parent);
int liveWindowCount();

struct PixelView {
    const uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
};
// The window's current picture: its back buffer, or the layered picture.
bool windowPixels(HWND hwnd, PixelView* view);

// Monitors and their work areas, primary first (the headless back end configures them; the
// x11 back end reads them from the display). Default: one 1920x1080 monitor whose work area
// leaves 40 pixels at the bottom.
struct MonitorSpec {
    RECT monitor;
    RECT work;
};
void setMonitors(const std::vector<MonitorSpec>& monitors);
std::vector<MonitorSpec> monitors();

// Allowed to tell tests what the layer did.
struct LoggedMessage {
    HWND hwnd;
    std::wstring className;
    enum Kind { Sent, Posted, Dropped } kind;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};
void setMessageLogging(bool on);
const std::vector<LoggedMessage>& messageLog();
void clearMessageLog();

}  // namespace Platform
}  // namespace Velmor
