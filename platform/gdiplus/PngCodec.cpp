/*
 * Converts between PNG bytes and Cairo image surfaces, with small callbacks feeding Cairo from
 * memory and collecting its output. decode() returns a new ARGB32 surface that the caller must
 * destroy, or null. The save() overloads all end in the one that encodes to memory and then writes
 * the file.
 */
#include "platform/gdiplus/PngCodec.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>

#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/gdi.h"

namespace Velmor {
namespace Platform {

namespace {

struct ReadCursor {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

cairo_status_t readFrom(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    // pos never passes size, so the subtraction cannot wrap. A request for more than is left fails
    // whole, which makes a truncated PNG an error.
    if (length > c->size - c->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Also turns away null, so saving a bitmap that failed to load returns false.
bool usable(cairo_surface_t* s) {
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_width(s) > 0 && cairo_image_surface_get_height(s) > 0;
}

}  // namespace

cairo_surface_t* PngCodec::decode(const void* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return nullptr;
    ReadCursor cursor{static_cast<const uint8_t*>(data), size, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFrom, &cursor);
    // Cairo reports failure through an error surface rather than null, and that surface is
    // destroyed like any other.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo answers RGB24 for opaque PNGs; the drawing layer works in ARGB32 only.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        // SOURCE copies the pixels instead of blending them onto the new surface.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = argb;
        // If the new surface could not be made, the drawing calls above did nothing and the
        // failure shows here.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
    }
    return s;
}

bool PngCodec::encode(cairo_surface_t* surface, std::vector<uint8_t>* out) {
    if (!out || !usable(surface)) return false;
    // Earlier contents go only once the surface is accepted; a failed write can leave partial
    // data.
    out->clear();
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png_stream(surface, appendTo, out) == CAIRO_STATUS_SUCCESS;
}

bool PngCodec::save(cairo_surface_t* surface, const std::string& path) {
    std::vector<uint8_t> bytes;
    // Encoding comes before opening, so a surface that cannot be encoded does not truncate an
    // existing file.
    if (!encode(surface, &bytes)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; buffered data may fail only at
    // this point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool PngCodec::save(const Gdiplus::Bitmap& bitmap, const std::string& path) {
    return save(bitmap.surface(), path);
}

bool PngCodec::save(HDC hdc, const std::string& path) { return save(surfaceOfDC(hdc), path); }

}  // namespace Platform
}  // namespace Velmor
