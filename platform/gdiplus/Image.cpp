/*
 * Keeps pictures in cairo surfaces and gives access to their pixels. Content comes from PNG bytes,
 * a PNG file, a blank bitmap of a given size or an existing surface, and each successful route
 * ends in adopt, which stores the surface and the status together. Loading failures are reported
 * through lastStatus_ rather than by a null object, so callers check the status after creating an
 * image. Pixel access converts between plain colours and cairo's premultiplied form.
 */
#include "platform/gdiplus/Image.h"

#include <cairo.h>

#include <cstdio>
#include <string>

#include "platform/gdiplus/PngCodec.h"
#include "platform/gdiplus/TextEngine.h"
#include "platform/gdiplus/gdi.h"
#include "platform/win32/Utf8.h"

using Velmor::Platform::PngCodec;

namespace Gdiplus {

namespace {

// Windows paths in callers' texts: a '\' is a folder separator here too.
std::string filePath(const WCHAR* filename) { return Velmor::Platform::utf8Path(filename); }

bool readFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

UINT Image::GetWidth() const {
    return surface_ ? UINT(cairo_image_surface_get_width(surface_)) : 0;
}

UINT Image::GetHeight() const {
    return surface_ ? UINT(cairo_image_surface_get_height(surface_)) : 0;
}

// Takes over the caller's reference and drops the one held before. A null surface is allowed and
// leaves the image empty, with width and height 0, so a failed load also discards the earlier
// picture.
void Image::adopt(cairo_surface_t* surface, Status status) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = surface;
    lastStatus_ = status;
}

void Image::loadPng(const void* data, size_t size) {
    cairo_surface_t* s = PngCodec::decode(data, size);
    adopt(s, s ? Ok : UnknownImageFormat);
}

void Image::loadFile(const WCHAR* filename) {
    std::vector<uint8_t> bytes;
    if (!filename || !readFile(filePath(filename), &bytes)) {
        adopt(nullptr, FileNotFound);
        return;
    }
    loadPng(bytes.data(), bytes.size());
}

// Returns an object even when decoding fails; the caller owns it and must look at its status.
Image* Image::FromMemory(const void* data, size_t size) {
    Bitmap* b = new Bitmap();
    b->loadPng(data, size);
    return b;
}

Image* Image::FromFile(const WCHAR* filename, BOOL) { return Bitmap::FromFile(filename); }

Bitmap::Bitmap(INT width, INT height, PixelFormat) {
    // The upper bound matches the largest side cairo accepts for an image surface. The pixel
    // format argument is ignored: storage is 32-bit ARGB, and a new surface starts fully
    // transparent.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        lastStatus_ = InvalidParameter;
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        lastStatus_ = OutOfMemory;
        return;
    }
    adopt(s, Ok);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) { loadFile(filename); }

// Owns the surface from the moment of the call, even when it is refused, so the caller must not
// destroy it afterwards. Only ARGB32 image surfaces pass, because GetPixel and SetPixel address
// the data as 32-bit words.
Bitmap::Bitmap(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        if (surface) cairo_surface_destroy(surface);
        lastStatus_ = InvalidParameter;
        return;
    }
    adopt(surface, Ok);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL) {
    Bitmap* b = new Bitmap();
    b->loadFile(filename);
    return b;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) {
    if (!out) return InvalidParameter;
    *out = nullptr;
    if (!surface_) return InvalidParameter;
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return OutOfMemory;
    }
    cairo_t* cr = cairo_create(s);
    ARGB bg = background.GetValue();
    cairo_set_source_rgba(cr, ((bg >> 16) & 0xFF) / 255.0, ((bg >> 8) & 0xFF) / 255.0,
                          (bg & 0xFF) / 255.0, (bg >> 24) / 255.0);
    // SOURCE writes the background with its own alpha instead of blending it; OVER then lays the
    // picture on top, so the background shows through wherever the picture is transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    *out = Velmor::Platform::createBitmapFromSurface(s);
    return *out ? Ok : GenericError;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!color || !surface_ || x < 0 || y < 0 || UINT(x) >= GetWidth() || UINT(y) >= GetHeight())
        return InvalidParameter;
    // Drawing still pending in cairo must reach the memory before it is read directly.
    cairo_surface_flush(surface_);
    // The stride is in bytes, so the row is found with a byte pointer before the cast to 32-bit
    // pixels.
    const uint8_t* row = cairo_image_surface_get_data(surface_) +
                         size_t(y) * size_t(cairo_image_surface_get_stride(surface_));
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    uint32_t a = p >> 24;
    if (a == 0) {
        color->SetValue(0);
    } else if (a == 255) {
        color->SetValue(p);
    } else {
        // Undoes the premultiplication, rounding to nearest: alpha 128 with stored 100 gives
        // (25500 + 64) / 128 = 199. It relies on no channel exceeding alpha, otherwise the result
        // would not fit a byte.
        auto un = [a](uint32_t c) { return BYTE((c * 255 + a / 2) / a); };
        color->SetValue(Color::MakeARGB(BYTE(a), un((p >> 16) & 0xFF), un((p >> 8) & 0xFF),
                                        un(p & 0xFF)));
    }
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (!surface_ || x < 0 || y < 0 || UINT(x) >= GetWidth() || UINT(y) >= GetHeight())
        return InvalidParameter;
    cairo_surface_flush(surface_);
    uint8_t* row = cairo_image_surface_get_data(surface_) +
                   size_t(y) * size_t(cairo_image_surface_get_stride(surface_));
    uint32_t a = color.GetA();
    // Scales a channel by alpha with rounding: 200 at alpha 128 is stored as (25600 + 127) / 255 =
    // 100. GetPixel then returns 199, so translucent colours may not come back exactly.
    auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
    reinterpret_cast<uint32_t*>(row)[x] =
        (a << 24) | (pre(color.GetR()) << 16) | (pre(color.GetG()) << 8) | pre(color.GetB());
    // Tells cairo that the memory changed behind its back, so that it drops anything cached from
    // the old pixels.
    cairo_surface_mark_dirty(surface_);
    return Ok;
}

}  // namespace Gdiplus
