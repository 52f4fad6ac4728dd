#pragma once
// A window-system back end: it hears what the window layer does (WindowHost), feeds its
// events into the UI thread's loop (LoopEventSource: waitFd() is polled by GetMessageW,
// pump() turns ready events into input through platform/win32/Input.h) and presents the
// windows' pictures.
//
// Two back ends exist: `headless` (windows in memory, input from tests) and `x11` (one X
// window per top-level window). startDisplay() picks one: X11 when DISPLAY is set, headless
// otherwise, or when asked (kind Headless, or VELMOR_DISPLAY=headless).
//
// Threads: UI thread only.

#include "platform/win32/LoopEventSource.h"
#include "platform/win32/WindowHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Velmor {
namespace Platform {

class DisplayBackend : public WindowHost, public LoopEventSource {
public:
    ~DisplayBackend() override = default;
    virtual const char* name() const = 0;
    // Connects to the window system; false when it is not there.
    virtual bool open() = 0;
    virtual void close() = 0;
    int waitFd() const override { return -1; }
    void pump() override {}
};

enum class DisplayKind { Auto, Headless, X11 };

// Opens and installs a back end on the calling (UI) thread: it becomes the window host, the
// loop's event source, and the drawing layer is wired to the window layer. Returns the
// back end (owned by the layer), or nullptr when the kind asked for cannot open.
DisplayBackend* startDisplay(DisplayKind kind = DisplayKind::Auto);
void stopDisplay();
DisplayBackend* currentDisplay();

// The window system went away under the program (the X server ended or the link to it
// broke): the back end has let its windows go, and the handler runs once, on the UI thread,
// so that the program quits in order (its stores committed). Without a handler the process
// ends with status 1, as Xlib's own default does. A back end reports the loss with
// reportDisplayLost.
void setDisplayLostHandler(std::function<void()> handler);
bool displayWasLost();
void reportDisplayLost();

// Composes a window with its visible children, bottom to top, clipped to each parent, from
// their last pictures; premultiplied ARGB32, width*height pixels. False for a dead window.
bool composeWindow(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);
// The same into rows the caller owns (an X image, say): w x h pixels of stride bytes each.
// What the window's own picture does not cover is cleared.
void composeWindowInto(HWND hwnd, uint8_t* dst, int stride, int w, int h);
// Only the part `area` of those rows (clipped to them); children that do not overlap it are
// not visited.
void composeWindowRect(HWND hwnd, uint8_t* dst, int stride, int w, int h, const RECT& area);

}  // namespace Platform
}  // namespace Velmor
