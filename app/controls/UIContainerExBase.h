#pragma once
// The base of a pane that lives inside a window as a container control rather than as a
// window of its own (the order pages and entry panels, the account bars, the coupon strip).
// It keeps what the pane needs to build its own layout (the owner window, whose control
// factory builds the program's controls, and its paint manager), and two hooks through which
// the owner passes on its window messages and its notifications while the pane is shown.
// `active` is the derived pane's: set when its layout is built and whenever it is shown,
// cleared when hidden; an inactive pane ignores notifications.
//
// Threading: UI thread only.

#include "platform/dui/UIlib.h"

class UIContainerExBase : public CContainerUI {
public:
    // The owner may be null (the pane then builds only the library's controls).
    UIContainerExBase(WindowImplBase* owner, CPaintManagerUI* paintManager);
    ~UIContainerExBase() override;

    // Window messages passed on by the owner: nothing here, `handled` left alone.
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);
    // Notifications passed on by the owner: nothing here.
    virtual void Notify(TNotifyUI& msg);

    bool isActive() const { return active; }

protected:
    // Builds the layout file into this container, once; later calls do nothing. False when
    // the layout could not be built (the reason is in the debug log) and the pane is empty.
    bool buildLayout(LPCTSTR layoutFile);

    WindowImplBase* owner;
    IDialogBuilderCallback* builderCallback;
    CPaintManagerUI* paintManager;
    bool initialised = false;
    bool active = false;
};
