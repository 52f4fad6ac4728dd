#pragma once
// The small explanation popup of the borrow window (what "can borrow" means when the
// lending quota is full; how the safety ratio is computed). One exists per process at most,
// owned by the borrow window that made it and destroyed with it; it hides when the pointer
// leaves it or reaches its "shield" band, and when it loses the focus.
//
// Threading: UI thread only.

#include <string>

#include "app/controls/OWindowImplBase.h"

class CBorrowToolTipWnd : public OWindowImplBase {
public:
    // The process's tooltip, or null.
    static CBorrowToolTipWnd* instance();

    // Made owned by `owner`, hidden.
    explicit CBorrowToolTipWnd(HWND owner);

    void setText(const std::wstring& text);
    std::wstring getText() const { return text; }
    void hide() { ShowWindow(false, false); }

    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~CBorrowToolTipWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"CBorrowToolTipWnd"; }
    CDuiString GetSkinFile() override { return L"borrow_tooltip.xml"; }
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    std::wstring text;
    CControlUI* tipInfo = nullptr;
    CControlUI* tipMore = nullptr;
};
