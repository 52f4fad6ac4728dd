#pragma once
// A short notice over the main window, closing by itself 5 s after it was shown, or on its
// close and OK buttons. One exists at a time: a second notice while it is open replaces the
// text and colour but keeps the window's size and its closing time.
//
// The window is wider than the messages the program puts into it need, so none of them is
// cut; the height is the first caller's.
//
// Ownership: made with `new` by showMessage(); deletes itself after its final message, which
// clears the process-wide pointer and cancels the pending auto-close.
// Threading: UI thread only.

#include <string>

#include "app/controls/OWindowImplBase.h"

class InfoShowingWnd : public OWindowImplBase {
public:
    static constexpr unsigned kAutoCloseMs = 5000;
    static constexpr int kWidth = 420;
    enum Colour { kGreen = 0, kRed = 1 };

    // Shows the message in colour 0 (green) or 1 (red) over the main window; the program
    // asks for heights of 100 and 200.
    static InfoShowingWnd* showMessage(int height, const std::wstring& message, int colourIndex);
    // The window while one exists.
    static InfoShowingWnd* current();

    std::wstring getMessage() const;
    DWORD getMessageColour() const;

protected:
    ~InfoShowingWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorInfoShowingWnd"; }
    CDuiString GetSkinFile() override { return L"info_showing_wnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    InfoShowingWnd() = default;

    CControlUI* closeButton = nullptr;
    CControlUI* okButton = nullptr;
    CLabelUI* info = nullptr;
};
