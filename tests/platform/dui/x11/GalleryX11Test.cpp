// The gallery window on the x11 back end: typing into an edit with xdotool, a click on an
// option, and a screenshot (saved as gallery-x11.png in the test's home) in which the
// Chinese text is drawn.

#include "GalleryEditX11.h"

#include "platform/dui/UIlib.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/Folders.h"

#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmor::Platform;
using Velmor::Testing::screenCentreX;
using Velmor::Testing::screenCentreY;

namespace {
// The same skin as GalleryEditWindow, but with a log of notifications that the test searches after
// each input.
class Gallery : public WindowImplBase {
public:
    std::vector<std::wstring> notes;
    void Notify(TNotifyUI& msg) override {
        // Logged before the base class acts on the message, as type and control name, such as
        // "textchanged:edit". A message without a sender ends in the bare colon.
        notes.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
        WindowImplBase::Notify(msg);
    }
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        delete this;
    }
    CControlUI* find(LPCTSTR name) { return m_PaintManager.FindControl(name); }

protected:
    CDuiString GetSkinFolder() override { return L"skin"; }
    CDuiString GetSkinFile() override { return L"gallery.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"VelmorDuiGalleryWnd"; }
};

// Counts pixels whose red, green and blue differences add up to at most the tolerance; alpha is
// ignored. Against 0x068814, a pixel 0x108A1E differs by 10 + 2 + 10 = 22 and passes a tolerance
// of 60. The rectangle excludes its right and bottom edges and must lie inside the surface, since
// nothing here clips it.
int countNear(cairo_surface_t* s, const RECT& rc, uint32_t rgb, int tolerance) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            // The stride is in bytes, so the row is found on the byte pointer before the cast to
            // 32-bit pixels.
            uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            int d = std::abs(int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF)) +
                    std::abs(int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF)) + std::abs(int(p & 0xFF) - int(rgb & 0xFF));
            if (d <= tolerance) ++n;
        }
    return n;
}

bool contains(const std::vector<std::wstring>& notes, const std::wstring& n) {
    for (const std::wstring& x : notes)
        if (x == n) return true;
    return false;
}
}  // namespace

class DuiX11 : public Velmor::Testing::X11Test {};

TEST_F(DuiX11, GalleryTypingClickAndScreenshot) {
    CPaintManagerUI::SetResourceZip(L"skin.zip");
    auto* w = new Gallery;
    HWND h = w->Create(nullptr, L"Gallery", WS_POPUP | WS_VISIBLE, 0, 100, 80, 0, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return viewable(x11WindowOf(h)) && GetFocus() == h; }));
    // The window stands at (100, 80), so this is its client point (320, 4).
    ASSERT_TRUE(waitForPixel(100 + 320, 80 + 4, 0xFF2B3A4A)) << "the caption band is on the screen";

    // Type into the edit: click it, select everything, type.
    CControlUI* edit = w->find(L"edit");
    ASSERT_TRUE(xdotool({"mousemove", screenCentreX(h, edit), screenCentreY(h, edit), "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return static_cast<CEditUI*>(edit)->IsTyping(); }));
    // Without the selection the typed text would join what the edit already holds, and the
    // comparison below would fail.
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "12.5"}));
    ASSERT_TRUE(pumpUntil([&] { return edit->GetText() == L"12.5"; })) << Velmor::Platform::wideToUtf8(edit->GetText());
    int changes = 0;
    for (const std::wstring& n : w->notes) changes += n == L"textchanged:edit";
    // One notification for each of the four characters of "12.5"; replacing the selection must not
    // add a fifth.
    EXPECT_EQ(changes, 4);

    // Click an option of the site group.
    CControlUI* com = w->find(L"opt_com");
    ASSERT_TRUE(xdotool({"mousemove", screenCentreX(h, com), screenCentreY(h, com), "click", "1"}));
    ASSERT_TRUE(pumpUntil([&] { return contains(w->notes, L"selectchanged:opt_com"); }));
    EXPECT_TRUE(contains(w->notes, L"click:opt_com"));
    EXPECT_TRUE(contains(w->notes, L"killfocus:edit"));

    // The screenshot shows the Chinese label in its colour.
    ASSERT_TRUE(pumpUntil([&] {
        // Each try needs a new picture, released before the next one. It starts at the window's
        // corner, so control rectangles index it without an offset.
        cairo_surface_t* s = screenshot(100, 80, 640, 480);
        // The tolerance lets some of the blended pixels at glyph edges count as text.
        bool drawn = countNear(s, w->find(L"label")->GetPos(), 0x068814, 60) > 30;
        cairo_surface_destroy(s);
        return drawn;
    }));
    cairo_surface_t* shot = screenshot(100, 80, 640, 480);
    const char* home = std::getenv("VELMOR_HOME");
    // An unset and an empty VELMOR_HOME both fall back to /tmp.
    EXPECT_TRUE(PngCodec::save(shot, std::string(home && *home ? home : "/tmp") + "/gallery-x11.png"));
    cairo_surface_destroy(shot);
}
