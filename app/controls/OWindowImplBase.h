#pragma once
// The base of every window and pane of the program, over the window library's usual window:
// a Handler of its own for every delayed or deferred action, the layout from the skin folder
// "skin", the program's own control classes while the layout is built, the program's message
// rules, and self-deletion after the final message.
//
// Message rules (HandleMessage):
//   - a size message before the window was created is dropped;
//   - Tab moves the focus to the next field a user types into, Shift+Tab to the one before
//     (chart/ui/EditTabOrder.h), so that two figures typed with a Tab between them go to two fields;
//   - while Tab is held down, its repeats and its tab character are dropped, so it moves once;
//     keys pressed before it comes up go to the field it reached;
//   - the Alt key never opens the system menu;
//   - Alt+F4 closes the main frame (and so quits) unless a modal window has disabled it; then
//     the window's default handling closes the window that has the key;
//   - Enter and Esc get no default handling: Esc never closes a window.
// A maximised window is kept inside its monitor's work area, so it never covers the taskbar.
//
// Ownership: made with `new`; the window deletes itself after its final message, and its
// pending Handler calls die with it. Owners keep plain pointers to the windows they made.
//
// Threading: UI thread only.

#include "core/Handler.h"
#include "platform/dui/UIlib.h"

class OWindowImplBase : public WindowImplBase, public ITranslateAccelerator {
public:
    OWindowImplBase();
    ~OWindowImplBase() override;

    // Makes the window modal on the next turn of the message loop, after the caller has
    // returned (callers create and show a window, then call this). Answers 0.
    LRESULT postShowModal();

    // The program's control classes by their layout names, then nothing (the library's).
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    // Never consumes the message. With Alt held on a key other than F4, an edit loses the
    // focus (so that Alt shortcuts do not type into it).
    LRESULT TranslateAccelerator(MSG* pMsg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    bool isCreated() const { return created; }

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    // Moves a maximised window back inside its monitor's work area when it reaches past it.
    void fitToWorkArea();

    // Dies with the window, and with it every call still pending.
    Velmor::OS::Handler handler;
    // Set once WM_CREATE has been handled.
    bool created = false;
};
