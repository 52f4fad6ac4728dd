#pragma once
// The activity banner: the site's current advertisement as a picture; a click on it opens
// the advertisement's page in the browser (the shell opens only https pages of the sites)
// and closes the banner, the close button only closes it. It closes by itself after 7 s.
// One exists at a time.
//
// The page and the picture are the settings "activity_url" and "activity_image" (a file
// of the application folder), read each time the banner is shown.
//
// Ownership: made with `new` by show(); deletes itself after its final message, which
// clears the process-wide pointer and cancels the pending auto-close.
// Threading: UI thread only.

#include <string>

#include "app/controls/OWindowImplBase.h"

class ActivityWnd : public OWindowImplBase {
public:
    static constexpr unsigned kAutoCloseMs = 7000;

    // Creates the banner over the owner unless one exists, then centres and shows it.
    static ActivityWnd* show(HWND owner);
    // The banner while one exists.
    static ActivityWnd* current();
    // Closes the banner if one is open.
    static void closeIfOpen();

    const std::string& getLink() const { return link; }
    std::wstring getImage() const;

protected:
    ~ActivityWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorActivityWnd"; }
    CDuiString GetSkinFile() override { return L"activity_wnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    ActivityWnd() = default;

    CControlUI* image = nullptr;
    CControlUI* closeButton = nullptr;
    std::string link;
};
