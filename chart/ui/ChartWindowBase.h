#pragma once
// The base of the chart's panel windows (chart panel, market panel, detached chart window,
// coin selector): the window library's usual window, laid out from the skin folder "skin",
// with a Handler of its own, an accelerator hook that never consumes, no default Enter or
// Esc handling (Esc never closes them), and self-deletion after the final message.
//
// Controls: the program's own control classes (buttons that report the pointer, ...) live
// with the shell above the chart; the chart manager is given their factory
// (ChartWindowFactories::controls) before the first window opens, and without it the layouts
// get the library's classes.
//
// Faults: a model lookup that fails inside a message (a frame or coin that is gone, a name
// without its parts) is caught here; the window keeps what it shows, and stderr says why
// once.
//
// Ownership: made with `new`; deletes itself after its final message, and its pending
// Handler calls die with it.
// Threading: UI thread only.

#include <functional>

#include "core/Handler.h"
#include "platform/dui/UIlib.h"

class ChartWindowBase : public WindowImplBase, public ITranslateAccelerator {
public:
    ChartWindowBase();
    ~ChartWindowBase() override;

    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT TranslateAccelerator(MSG* pMsg) override { return 1; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    // Says once, on stderr, what the window could not do.
    void reportOnce(const std::string& what) const;

    Velmor::OS::Handler handler;
};
