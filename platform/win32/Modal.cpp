/*
 * Runs a window modally in a nested message loop and builds the message box on top of that. A
 * stack of running modal windows decides which windows take input. An answer travels as the wParam
 * of a posted WM_CLOSE: the box's keys and buttons, or MessageBoxExW itself for a scripted or
 * unattended box, post it, and runModalLoop picks it up and returns it. The stack, the answers and
 * the settings have no lock; the modal entry points check for the UI thread.
 */
#include "platform/win32/Modal.h"

#include "platform/win32/LoopEventSource.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/WindowHost.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

namespace Velmor {
namespace Platform {

namespace {
// The modal windows whose loops run, innermost last. While one runs it is above every other
// window of the program, and only it and the windows it owns take input (detail::underModal).
std::vector<HWND> g_modals;

// Does nothing for a window already taken off, so runModalLoop can call it both at WM_CLOSE and
// after its loop.
void endModal(HWND hwnd) {
    auto it = std::find(g_modals.begin(), g_modals.end(), hwnd);
    if (it != g_modals.end()) g_modals.erase(it);
}

// Scripted answers, oldest first; each box created takes one.
std::deque<int> g_answers;
// While false, a box with no scripted answer closes itself with the negative one instead of
// waiting for a user.
bool g_interactive = false;
MessageBoxPainter g_painter = nullptr;
// Set while other static objects are made (the test support's recorder): made on first use.
MessageBoxObserver& boxObserver() {
    static MessageBoxObserver o;
    return o;
}

// Lives on MessageBoxExW's stack; the window keeps only a pointer to it, so the box must be gone
// before that call returns.
struct BoxData {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

const wchar_t* kBoxClass = L"VelmorMessageBox";
const int kBoxWidth = 360, kBoxHeight = 150, kButtonRow = 44;

// The low four bits hold the button set, apart from icon and other flags: MB_YESNO |
// MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, MB_YESNO.
int positiveAnswer(UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }
// A box with only an OK button has no refusal, so Escape gives IDOK there as well.
int negativeAnswer(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO: return IDNO;
        case MB_OKCANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

LRESULT CALLBACK boxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the pointer, hence the checks of d below.
    BoxData* d = reinterpret_cast<BoxData*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrW(h, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Begun and ended even without a painter: the update region must be validated, or
            // WM_PAINT would keep coming.
            HDC dc = BeginPaint(h, &ps);
            if (g_painter && d && dc) g_painter(h, dc, d->text.c_str(), d->caption.c_str(), d->type);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            if (!d) return 0;
            // Posted, not sent: runModalLoop reads the answer from the message it retrieves, and a
            // sent WM_CLOSE would bypass it.
            if (wParam == 'Y' || wParam == VK_RETURN) PostMessageW(h, WM_CLOSE, positiveAnswer(d->type), 0);
            if (wParam == 'N' || wParam == VK_ESCAPE) PostMessageW(h, WM_CLOSE, negativeAnswer(d->type), 0);
            return 0;
        case WM_LBUTTONUP: {
            if (!d) return 0;
            RECT rc;
            GetClientRect(h, &rc);
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // The bottom strip is split into two halves, with no gap between them: in a client
            // area 360 wide and 150 high, y from 106 to 149 counts, x up to 179 is positive and
            // from 180 negative.
            if (y >= rc.bottom - kButtonRow && y < rc.bottom)
                PostMessageW(h, WM_CLOSE, x < rc.right / 2 ? positiveAnswer(d->type) : negativeAnswer(d->type), 0);
            return 0;
        }
        case WM_NCHITTEST: {
            // The caption strip drags the box.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Hit-test positions come in screen coordinates.
            ScreenToClient(h, &p);
            return p.y < 28 ? HTCAPTION : HTCLIENT;
        }
        default:
            return DefWindowProcW(h, msg, wParam, lParam);
    }
}

void registerBoxClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = boxProc;
    wc.lpszClassName = kBoxClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassExW(&wc);
}
}  // namespace

namespace detail {

// Gives the innermost modal window that still exists. Handles of destroyed windows are dropped
// from the top on the way, so a call may shorten the stack.
HWND modalWindow() {
    while (!g_modals.empty() && !win(g_modals.back())) g_modals.pop_back();
    return g_modals.empty() ? nullptr : g_modals.back();
}

// Walks up the owner chain from top and looks for the innermost modal window; an outer modal
// window is therefore blocked too while an inner one runs.
bool underModal(const Window* top) {
    if (g_modals.empty()) return false;
    const HWND modal = modalWindow();
    // The stack may have held only destroyed windows, which modalWindow() has just dropped.
    if (!modal) return false;
    // The modal window and whatever it owns (its own drop lists and prompts) stay usable.
    for (const Window* w = top; w; w = w->owner ? win(w->owner) : nullptr)
        if (w->handle == modal) return false;
    return true;
}

}  // namespace detail

// True for outer modal windows as well as the innermost; the table lookup rules out an entry whose
// window is already destroyed.
bool isModalWindow(HWND hwnd) {
    return hwnd && std::find(g_modals.begin(), g_modals.end(), hwnd) != g_modals.end() && detail::win(hwnd);
}

bool isBlockedByModal(HWND hwnd) {
    const detail::Window* w = detail::win(hwnd);
    return w && detail::underModal(w);
}

// Returns the wParam of the WM_CLOSE retrieved for hwnd, or 0 when the window went away without
// one or WM_QUIT ended the loop. In the latter case the window may still exist, and the caller has
// to destroy it.
INT_PTR runModalLoop(HWND hwnd) {
    VELMOR_DCHECK_UI_THREAD();
    // Read now, since the window can no longer be asked once it is destroyed.
    HWND owner = GetWindow(hwnd, GW_OWNER);
    // Modal before it is shown: the show raises it above every window, topmost ones too.
    g_modals.push_back(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    if (owner) EnableWindow(owner, FALSE);
    INT_PTR result = 0;
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (IsWindow(hwnd)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (msg.message == WM_CLOSE && msg.hwnd == hwnd) {
            result = static_cast<INT_PTR>(msg.wParam);
            // Done before the message is handled: if the window is destroyed while its owner is
            // still disabled, activation can pass to some other window.
            endModal(hwnd);
            if (owner) {
                EnableWindow(owner, TRUE);
                SetFocus(owner);
            }
        }
        handleRetrievedMessage(&msg);
    }
    endModal(hwnd);
    // Covers an end without WM_CLOSE. An owner already enabled above is left alone, so focus is
    // not pulled back to it a second time.
    if (owner && IsWindow(owner) && !IsWindowEnabled(owner)) {
        EnableWindow(owner, TRUE);
        SetFocus(owner);
    }
    // Only after the clean-up, so that the enclosing loop retrieves the quit and ends too.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

void pushMessageBoxAnswer(int answer) { g_answers.push_back(answer); }
void clearMessageBoxAnswers() { g_answers.clear(); }
void setMessageBoxInteractive(bool interactive) { g_interactive = interactive; }
void setMessageBoxPainter(MessageBoxPainter painter) { g_painter = painter; }
void setMessageBoxObserver(MessageBoxObserver o) { boxObserver() = std::move(o); }

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD) {
    VELMOR_DCHECK_UI_THREAD();
    registerBoxClass();
    BoxData data{text ? text : L"", caption ? caption : L"", type};
    // Centred over the owner when it shows, else in the primary work area.
    RECT area = monitors().front().work;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    // In a work area of 1920 by 1040 at the origin, x is (1920 - 360) / 2 = 780 and y is (1040 -
    // 150) / 2 = 445.
    int x = area.left + ((area.right - area.left) - kBoxWidth) / 2;
    int y = area.top + ((area.bottom - area.top) - kBoxHeight) / 2;
    HWND box = CreateWindowExW(WS_EX_TOPMOST, kBoxClass, data.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, x,
                               y, kBoxWidth, kBoxHeight, owner, nullptr, nullptr, &data);
    // Leaves before a scripted answer is taken, so the answer stays queued for the next box.
    if (!box) return 0;
    bool scripted = false;
    int answer = negativeAnswer(type);
    if (!g_answers.empty()) {
        scripted = true;
        answer = g_answers.front();
        g_answers.pop_front();
        // Waits in the queue until runModalLoop retrieves it, after the box has been shown.
        PostMessageW(box, WM_CLOSE, static_cast<WPARAM>(answer), 0);
    } else if (!g_interactive) {
        std::fprintf(stderr, "velmor: message box without a display or a scripted answer; answering no\n");
        PostMessageW(box, WM_CLOSE, static_cast<WPARAM>(answer), 0);
    }
    // A WM_QUIT that ends the loop leaves the negative answer.
    INT_PTR got = runModalLoop(box);
    // After a WM_QUIT the box is still there and points at data.
    if (IsWindow(box)) DestroyWindow(box);
    // Zero means no answer came back; the value chosen above then stands, which is the scripted
    // one if there was one.
    if (got) answer = static_cast<int>(got);
    if (boxObserver()) boxObserver()(MessageBoxRecord{owner, data.text, data.caption, type, answer, scripted});
    return answer;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return MessageBoxExW(owner, text, caption, type, 0);
}
