// The gallery's edit in a window of its own on the X display, clicked so that it types what
// the keyboard sends: the start of every test here that drives an edit by keys or clipboard.

#pragma once

#include "tests/support/X11Fixture.h"

#include "platform/dui/UIlib.h"

#include <string>

namespace Velmor::Testing {

class GalleryEditWindow : public WindowImplBase {
public:
    explicit GalleryEditWindow(LPCTSTR className) : className_(className) {}
    void OnFinalMessage(HWND h) override;
    CEditUI* edit();

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"gallery.xml"; }
    LPCTSTR GetWindowClassName() const override { return className_; }

private:
    LPCTSTR className_;
};

// The middle of a control on the screen, as xdotool's "mousemove" takes it.
std::string screenCentreX(HWND h, CControlUI* c);
std::string screenCentreY(HWND h, CControlUI* c);

class GalleryEditX11Test : public X11Test {
protected:
    // Shows the window (the test's to keep as its own type) and clicks into its edit; the
    // test stops at the first step that fails.
    void openAndClickEdit(GalleryEditWindow* window, LPCTSTR title);

    HWND hwnd_ = nullptr;
    CEditUI* edit_ = nullptr;
};

}  // namespace Velmor::Testing
