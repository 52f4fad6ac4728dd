#pragma once
// Modal loops and the message box.
//
// Threads: UI thread only.

#include "platform/win32/win32.h"

#include <functional>
#include <string>

namespace Velmor {
namespace Platform {

// Shows hwnd, disables its owner and runs a nested loop (hooks, pre-translation, dispatch)
// until hwnd is destroyed. When the WM_CLOSE addressed to hwnd is retrieved, the owner is
// enabled and focused again and that WM_CLOSE's wParam becomes the result. WM_QUIT ends the
// loop and is posted again for the outer loop.
// Until then the window is modal to the whole program, as a prompt is on a desktop: it stays
// above every other window of the program (topmost ones too), and no other window takes
// input or the activation, except the windows it owns. Windows shown meanwhile open under it.
INT_PTR runModalLoop(HWND hwnd);
// Whether hwnd's modal loop runs (a display back end keeps such a window above the others).
bool isModalWindow(HWND hwnd);
// Whether the window takes no input because a modal loop runs over it (it is not the modal
// window, nor one the modal window owns): an activation of it goes to the modal window.
bool isBlockedByModal(HWND hwnd);

// Message boxes. Without an interactive display, scripted answers are used in order; a box
// with no script answers the negative button (IDNO, IDCANCEL or IDOK) and says so on stderr.
void pushMessageBoxAnswer(int answer);
void clearMessageBoxAnswers();
// An interactive back end (x11) lets the user answer: keys Y/Enter and N/Esc, or a click on
// the left (yes) or right (no) half of the box's button row.
void setMessageBoxInteractive(bool interactive);
// Draws a box's picture; the display layer provides it (the window layer cannot draw).
typedef void (*MessageBoxPainter)(HWND box, HDC hdc, const wchar_t* text, const wchar_t* caption, UINT type);
void setMessageBoxPainter(MessageBoxPainter painter);

struct MessageBoxRecord {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
    int answer;
    bool scripted;
};
// Told of every box once it was answered; none by default (the program keeps no record of
// its boxes; the test support records them).
using MessageBoxObserver = std::function<void(const MessageBoxRecord&)>;
void setMessageBoxObserver(MessageBoxObserver observer);

}  // namespace Platform
}  // namespace Velmor
