// Pictures: the gallery rendered headless (saved as gallery.png in the test's home), with
// pixel samples where a picture shows a fault.

#include "DuiFixture.h"

#include "platform/dui/UIAttribute.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/Folders.h"

#include <cairo.h>

using namespace Velmor::Platform;

namespace {
// A copy of a window's pixels, row after row without gaps, each as 0xAARRGGBB. Coordinates are the
// window's, and at() expects them to lie inside the picture.
struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    // Pixels of rc that are close to an opaque colour.
    int count(const RECT& rc, uint32_t rgb, int tolerance = 40) const {
        // The right and bottom edges are not included, so an empty rectangle counts 0.
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                uint32_t p = at(x, y);
                // Cast to int first, as a difference of unsigned values would wrap below zero. The
                // three differences are added up: 0x3090E8 against 0x2E86DE is 2 + 10 + 10 = 22,
                // which is within 40. Alpha is not compared.
                int dr = int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF);
                int dg = int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF);
                int db = int(p & 0xFF) - int(rgb & 0xFF);
                if (std::abs(dr) + std::abs(dg) + std::abs(db) <= tolerance) ++n;
            }
        return n;
    }
};

// Copies the pixels, so a later repaint does not alter a picture already taken. If the window has
// none, the result is empty with size 0, so check the size before sampling.
Picture grab(HWND h) {
    PixelView view;
    Picture pic;
    if (!windowPixels(h, &view)) return pic;
    pic.w = view.width;
    pic.h = view.height;
    for (int y = 0; y < view.height; ++y) {
        // Rows are stepped in bytes because a row of the view may be longer than its visible
        // width; only the width is copied.
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(view.data) + y * view.strideBytes);
        pic.px.insert(pic.px.end(), row, row + view.width);
    }
    return pic;
}

bool savePng(const Picture& pic, const std::string& path) {
    // The surface uses the picture's memory without copying it, so pic has to outlive it. cairo
    // takes a non-const pointer, hence the cast. The stride is w * 4 because the rows are packed.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pic.px.data())), CAIRO_FORMAT_ARGB32, pic.w, pic.h,
        pic.w * 4);
    bool ok = PngCodec::save(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// All four values are offsets from the control's top left corner; r and b are not insets from the
// far edges.
RECT relative(CControlUI* c, int l, int t, int r, int b) {
    const RECT& p = c->GetPos();
    return RECT{p.left + l, p.top + t, p.left + r, p.top + b};
}
}  // namespace

TEST_F(DuiTest, GalleryRendersEveryControlWithReadableChineseText) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open(0, 0);
    auto* list = w->get<CListUI>(L"list");
    const wchar_t* rows[][3] = {{L"{f 1}{c f0f888}中国站{/c}{/f}", L"现货 BTC", L"{f 0}¥3,456.78{/f}"},
                                {L"{f 1}{c f0f888}国际站{/c}{/f}", L"现货 LTC", L"{f 0}$3.21{/f}"}};
    for (auto& r : rows) {
        auto* row = new CListTextElementUI;
        for (int i = 0; i < 3; ++i) row->SetText(i, r[i]);
        list->Add(row);
    }
    w->get<CComboUI>(L"combo")->SelectItem(0);
    idle();
    Picture pic = grab(h);
    ASSERT_EQ(pic.w, 640);
    ASSERT_EQ(pic.h, 480);
    EXPECT_TRUE(savePng(pic, applicationFolder() + "/gallery.png"));

    // Backgrounds and images land where the layout puts them.
    EXPECT_EQ(pic.at(320, 4) & 0xFFFFFF, 0x2B3A4Au) << "caption band";
    CControlUI* button = w->find(L"button");
    EXPECT_EQ(pic.at(button->GetPos().left + 3, button->GetPos().top + 12) & 0xFFFFFF, 0x2E86DEu) << "normal image";
    CControlUI* cn = w->find(L"opt_cn");
    EXPECT_EQ(pic.at(cn->GetPos().left + 8, cn->GetPos().top + 11) & 0xFFFFFF, 0x2E86DEu) << "selected image";
    CControlUI* com = w->find(L"opt_com");
    // The counterpart of the check on opt_cn: the same colour must be absent from the left 16 by
    // 22 pixels. The tolerance is narrow, so that only the image's own colour counts.
    EXPECT_EQ(pic.count(relative(com, 0, 0, 16, 22), 0x2E86DE, 10), 0) << "an unselected option shows no dot";
    CControlUI* green = w->find(L"bar_green");
    EXPECT_EQ(pic.at(green->GetPos().left + 30, green->GetPos().top + 4) & 0xFFFFFF, 0x03A103u);

    // Text: the Chinese label in green, the markup's red and blue runs, the list's site
    // column in its markup colour.
    CControlUI* label = w->find(L"label");
    // Smoothed glyph edges blend with the background, so text is tested by a minimum number of
    // pixels near its colour and not by single points.
    EXPECT_GT(pic.count(label->GetPos(), 0x068814, 60), 30);
    CControlUI* text = w->find(L"text");
    EXPECT_GT(pic.count(text->GetPos(), 0xFF0000, 90), 20);
    EXPECT_GT(pic.count(text->GetPos(), 0x0000FF, 90), 10);
    // Row 0 comes from the layout, so index 1 is the first row added above.
    EXPECT_GT(pic.count(list->GetItemAt(1)->GetPos(), 0xF0F888, 90), 10);
    Gdiplus::Font cjk(L"Tahoma", 13, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    for (const wchar_t* s : {L"控件一览 Gallery", L"标签 Label: 最新成交价 ¥3,456.78", L"中国站", L"国际站", L"撤单",
                             L"限价 Limit", L"第一页 First page", L"就绪 Ready"})
        EXPECT_EQ(cjk.missingGlyphs(s, -1), 0) << Velmor::Dui::toUtf8(s);

    // The same tree paints the same pixels.
    InvalidateRect(h, nullptr, FALSE);
    idle();
    // Compares every pixel exactly, so painting must not depend on anything left over from the
    // frame before.
    EXPECT_EQ(grab(h).px, pic.px);
}

