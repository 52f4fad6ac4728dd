#pragma once
// The drop-down under the margin-mode button of the futures account bar: cross margin (mode
// 1) and fixed margin (mode 2). Choosing the other mode asks the exchange to switch the whole
// futures account, unless it has open orders or positions in either coin: then a message says
// why and nothing is sent. Every click, and the loss of the focus, closes the list.
//
// Ownership: made with `new` by the futures account bar; deletes itself after its final
// message.
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"

class UIMarginModeList : public OWindowImplBase {
public:
    UIMarginModeList();

    void Notify(TNotifyUI& msg) override;
    // Sends nothing for the present mode or without a current account; shows the blocking
    // message when orders or positions exist.
    void switchMarginMode(int mode);

protected:
    ~UIMarginModeList() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUILoginedAccountList"; }
    CDuiString GetSkinFile() override { return L"marginMode_list.xml"; }
    void InitWindow() override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CControlUI* current = nullptr;
    CControlUI* cross = nullptr;
    CControlUI* fixed = nullptr;
};
