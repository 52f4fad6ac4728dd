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
// A key changed. ch is the character the key produces (0: the layer's own US map).
void key(UINT vk, bool down, bool autoRepeat = false, wchar_t ch = 0);
// The program lost the keyboard to another application: the focused window gets
// WM_KILLFOCUS(NULL).
void focusLost();
// Whether the key is physically down now (not as of the last retrieved message).
bool isKeyDown(UINT vk);

}  // namespace Input
}  // namespace Platform
}  // namespace Velmor
