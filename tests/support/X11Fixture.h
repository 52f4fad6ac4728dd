#pragma once
// Windows on the x11 back end, seen from the outside through a second X connection (as a
// window manager or a screenshot tool would), with real input from xdotool (XTEST).

#include "platform/display/X11Display.h"
#include "platform/win32/win32.h"
#include "tests/support/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef struct _cairo_surface cairo_surface_t;

namespace Velmor {
namespace Testing {

class X11Test : public ::testing::Test {
public:
    X11Test();
    ~X11Test() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level (or, with a parent, child) window of the recording class that fills itself
    // with `fill` (opaque ARGB) on WM_PAINT.
    HWND make(DWORD style, int x, int y, int w, int h, uint32_t fill, HWND parent = nullptr, DWORD exStyle = 0,
              const wchar_t* title = L"");

    // Runs the loop and waits on the X connection until pred holds or ms pass.
    bool pumpUntil(const std::function<bool()>& pred, int ms = 5000);
    // Messages of one kind a window got, in order.
    std::vector<Got> received(HWND h, UINT msg) const;
    bool gotMessage(HWND h, UINT msg) const { return !received(h, msg).empty(); }
    void clearReceived();

    // xdotool with the given arguments (XTEST input); true when it succeeded.
    static bool xdotool(const std::vector<std::string>& args);
    // xdotool at a person's pace: its arguments hold pauses ("sleep", "0.15") and the loop runs
    // meanwhile, so each key is read when a person's would be, not in one batch after the last.
    bool xdotoolPaced(const std::vector<std::string>& args);
    // No key repeats in a test (a loaded machine can hold a key's press and release apart past
    // any repeat delay) but the one these hold on purpose.
    // Holds a key (an xdotool key name) down for `ms` while the X server repeats it, as a key a
    // user holds repeats (its repeat quickened to every 10 ms after 25 ms for the hold, so
    // that a short hold brings many repeats); the server's rate comes back after.
    bool holdKey(const std::string& key, int ms);
    // Holds a key (an xdotool key name) down past the server's repeat delay, with the loop
    // running, then runs `meanwhile` with it still held and repeating (its repeat quickened as
    // holdKey's; no other key repeats, the Tab of an Alt+Tab neither), and lets it go after;
    // the server's rate comes back. True when all of it went.
    bool whileKeyHeld(const std::string& key, const std::function<bool()>& meanwhile);
    // Runs `body` with these keys (X key codes) the ones that repeat, quickened as holdKey's;
    // what the server had comes back after. False when the server repeats nothing at all.
    bool withKeysRepeating(const std::vector<unsigned>& keyCodes, const std::function<bool()>& body);
    // The keyboard's layouts for the rest of the test, as setxkbmap takes them ("us", "de",
    // "us,ru"), the group-th of them active; the server's layout comes back at the end.
    void useLayout(const std::string& layouts, int group = 0);
    // Num Lock locked or not for the rest of the test; as it was comes back at the end.
    void numLock(bool on);
    // The key code at a place of the keyboard (its XKB name: "AC01" right of Caps Lock, "KPDL"
    // the keypad's decimal key), or of a keysym ("Shift_L") where no place has that name; 0
    // when the keymap has neither.
    unsigned keyCodeOf(const char* placeOrKeysym);
    // A key goes down or up by its code, through XTEST, as the keyboard sends it. Keys left
    // down go up at the end of the test.
    void keyCode(unsigned code, bool down);
    // Every key keyCode() holds goes up.
    void letGoOfHeldKeyCodes();
    // A key by its code goes down or up, and the loop runs until the program read it, named
    // `vk` (a key is down under that name, or no key of it is). False when that did not come.
    bool keyCodeRead(unsigned code, bool down, UINT vk);
    // Each key pressed and let go in turn, as keyCodeRead reads them.
    bool tapKeyCodes(const std::vector<std::pair<unsigned, UINT>>& keys);

    // The X server's time now (a property change of the other program's window reads it).
    unsigned long serverTime();
    // A window of another program (a client of its own, on the inspection connection) at
    // (1060, 660), 200x120, mapped: where the keyboard goes when it leaves the program. Made on
    // first use (under a window manager it takes the keyboard as it maps), gone with the test.
    unsigned long otherProgramWindow();
    // Alt+Tab to the other program's window and back to `ours` (an X window), as a user does
    // it, Alt held a moment before Tab and let go a moment after: with `windowManager` that
    // manager's own Alt+Tab, whose grab takes Tab and Alt's release (Alt is let go once the
    // manager holds the keyboard, however late it reads Tab); without one the other
    // program does what a manager would, grabbing the keyboard for Tab and Alt's release and
    // handing the keyboard on. True once `ours` has it again.
    bool altTabAwayAndBack(unsigned long ours, bool windowManager);
    // Whether another client holds the keyboard grabbed (a window manager while it switches
    // windows); asking grabs nothing.
    bool keyboardGrabbedElsewhere();
    // A click on the other program's window, which takes the keyboard on it. True once it has
    // it and the program has lost it.
    bool clickOtherProgram();
    // The keyboard given to `xid` from outside the program: with `windowManager` as a taskbar
    // or a pager asks the manager to activate it, without one as another program hands it on.
    void giveKeyboardTo(unsigned long xid, bool windowManager);
    // The X window that has the keyboard.
    unsigned long keyboardFocus();

    // Screen pixels as the server shows them (0xAARRGGBB with alpha 0xFF), by XGetImage on
    // the root window; the caller destroys the surface.
    cairo_surface_t* screenshot(int x, int y, int w, int h);
    uint32_t screenPixel(int x, int y);
    // Waits until the screen shows colour at (x, y).
    bool waitForPixel(int x, int y, uint32_t colour, int ms = 5000);

    // Pixels where a top-level window's X window shows other colours than the full
    // composition of the windows' pictures (the X window has no alpha); -1 when it cannot
    // be read. The window must not be covered.
    int differingFromComposition(HWND top);
    // Runs the loop until the X window shows the full composition (the inspection
    // connection may see the back end's requests a little later).
    ::testing::AssertionResult showsFullComposition(HWND top, int ms = 3000);

    // Properties through the inspection connection.
    std::vector<unsigned long> propertyLongs(unsigned long xid, const char* name);
    std::string propertyText(unsigned long xid, const char* name);
    unsigned long atom(const char* name);
    bool viewable(unsigned long xid);
    RECT xGeometry(unsigned long xid);

    Display* inspect_ = nullptr;
    std::string home_;
    struct Repeat;
    std::unique_ptr<Repeat> repeat_;
    unsigned long other_ = 0;
    unsigned long unmapped_ = 0;  // keyboardGrabbedElsewhere's
    std::vector<unsigned> heldCodes_;
    std::string layoutWas_;  // the server's layouts before useLayout, "" while it was not used
    int numLockWas_ = -1;    // whether Num Lock was locked before numLock, -1 while it was not used

private:
    // Runs `body` with `key` the one key that repeats, quickened.
    bool withKeyRepeating(const std::string& key, const std::function<bool()>& body);
};

}  // namespace Testing
}  // namespace Velmor
