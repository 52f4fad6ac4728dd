/*
 * Puts the gallery skin on the X display and leaves its edit ready for keystrokes. The window must
 * be viewable and focused before the edit is looked up and clicked. The click point is the middle
 * of the control's client rectangle, converted to screen coordinates.
 */
#include "GalleryEditX11.h"

#include <gtest/gtest.h>

namespace Velmor::Testing {

void GalleryEditWindow::OnFinalMessage(HWND h) {
    WindowImplBase::OnFinalMessage(h);
    // The window owns itself: create it with new and drop every pointer to it once it is
    // destroyed.
    delete this;
}

CEditUI* GalleryEditWindow::edit() { return static_cast<CEditUI*>(m_PaintManager.FindControl(L"edit")); }

namespace {
POINT screenCentre(HWND h, CControlUI* c) {
    const RECT& r = c->GetPos();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(h, &p);
    return p;
}
}  // namespace

std::string screenCentreX(HWND h, CControlUI* c) { return std::to_string(screenCentre(h, c).x); }
std::string screenCentreY(HWND h, CControlUI* c) { return std::to_string(screenCentre(h, c).y); }

void GalleryEditX11Test::openAndClickEdit(GalleryEditWindow* window, LPCTSTR title) {
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    hwnd_ = window->Create(nullptr, title, WS_POPUP | WS_VISIBLE, 0, 100, 80, 0, 0);
    ASSERT_NE(hwnd_, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return viewable(Platform::x11WindowOf(hwnd_)) && GetFocus() == hwnd_; }));
    edit_ = window->edit();
    ASSERT_NE(edit_, nullptr);
    ASSERT_TRUE(xdotool({"mousemove", screenCentreX(hwnd_, edit_), screenCentreY(hwnd_, edit_), "click", "1"}));
    // The click arrives as X events, so messages must be pumped before the edit reacts.
    ASSERT_TRUE(pumpUntil([&] { return edit_->IsTyping(); }));
}

}  // namespace Velmor::Testing
