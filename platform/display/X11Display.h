#pragma once
// The x11 back end: one X window per top-level window, placed and sized by the window layer
// (there may be no window manager), showing the window's composed picture; X input becomes
// the WM_ messages through platform/win32/Input.h, and GetMessageW waits on the connection.
//
// Threads: UI thread only (the thread that called startDisplay).

#include "platform/display/DisplayBackend.h"

#include <memory>

namespace Velmor {
namespace Platform {

// A new, unopened x11 back end.
std::unique_ptr<DisplayBackend> createX11Display();

// The X window that shows a top-level window under the running x11 back end; 0 for a child,
// an unknown window or another back end.
unsigned long x11WindowOf(HWND hwnd);

}  // namespace Platform
}  // namespace Velmor
