#pragma once
// The x11 back end: one X window per top-level window, placed and sized by the window layer
// (there may be no window manager), showing the window's composed picture, of which only
// the parts that changed are composed and sent again; X input becomes the WM_ messages
// through platform/win32/Input.h, and GetMessageW waits on the connection.
//
// Threads: UI thread only (the thread that called startDisplay).

#include "platform/display/DisplayBackend.h"

#include <cstdint>
#include <memory>

namespace Velmor {
namespace Platform {

// A new, unopened x11 back end.
std::unique_ptr<DisplayBackend> createX11Display();

// The X window that shows a top-level window under the running x11 back end; 0 for a child,
// an unknown window or another back end.
unsigned long x11WindowOf(HWND hwnd);

// What the running x11 back end has put on its windows since it opened (zero under another
// back end): the puts, the pixels they carried, the pixels composed for them, and whether
// they go through shared memory (MIT-SHM; VELMOR_X11_SHM=0 turns it off).
struct X11PutCounts {
    uint64_t puts = 0;
    uint64_t putPixels = 0;
    uint64_t composedPixels = 0;
    bool sharedMemory = false;
};
X11PutCounts x11PutCounts();

}  // namespace Platform
}  // namespace Velmor
