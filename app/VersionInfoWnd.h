#pragma once
// The about window: the program's version and a close button. One exists at a time; closing
// it only hides it, so the next open shows the same window again. It dies with its owner.
//
// Ownership: made with `new` by open(); deletes itself after its final message, which clears
// the process-wide pointer.
// Threading: UI thread only.

#include "app/controls/OWindowImplBase.h"

class VersionInfoWnd : public OWindowImplBase {
public:
    // Creates the window over the owner unless one exists, then shows and centres it.
    static VersionInfoWnd* open(HWND owner);
    // The window while one exists.
    static VersionInfoWnd* current();

    std::wstring getVersionText() const;

protected:
    ~VersionInfoWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorVersionInfoWnd"; }
    CDuiString GetSkinFile() override { return L"version_info_wnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

private:
    VersionInfoWnd() = default;

    CControlUI* version = nullptr;
    CControlUI* closeButton = nullptr;
};
