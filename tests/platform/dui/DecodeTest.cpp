// Outside data the library reads without a window: list markup in server texts, and
// pictures decoded by their content (skin files and the downloaded JPEG banner).

#include "DuiFixture.h"

#include "platform/dui/ImageDecoder.h"
#include "platform/dui/RenderEngine.h"

#include <cairo.h>
#include <jpeglib.h>

#include <cstdio>
#include <vector>

using Velmor::Dui::DecodedFrame;
using Velmor::Dui::ImageDecoder;

namespace {

// The width a line takes, measured the way the list draws it.
int markupWidth(const wchar_t* text) {
    RECT rc{0, 0, 1000, 20};
    CRenderEngine::DrawHtmlText(nullptr, nullptr, rc, text, 0xFF000000, -1, DT_CALCRECT | DT_SINGLELINE);
    return rc.right - rc.left;
}

int plainWidth(const wchar_t* text) {
    RECT rc{0, 0, 1000, 20};
    CRenderEngine::DrawText(nullptr, nullptr, rc, text, 0xFF000000, -1, DT_CALCRECT | DT_SINGLELINE);
    return rc.right - rc.left;
}

std::vector<uint8_t> skinBytes(const wchar_t* name) {
    std::vector<BYTE> bytes;
    EXPECT_TRUE(CRenderEngine::LoadFile(name, bytes)) << "skin file missing";
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A w×h JPEG of one colour, as a camera or a web server would send it.
std::vector<uint8_t> solidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[static_cast<size_t>(x) * 3] = r;
        row[static_cast<size_t>(x) * 3 + 1] = g;
        row[static_cast<size_t>(x) * 3 + 2] = b;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

struct Decoded {
    int w = -1, h = -1;
    uint32_t centre = 0;
};

// Decodes and releases; w = -1 when there is no picture.
Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    cairo_surface_t* s = ImageDecoder::decode(bytes.data(), bytes.size());
    if (!s) return d;
    d.w = cairo_image_surface_get_width(s);
    d.h = cairo_image_surface_get_height(s);
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    d.centre = *reinterpret_cast<const uint32_t*>(data + (d.h / 2) * stride + (d.w / 2) * 4);
    cairo_surface_destroy(s);
    return d;
}

int channelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

}  // namespace

TEST_F(DuiTest, ListMarkupKnowsOnlyFontAndColourAndDrawsEveryOtherBraceAsText) {
    // Tags take no room; what is not one of the two tags (a server text naming a picture or
    // a link, a malformed tag) is drawn as it stands.
    struct Case {
        const wchar_t* markup;
        const wchar_t* shown;
    } cases[] = {
        {L"{c f0f888}中国站{/c}", L"中国站"},
        {L"{c #FF0000}12.5{/c} BTC", L"12.5 BTC"},
        {L"{f 0}¥3,456.78{/f}", L"¥3,456.78"},
        {L"{i x.png}abc", L"{i x.png}abc"},
        {L"{a http://example.invalid}link{/a}", L"{a http://example.invalid}link{/a}"},
        {L"{c 12345}odd{/c}", L"{c 12345}odd"},  // five digits: not a colour; the stray close is eaten
        {L"{f x}bad", L"{f x}bad"},
        {L"{", L"{"},
        {L"price {/c}", L"price "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Velmor::Dui::toUtf8(c.markup));
        EXPECT_EQ(markupWidth(c.markup), plainWidth(c.shown));
    }
    EXPECT_GT(markupWidth(L"{i x.png}"), 0) << "literal braces take room";
}

TEST_F(DuiTest, PicturesAreDecodedByContentAndAnythingElseGivesNone) {
    std::vector<uint8_t> png = skinBytes(L"green.png");
    std::vector<uint8_t> gif = skinBytes(L"vq_login_loading.gif");
    std::vector<uint8_t> jpeg = solidJpeg(32, 16, 0xE0, 0x20, 0x20);
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(gif.empty());

    Decoded p = decode(png);
    EXPECT_EQ(p.w, 60);
    EXPECT_EQ(p.h, 8);
    Decoded j = decode(jpeg);
    EXPECT_EQ(j.w, 32);
    EXPECT_EQ(j.h, 16);
    EXPECT_LT(channelDistance(j.centre, 0xFFE02020), 24) << std::hex << j.centre;
    EXPECT_EQ(j.centre >> 24, 0xFFu) << "a JPEG is opaque";
    EXPECT_GT(decode(gif).w, 0) << "a GIF gives its first frame";

    // Not a picture, or a picture cut short (a download that broke off): nothing, no crash.
    auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
    const std::vector<uint8_t> broken[] = {
        {},
        {'<', 'h', 't', 'm', 'l', '>'},
        cut(png, 8),
        cut(png, png.size() / 2),
        cut(jpeg, 4),
        cut(jpeg, 200),
        cut(gif, 10),
    };
    for (size_t i = 0; i < sizeof broken / sizeof broken[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decode(broken[i]).w, -1);
    }
    std::vector<DecodedFrame> frames;
    EXPECT_FALSE(ImageDecoder::decodeGif(png.data(), png.size(), &frames));
    EXPECT_TRUE(frames.empty());
}
