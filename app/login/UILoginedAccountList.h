#pragma once
// The drop list of the logged-in accounts that the account bar opens: the current account on
// top, then one row per logged-in account. Choosing a row makes that account current; its
// log-out button logs it out. Any click closes the list; so do Esc, a click on its head and
// the loss of the focus (a click outside it).
//
// Ownership: made with `new` by popupAt(); deletes itself after its final message.
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"

class UILoginedAccountList : public OWindowImplBase {
public:
    static constexpr int kWidth = 240;
    static constexpr int kRowHeight = 24;
    static constexpr int kHeadHeight = 30;

    // A new drop list owned by `owner` at screen position (x, y); null when it could not be made.
    static UILoginedAccountList* popupAt(HWND owner, int x, int y);

    void rebuild();
    int rowCount() const;

    void Notify(TNotifyUI& msg) override;

protected:
    ~UILoginedAccountList() override = default;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoginedAccountList"; }
    CDuiString GetSkinFile() override { return L"logined_account_list.xml"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CControlUI* current = nullptr;
    CContainerUI* items = nullptr;
};
