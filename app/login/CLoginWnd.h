#pragma once
// The login window: a top-most popup with the login form (UILoginPanel) and, beside it, the
// remembered logins that are not logged in now (UILoginAccountList). It opens from the main
// frame, from the account bar's add-account control and when an account's session expires;
// the caller then calls postShowModal(). It closes itself as soon as any account becomes the
// current one (a login, a switch made elsewhere, a logout that moves the selection), and on
// Esc or its close button while no login runs.
//
// The keyboard starts in the form's first empty field (the password when a remembered login
// filled in the name), goes to the password when a remembered login is chosen in the list, and
// a Tab pressed while neither field has it goes to that first empty field too.
//
// At most one exists at a time: callers check isOpen() before opening one. While it exists
// the main frame's floating order windows are hidden (the popup signals of frame "frame0").
// Closed by the user while the program has no main frame, it quits the program.
//
// Ownership: made with `new` by open(); deletes itself after its final message, and its
// child windows (the form, the list and any two-step or QQ window of the form) go with it.
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"

class UILoginPanel;
class UILoginAccountList;

class CLoginWnd : public OWindowImplBase {
public:
    static constexpr int kWidthWithList = 720;
    static constexpr int kWidthAlone = 432;
    static constexpr int kHeight = 480;

    // A new login window owned by `owner` (may be null), visible, centred on the screen;
    // null when the window could not be made.
    static CLoginWnd* open(HWND owner);
    // Whether a login window exists now.
    static bool isOpen();
    // The login window that exists now, or null.
    static CLoginWnd* current();
    // Opens the login window over `owner` and makes it modal on the next loop turn, unless
    // one exists already (then that one is answered). For the session expiry, the main
    // frame and the account bar.
    static CLoginWnd* openModal(HWND owner);
    // An account's session expired: the login window over the main window's frame "frame0"
    // (with no owner while there is none), unless one is open already. The account manager
    // is given it by the shell's window hooks (ShellWindowHooks).
    static void openForExpiredSession();

    UILoginPanel* getPanel() const { return panel; }
    UILoginAccountList* getAccountList() const { return accountList; }

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    CLoginWnd();
    ~CLoginWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorLoginWnd"; }
    CDuiString GetSkinFile() override { return L"login_multi_account.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onPanelSignal(int what);
    void onRememberedSelectionChanged();
    void onCurrentAccountChanged();
    void closeIfIdle();
    bool showsAccountList() const;
    void placeChildren();

    CControlUI* closeButton = nullptr;
    UILoginPanel* panel = nullptr;
    UILoginAccountList* accountList = nullptr;
    bool closedByLogin = false;
    bool notifiedPopup = false;
    Velmor::OS::Subscription panelSignal;
    Velmor::OS::Subscription rememberedChanged;
    Velmor::OS::Subscription currentChanged;
};
