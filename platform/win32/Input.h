#pragma once
// Input from a display back end (or a test), routed as Windows routes real input: capture
// first, else the window under the pointer (hit test with WM_NCHITTEST, HTTRANSPARENT
// passing the point on, HTCAPTION and HTTOP starting a drag), disabled windows getting
// nothing, WM_SETCURSOR on every move, TrackMouseEvent hover and leave, double clicks for
// classes with CS_DBLCLKS, key messages to the focused window.
//
// Messages are queued on the calling thread's input lane; run the loop to deliver them.
// Threads: UI thread only.

#include "platform/win32/win32.h"

#include <vector>

namespace Velmor {
namespace Platform {
namespace Input {

enum Button { Left, Right };

void mouseMove(POINT screen);
void mouseButton(Button button, bool down, POINT screen);
// delta in wheel units (+120 per notch away from the user).
void mouseWheel(int delta, POINT screen);
// The pointer left every window of the program.
void pointerLeft();
// A key changed. ch is the character the key produces (0: the layer's own US map). keyCode is
// the physical key (an X key code), 0 where only its name is known: a key is one key from its
// press to its release, a press of a key still down is its repeat, and its repeats carry the
// name and character its press got, its release the name (vk 0: the window system names it
// nothing now). As on the system the windows were made for, a key message's previous-state bit
// (lParam bit 30) says whether a key of its name was down before (a repeat, or the other Enter
// key pressed while one is held), only the key pressed last repeats (a held key stops at
// another key's press), and Alt+Tab, Alt+Shift+Tab reach no window.
void key(UINT vk, bool down, bool autoRepeat = false, wchar_t ch = 0, UINT keyCode = 0);
// The program lost the keyboard to another application: the focused window gets
// WM_KILLFOCUS(NULL) and the active one is deactivated, once the input queued before has been
// retrieved. A key typed or a click made while the program still had the keyboard is taken as
// it was (the key reaches the field, the click does not activate the window again); an
// activation or focusReturned() before then supersedes the loss.
void focusLost();
// The window system gave the keyboard back to the program's active window (a loss reported
// before, still waiting behind earlier input, no longer holds).
void focusReturned();
// One key the window system says is held: its key code, and the name a press of it would get
// now and the character it would type (kept only for a key the layer did not know to be down:
// its repeats carry them).
struct HeldKey {
    UINT keyCode;
    UINT vk;
    wchar_t ch = 0;
};
// The keys held as the window system says at this point of its input (the keyboard came back
// to the program, the pointer came in): every other key is up. A key pressed or released while
// another program or a window manager's grab had the keyboard is so from here on, for the keys
// that come next and, once the input queued before has been retrieved, for GetKeyState. Mouse
// buttons keep the record their own events make.
void keyboardState(const std::vector<HeldKey>& held);
// The modifiers an input event of the window system carries (as they were held when it
// happened): Shift, Ctrl and Alt follow them, whatever press or release went elsewhere. Called
// before the event itself is injected.
void modifiers(bool shift, bool control, bool alt);
// Whether the key is physically down now (not as of the last retrieved message).
bool isKeyDown(UINT vk);

}  // namespace Input
}  // namespace Platform
}  // namespace Velmor
