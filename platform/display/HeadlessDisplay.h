#pragma once
// The headless back end: windows live in memory only. Tests drive it through the Headless
// functions below: synthetic input routed exactly as real input, window queries, the message
// log, and PNG pictures of top-level windows.
//
// Threads: UI thread only.

#include "platform/display/DisplayBackend.h"

#include <map>
#include <string>
#include <vector>

namespace Velmor {
namespace Platform {

class HeadlessDisplay : public DisplayBackend {
public:
    const char* name() const override { return "headless"; }
    bool open() override { return true; }
    void close() override {}

    void windowPresented(HWND h, const RECT& changed) override;
    void windowDestroyed(HWND h) override {
        presents_.erase(h);
        changed_.erase(h);
    }
    void cursorChanged(HCURSOR c) override { cursor_ = c; }

    int presentCount(HWND h) const;
    // The parts a window presented as changed since the last call.
    std::vector<RECT> takeChanged(HWND h);
    HCURSOR cursor() const { return cursor_; }

private:
    std::map<HWND, int> presents_;
    std::map<HWND, std::vector<RECT>> changed_;
    HCURSOR cursor_ = nullptr;
};

namespace Headless {

enum Modifier { None = 0, Shift = 1, Control = 2, Alt = 4 };

// Mouse, in the client coordinates of hwnd (or in screen coordinates with hwnd NULL).
void mouseMove(HWND hwnd, int x, int y);
void mouseDown(HWND hwnd, int x, int y, bool right = false);
void mouseUp(HWND hwnd, int x, int y, bool right = false);
void click(HWND hwnd, int x, int y, bool right = false);
void doubleClick(HWND hwnd, int x, int y);
void wheel(HWND hwnd, int x, int y, int delta);
// A left-button drag from one point to another (caption moves, edge resizes).
void drag(HWND hwnd, int fromX, int fromY, int toX, int toY);
void pointerLeave();

// Keys: modifiers go down before the key and up after it.
void keyDown(UINT vk, int modifiers = None);
void keyUp(UINT vk, int modifiers = None);
void pressKey(UINT vk, int modifiers = None);
// Holds a key down until keyUp (auto-repeat is not simulated).
void holdKey(UINT vk);
// Types text: ASCII through its keys (with Shift where needed), anything else as a key
// that carries the character.
void typeText(const std::wstring& text);
// Another application took the keyboard.
void focusLost();

// Window list: every live window, top-level windows front first, each followed by its
// descendants (bottom to top).
std::vector<WindowInfo> windows();
HWND findWindow(const std::wstring& className);
int presentCount(HWND hwnd);
// The parts of its picture a window presented as changed (client coordinates) since the last
// call, one rectangle a present.
std::vector<RECT> takeChanged(HWND hwnd);
HCURSOR cursor();

// The picture of a top-level window with its children, as PNG.
bool renderToPng(HWND hwnd, const std::string& path);

}  // namespace Headless
}  // namespace Platform
}  // namespace Velmor
