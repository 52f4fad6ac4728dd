// Images from PNG data: the program's resources come as COM-style streams over memory, the
// skin's as bytes. Bad data must give an empty image that draws nothing.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Canvas.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win32/win32.h"

using namespace Gdiplus;
using namespace GdiplusTest;
using Velmor::Platform::PngCodec;

namespace {

// The shape of the stream the program opens on a resource's memory.
struct TestStream {
    typedef long HRESULT;
    typedef uint32_t ULONG;
    // The chunk caps what one Read returns, however much is asked for; the default is far larger
    // than the pictures used here.
    explicit TestStream(std::vector<uint8_t> bytes, size_t chunk = 1 << 20)
        : data(std::move(bytes)), chunk(chunk) {}
    virtual ~TestStream() = default;
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) {
        // The smallest of the request, the bytes left and the chunk. With 100 bytes left, a
        // request for 64 and a chunk of 7, it returns 7. As pos never passes the end, the
        // subtraction cannot wrap, and at the end n is 0.
        size_t n = std::min<size_t>({size_t(cb), data.size() - pos, chunk});
        std::memcpy(pv, data.data() + pos, n);
        pos += n;
        if (pcbRead) *pcbRead = ULONG(n);
        // S_FALSE is still a success code: a short read is not the end of the data, and the reader
        // has to ask again.
        return n < cb ? 1 /* S_FALSE */ : 0;
    }
    std::vector<uint8_t> data;
    size_t chunk;
    size_t pos = 0;
};

// Shares no base with TestStream, only the shape of Read, and reports an error with no bytes
// delivered.
struct FailingStream {
    long Read(void*, uint32_t, uint32_t* got) {
        *got = 0;
        return -2147467259L;  // E_FAIL
    }
};

// A w x h PNG: red left half, translucent blue right half.
std::vector<uint8_t> makePng(int w, int h) {
    Bitmap b(w, h);
    Graphics g(&b);
    SolidBrush red{Color(kRed)}, blue{Color(0x800000FFu)};
    g.FillRectangle(&red, 0, 0, w / 2, h);
    // Taking the rest of the width gives an odd column to the blue half: a width of 5 splits into
    // 2 red and 3 blue.
    g.FillRectangle(&blue, w / 2, 0, w - w / 2, h);
    std::vector<uint8_t> png;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(PngCodec::encode(b.surface(), &png));
    return png;
}

}  // namespace

TEST(Images, LoadFromStreamsInOneReadOrInSmallChunks) {
    std::vector<uint8_t> png = makePng(14, 14);
    // The PNG signature is 8 bytes long, so with chunks of 7 not even that arrives in one read.
    for (size_t chunk : {size_t(1) << 20, size_t(7)}) {
        SCOPED_TRACE(testing::Message() << "chunks of " << chunk << " bytes");
        TestStream stream(png, chunk);
        std::unique_ptr<Image> image(Image::FromStream(&stream));
        EXPECT_NE(nullptr, image);
        // Skips only this chunk size, so the other one is still tested.
        if (!image) continue;
        EXPECT_EQ(Ok, image->GetLastStatus());
        EXPECT_EQ(14u, image->GetWidth());
        EXPECT_EQ(14u, image->GetHeight());
        Color c;
        static_cast<Bitmap*>(image.get())->GetPixel(2, 2, &c);
        EXPECT_EQ(kRed, c.GetValue());
        static_cast<Bitmap*>(image.get())->GetPixel(10, 2, &c);
        // The bitmap stores the colour premultiplied, as 0x80000080, and GetPixel has to divide
        // the alpha out again.
        EXPECT_EQ(0x800000FFu, c.GetValue()) << "straight alpha back out";
    }
    TestStream again(png);
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(&again));
    EXPECT_EQ(14u, bitmap->GetWidth());
}

