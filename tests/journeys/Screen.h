#pragma once
// The X display as a person sees it: what is on the screen (pixels, PNG screenshots, the
// top-level windows with their titles and places) and the pointer and keys, which go through
// XTEST (xdotool), exactly as a user's would. Nothing here looks inside the program.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace Velmor {
namespace Journeys {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct TopWindow {
    unsigned long xid = 0;
    std::string title;
    ScreenRect rect;
    bool viewable = false;
    int pid = 0;
};

class Screen {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The whole screen as a PNG file; false when it could not be written.
    bool savePng(const std::string& path);
    // Pixels of a region, 0xRRGGBB row by row (empty when the region is off the screen).
    std::vector<uint32_t> pixels(const ScreenRect& r);
    // A fingerprint of a region's pixels: it changes when anything drawn there does.
    uint64_t regionHash(const ScreenRect& r);
    // How many distinct colours a region shows, counted up to cap (a drawn chart or text
    // shows many, an empty background one or two).
    int distinctColours(const ScreenRect& r, int cap = 64);
    // Pixels of a region close to the colour (each channel within tolerance).
    int countColour(const ScreenRect& r, uint32_t rgb, int tolerance = 24);

    // Top-level windows in stacking order (bottom first): the programs' windows, also when a
    // window manager has put them in frames (then their place is the client's on the screen),
    // and none of the manager's own.
    std::vector<TopWindow> windows();
    // The viewable top-level window with this title (the topmost when several), or xid 0.
    TopWindow findWindow(const std::string& title);
    // Whether the window asks for attention (the urgency hint or the demands-attention state).
    bool demandsAttention(unsigned long xid);
    // The window the keys typed now go to (the server's input focus), 0 for none.
    unsigned long keyboardWindow();

    // Input through XTEST (xdotool): true when xdotool succeeded.
    // A click returns once it has landed (its window has the press and the release, so keys
    // typed next reach the field it chose); it throws std::runtime_error, failing the step,
    // when a grab holds the pointer for seconds.
    static bool click(int x, int y);
    // The pointer to (x, y) without a click (out of a popup that follows the pointer).
    static bool move(int x, int y);
    static bool key(const std::string& keys);  // "ctrl+a", "Return", "Tab"
    static bool type(const std::string& text);

private:
    // The program's window in a top-level window of the screen (itself, or the client in a
    // window manager's frame), 0 when there is none within depth.
    unsigned long clientOf(unsigned long frame, int depth);
    // The window manager's check window, 0 when none runs.
    unsigned long windowManagerCheck();
    std::string propertyText(unsigned long xid, const char* name);
    unsigned long atom(const char* name);

    Display* dpy_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace Journeys
}  // namespace Velmor
