#pragma once
// The window table (internal to the platform layer). Handles are numbers from a counter
// that never repeats, so a dead handle stays dead.
//
// Threads: the map itself is under a mutex (PostMessageW and IsWindow may come from any
// thread); a window's fields belong to the UI thread that made it.

#include "platform/win32/LargePixels.h"
#include "platform/win32/WindowHost.h"
#include "platform/win32/win32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmor {
namespace Platform {
namespace detail {

struct WindowClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::wstring className;
    std::wstring title;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    RECT rect{};         // screen coordinates for top-level windows, parent client for children
    RECT restoreRect{};  // before maximise or minimise
    bool zoomed = false;
    bool iconic = false;
    bool hiddenWithOwner = false;  // hidden because its owner was minimised
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<HWND> children;  // z-order, bottom first
    bool destroying = false;
    // Painting.
    bool needsPaint = false;
    bool paintDelivered = false;  // a WM_PAINT went out and was not validated
    uint64_t paintTurn = 0;       // when it last began waiting for a paint: the oldest is painted first
    RECT invalid{};
    std::vector<uint32_t, LargePixelAllocator<uint32_t>> pixels;  // back buffer (or the layered picture)
    int bufWidth = 0;
    int bufHeight = 0;
    // The back buffer was handed out to be drawn on or read (a DC, its pixels): until then it
    // is all black and a new size has nothing of it to keep.
    bool pixelsHandedOut = false;
    HDC dc = nullptr;
    bool layeredSet = false;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool urgent = false;
    HWND lastFocus = nullptr;  // the focus inside this top-level window when it was deactivated
    HCURSOR cursor = nullptr;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool isChild() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

class WindowTable {
public:
    static WindowTable& instance();

    // Any thread.
    Window* find(HWND h);
    DWORD threadOf(HWND h);

    // UI thread.
    Window* add(std::unique_ptr<Window> w);
    void remove(HWND h);
    std::vector<Window*> all();  // in creation order
    int count();

    std::vector<HWND> topLevels;  // z-order, front first

    std::map<std::wstring, WindowClass> classes;
    std::mutex classLock;

private:
    std::mutex lock_;
    std::map<uintptr_t, std::unique_ptr<Window>> windows_;
};

// Shared state of the UI thread's windows.
struct WindowState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    POINT cursorPos{0, 0};
    HWND underPointer = nullptr;  // the window under the pointer at the last mouse move
    BYTE keys[256] = {};      // as of the last retrieved message
    BYTE physical[256] = {};  // as injected, and as the window system says when it resets it
    // Counts activations and the keyboard's returns: a loss of the keyboard waiting behind
    // earlier input is taken only when none came after it.
    unsigned keyboardEpoch = 0;
};
WindowState& state();

Window* win(HWND h);  // the window of a live handle, or nullptr
HWND topLevelOf(HWND h);
RECT screenRect(const Window* w);
bool visibleInTree(const Window* w);  // visible with all its ancestors
// A top-level window made with WS_EX_NOACTIVATE: shown, clicked or asked, it never becomes the
// active window and neither it nor its children take the focus.
bool neverActivated(const Window* top);
// Enabled with all its ancestors, and not under a modal window (Modal.cpp).
bool enabledInTree(const Window* w);
// The innermost modal window whose loop runs, or null.
HWND modalWindow();
// Whether a modal window keeps input from this top-level window: it is neither the modal
// window nor owned by it.
bool underModal(const Window* top);
LRESULT sendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
void logMessage(HWND h, LoggedMessage::Kind kind, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result);
void invalidate(Window* w, const RECT* r);
void raiseTopLevel(HWND h);
void activate(HWND topLevel, bool focusIt);
void setFocusInternal(HWND h);
void notifyMoved(Window* w);
void resizeBuffer(Window* w);
void forgetWindowInput(HWND h);  // tracking, capture and hover of a dying window
bool keyboardTarget(MSG* msg);   // a queued key goes to the window with the keyboard now
// A change of the thread's input state that takes effect once the input queued before it has
// been retrieved, so that a message still waiting from before is taken as it was (Keyboard.cpp).
void markInput(std::function<void()> change);
// GetKeyState takes the held keys as injected now (a key released while another program had
// the keyboard is up again) once the input queued before has been retrieved.
void markHeldKeys();
void registerWindowHooks();      // wires the table into the message loop (once)

}  // namespace detail
}  // namespace Platform
}  // namespace Velmor