TEST(Images, DataThatIsNotAPngGivesAnEmptyImageThatDrawsNothing) {
    std::vector<uint8_t> png = makePng(8, 8);
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    std::vector<uint8_t> badBody = png;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes and stay intact, so the header still
    // gives a size and the failure comes from the data after it.
    for (size_t i = 40; i < badBody.size(); ++i) badBody[i] ^= 0x5A;
    for (const auto* bytes : {&truncated, &garbage, &badBody}) {
        SCOPED_TRACE(bytes == &truncated ? "truncated" : bytes == &garbage ? "garbage" : "bad body");
        std::unique_ptr<Image> image(Image::FromMemory(bytes->data(), bytes->size()));
        EXPECT_NE(nullptr, image);
        if (!image) continue;
        EXPECT_EQ(UnknownImageFormat, image->GetLastStatus());
        // Also holds for the bad body, whose header names a width of 8: a failed decode leaves no
        // size behind.
        EXPECT_EQ(0u, image->GetWidth());
        Canvas canvas(8, 8);
        EXPECT_EQ(InvalidParameter, canvas.g.DrawImage(image.get(), Rect(0, 0, 8, 8)));
        EXPECT_EQ(0, canvas.countNonBackground());
    }
    FailingStream failing;
    std::unique_ptr<Image> none(Image::FromStream(&failing));
    EXPECT_EQ(UnknownImageFormat, none->GetLastStatus());
    std::unique_ptr<Image> empty(Image::FromMemory(nullptr, 0));
    EXPECT_EQ(UnknownImageFormat, empty->GetLastStatus());
    std::unique_ptr<Bitmap> missing(Bitmap::FromFile(L"\\no\\such\\file.png"));
    EXPECT_EQ(FileNotFound, missing->GetLastStatus());
}

TEST(Images, FilesAcceptWindowsSeparators) {
    const char* home = std::getenv("VELMOR_HOME");
    std::string dir = std::string(home ? home : "/tmp") + "/images";
    std::filesystem::create_directories(dir);
    Bitmap b(3, 2);
    ASSERT_TRUE(PngCodec::save(b, dir + "/img.png"));
    // Widens byte by byte, which keeps the path correct as long as it is ASCII.
    std::wstring wide(dir.begin(), dir.end());
    // Only the last separator is a backslash, so the loader has to cope with both kinds in one
    // path.
    std::unique_ptr<Bitmap> loaded(Bitmap::FromFile((wide + L"\\img.png").c_str()));
    EXPECT_EQ(Ok, loaded->GetLastStatus());
    EXPECT_EQ(3u, loaded->GetWidth());
}

TEST(Images, DrawImageStretchesTheWholeImageOrAPart) {
    // A 14x14 button icon drawn into a 14x14 button is an exact copy.
    std::vector<uint8_t> png = makePng(14, 14);
    std::unique_ptr<Image> icon(Image::FromMemory(png.data(), png.size()));
    Canvas same(20, 20);
    // The icon covers pixels 3 to 16, with its red half in columns 3 to 9; columns 2 and 17 are
    // the first ones outside.
    ASSERT_EQ(Ok, same.g.DrawImage(icon.get(), Rect(3, 3, 14, 14)));
    EXPECT_EQ(kRed, same.at(3, 3));
    EXPECT_EQ(kRed, same.at(9, 16));
    EXPECT_EQ(kBlack, same.at(2, 3));
    EXPECT_EQ(kBlack, same.at(17, 3));
    uint32_t blended = same.at(12, 8);  // half blue over black
    EXPECT_EQ(0xFFu, blended >> 24);
    // Blue at alpha 0x80 over black gives 0x80, with one step allowed for rounding.
    EXPECT_NEAR(0x80, int(blended & 0xFF), 1);

    // Stretched to twice the size it covers exactly the destination rectangle.
    Canvas big(40, 40);
    big.g.DrawImage(icon.get(), Rect(4, 4, 28, 28));
    Box ink = big.inkBox();
    EXPECT_EQ(4, ink.left);
    // The box is inclusive: 4 + 28 - 1 = 31.
    EXPECT_EQ(31, ink.right);
    EXPECT_EQ(4, ink.top);
    EXPECT_EQ(31, ink.bottom);
    EXPECT_EQ(kRed, big.at(8, 8));

    // One frame of a strip: source (40*i, 0, 40, 40) of a 960 x 40 image.
    Bitmap strip(120, 40);
    {
        Graphics g(&strip);
        SolidBrush a{Color(kRed)}, b{Color(kGreen)}, c{Color(kBlue)};
        g.FillRectangle(&a, 0, 0, 40, 40);
        g.FillRectangle(&b, 40, 0, 40, 40);
        g.FillRectangle(&c, 80, 0, 40, 40);
    }
    Canvas frame(40, 40);
    frame.g.DrawImage(&strip, Rect(0, 0, 40, 40), 40, 0, 40, 40, UnitPixel);
    // Every pixel must be pure green, so neither neighbouring frame may bleed in at the edges.
    EXPECT_EQ(40 * 40, frame.count(kGreen));
    // Source rectangles are taken in pixels only; another unit is refused.
    EXPECT_EQ(NotImplemented, frame.g.DrawImage(&strip, Rect(0, 0, 4, 4), 0, 0, 1, 1, UnitPoint));

    // At its own size from a point.
    Canvas at(30, 30);
    at.g.DrawImage(icon.get(), 10, 10);
    EXPECT_EQ(kRed, at.at(10, 10));
    EXPECT_EQ(kBlack, at.at(9, 9));
}

