#pragma once
// Images and 32-bit ARGB bitmaps. Pixels live in a Cairo ARGB32 surface (premultiplied);
// GetPixel answers straight colours as the original does.
//
// Images load from PNG data: a file, memory, or any COM-style stream with
// Read(void*, ULONG, ULONG*) (the program's resource streams). Data that is not a PNG gives
// an image whose status is UnknownImageFormat and whose size is 0 x 0: drawing it draws
// nothing, so callers that do not check are safe.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _cairo_surface cairo_surface_t;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;

namespace Gdiplus {

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }
    Status GetLastStatus() const { return lastStatus_; }

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    template <class Stream>
    static Image* FromStream(Stream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // PNG bytes in memory (the data is copied).
    static Image* FromMemory(const void* data, size_t size);

    // The pixels; null for an image that failed to load. The image keeps ownership.
    cairo_surface_t* surface() const { return surface_; }

protected:
    Image() = default;
    void adopt(cairo_surface_t* surface, Status status);
    void loadPng(const void* data, size_t size);
    void loadFile(const WCHAR* filename);

    cairo_surface_t* surface_ = nullptr;
    Status lastStatus_ = Ok;

    template <class Stream>
    static std::vector<uint8_t> readAll(Stream* stream);
};

class Bitmap : public Image {
public:
    // A transparent bitmap; a size of 0 or below gives status InvalidParameter.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
    template <class Stream>
    explicit Bitmap(Stream* stream, BOOL useIcm = FALSE) {
        std::vector<uint8_t> bytes = readAll(stream);
        loadPng(bytes.data(), bytes.size());
    }
    // Takes over a reference to an ARGB32 surface (made by the drawing layer's users, such as
    // decoders of other image formats).
    explicit Bitmap(cairo_surface_t* surface);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
    template <class Stream>
    static Bitmap* FromStream(Stream* stream, BOOL useIcm = FALSE) {
        return new Bitmap(stream, useIcm);
    }

    // A GDI bitmap of this picture composed over background (the chart uses opaque black).
    Status GetHBITMAP(const Color& background, HBITMAP* out);
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);

private:
    Bitmap() = default;
    friend class Image;
};

namespace detail {
// Reads through a COM-style Read(void*, N, G*), whatever the stream's integer types are.
template <class S, class R, class C, class N, class G>
size_t readChunk(S* s, R (C::*)(void*, N, G*), void* buf, size_t n) {
    G got = 0;
    R hr = s->Read(buf, static_cast<N>(n), &got);
    if (hr < 0) return 0;
    return got > 0 ? static_cast<size_t>(got) : 0;
}
}  // namespace detail

template <class Stream>
std::vector<uint8_t> Image::readAll(Stream* stream) {
    // A bound on what a stream may hand over, so a broken stream cannot exhaust memory.
    const size_t kMaxBytes = size_t(256) << 20;
    std::vector<uint8_t> bytes;
    if (!stream) return bytes;
    uint8_t chunk[16384];
    for (;;) {
        size_t got = detail::readChunk(stream, &Stream::Read, chunk, sizeof chunk);
        if (got == 0) break;
        if (got > sizeof chunk) got = sizeof chunk;
        if (bytes.size() + got > kMaxBytes) {
            bytes.clear();
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

template <class Stream>
Image* Image::FromStream(Stream* stream, BOOL) {
    std::vector<uint8_t> bytes = readAll(stream);
    return FromMemory(bytes.data(), bytes.size());
}

}  // namespace Gdiplus