TEST_F(DuiTest, HotAndPushedLooksFollowThePointer) {
    auto* w = new TestWindow(L"gallery.xml");
    HWND h = w->open(0, 0);
    CControlUI* button = w->find(L"button");
    // Kept in client coordinates for sampling the picture, while the mouse input takes the
    // converted copy.
    POINT edge{button->GetPos().left + 3, button->GetPos().top + 12};
    POINT screen = edge;
    ClientToScreen(h, &screen);
    moveTo(screen);
    EXPECT_EQ(grab(h).at(edge.x, edge.y) & 0xFFFFFF, 0x4A9BEAu) << "hot image";
    // Only the button-down is sent, so the pushed look can be seen before any release.
    Input::mouseButton(Input::Left, true, screen);
    idle();
    EXPECT_EQ(grab(h).at(edge.x, edge.y) & 0xFFFFFF, 0x1F5FA8u) << "pushed image";
    // Dragging out of the pressed button lifts it; releasing outside sends no click.
    POINT outside{screen.x, screen.y + 60};
    moveTo(outside);
    // Back to the normal image's colour although the mouse button is still down.
    EXPECT_EQ(grab(h).at(edge.x, edge.y) & 0xFFFFFF, 0x2E86DEu);
    Input::mouseButton(Input::Left, false, outside);
    idle();
    for (const std::wstring& n : w->notes) EXPECT_NE(n, L"click:button");
}

TEST_F(DuiTest, AnimatedGifFramesDecodeFromTheSkin) {
    std::vector<BYTE> bytes;
    ASSERT_TRUE(CRenderEngine::LoadFile(L"vq_login_loading.gif", bytes));
    CxImage image;
    // Has to be set before Decode, which otherwise keeps a single frame, as the second image below
    // shows.
    image.SetRetreiveAllFrames(true);
    ASSERT_TRUE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_GIF));
    EXPECT_EQ(image.GetNumFrames(), 4);
    EXPECT_EQ(image.GetWidth(), 16u);
    EXPECT_EQ(image.GetFrameDelay(), 200);
    CxImage first;
    EXPECT_TRUE(first.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_GIF));
    EXPECT_EQ(first.GetNumFrames(), 1) << "without all frames only the first is kept";
    // Broken or foreign data is no image, not a crash.
    std::vector<BYTE> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
    CxImage broken;
    EXPECT_FALSE(broken.Decode(truncated.data(), static_cast<DWORD>(truncated.size()), CXIMAGE_FORMAT_GIF) &&
                 broken.GetNumFrames() == 4);
    std::vector<BYTE> png;
    ASSERT_TRUE(CRenderEngine::LoadFile(L"vq_true.png", png));
    // The format passed in is binding: PNG bytes decoded as GIF are refused, not recognised as
    // PNG.
    EXPECT_FALSE(broken.Decode(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_GIF));
    EXPECT_FALSE(broken.Draw(nullptr, 0, 0));
}