TEST(Images, PngRoundTripKeepsPixels) {
    Bitmap b(5, 4);
    b.SetPixel(1, 1, Color(kRed));
    b.SetPixel(3, 2, Color(0x40FFFFFFu));
    std::vector<uint8_t> png;
    ASSERT_TRUE(PngCodec::encode(b.surface(), &png));
    cairo_surface_t* back = PngCodec::decode(png.data(), png.size());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(kRed, pixelOf(back, 1, 1));
    // Compares the stored premultiplied values, so no conversion back to straight alpha can blur
    // the result.
    EXPECT_EQ(pixelOf(b.surface(), 3, 2), pixelOf(back, 3, 2));
    EXPECT_EQ(0u, pixelOf(back, 0, 0));
    // The decoded surface belongs to the caller.
    cairo_surface_destroy(back);
    std::vector<uint8_t> out;
    Bitmap none(0, 0);
    // A bitmap without pixels cannot be encoded, and the call must report that.
    EXPECT_FALSE(PngCodec::encode(none.surface(), &out));
}

// The program's own pictures: a compiled-in resource copied into global memory and read
// through a stream on it, then drawn.
TEST(Images, CompiledInResourceLoadsThroughAGlobalMemoryStream) {
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCE(136), L"PNG");
    ASSERT_NE(nullptr, res);
    const DWORD size = SizeofResource(nullptr, res);
    const void* bytes = LockResource(LoadResource(nullptr, res));
    ASSERT_NE(nullptr, bytes);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    // Movable memory has an address only while it is locked.
    std::memcpy(GlobalLock(mem), bytes, size);
    GlobalUnlock(mem);
    IStream* stream = nullptr;
    // FALSE leaves the memory with the caller, so releasing the stream does not free it and
    // GlobalFree below must. The image is read after both are gone, so it has to hold its own
    // pixels.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(mem, FALSE, &stream));
    std::unique_ptr<Image> image(Image::FromStream(stream));
    stream->Release();
    GlobalFree(mem);

    ASSERT_EQ(Ok, image->GetLastStatus());
    ASSERT_EQ(3u, image->GetWidth());
    ASSERT_EQ(2u, image->GetHeight());
    // Indexed by row, then column, with straight alpha as GetPixel returns it.
    const uint32_t expected[2][3] = {{kRed, kGreen, kBlue}, {kWhite, 0x00000000u, 0x80808080u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Color c;
            static_cast<Bitmap*>(image.get())->GetPixel(x, y, &c);
            EXPECT_EQ(expected[y][x], c.GetValue()) << x << "," << y;
        }

    Canvas canvas(3, 2);
    ASSERT_EQ(Ok, canvas.g.DrawImage(image.get(), Rect(0, 0, 3, 2)));
    EXPECT_EQ(kRed, canvas.at(0, 0));
    EXPECT_EQ(kBlue, canvas.at(2, 0));
    EXPECT_EQ(kBlack, canvas.at(1, 1)) << "the transparent pixel leaves the background";
}
