/*
 * Turns PNG, JPEG and GIF bytes in memory into cairo surfaces, choosing the decoder by the leading
 * bytes. JPEG rows are converted one by one, with library errors jumping back into decodeJpeg. GIF
 * frames are composed on one shared canvas and each is copied out as a full picture, so frames
 * must be processed in order. Surfaces handed out belong to the caller, who releases those of a
 * frame list with freeFrames.
 */
#include "platform/dui/ImageDecoder.h"

#include "platform/gdiplus/PngCodec.h"

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace Velmor {
namespace Dui {

namespace {

// Pictures larger than this are refused before any memory is taken for them.
const int kMaxSide = 16384;
const long kMaxPixels = 64L * 1024 * 1024;

// The sides are checked first, which keeps the product at 268435456 or less, within a 32-bit long.
// 8192 by 8192 just passes; 16384 by 4097 does not.
bool sizeAllowed(long w, long h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// Borrows the bytes, which must outlive the decoder. pos never exceeds size, so the subtraction in
// gifRead cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    if (len <= 0) return 0;
    size_t n = static_cast<size_t>(len);
    if (n > r->size - r->pos) n = r->size - r->pos;
    std::memcpy(buf, r->data + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

// mgr has to stay the first member: jpegFail casts the library's pointer to it back to the whole
// struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that this handler does not return, and its default one ends the process; the
// jump goes to the setjmp in decodeJpeg instead.
void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}
void jpegNoOutput(j_common_ptr) {}

}  // namespace

cairo_surface_t* ImageDecoder::decode(const uint8_t* data, size_t size) {
    if (!data || size < 4) return nullptr;
    if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return Velmor::Platform::PngCodec::decode(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8) return decodeJpeg(data, size);
    if (std::memcmp(data, "GIF8", 4) == 0) {
        std::vector<DecodedFrame> frames;
        if (!decodeGif(data, size, &frames)) return nullptr;
        cairo_surface_t* first = frames[0].surface;
        // Taken out of the list so that freeFrames destroys the other frames but not the one being
        // returned.
        frames[0].surface = nullptr;
        freeFrames(&frames);
        return first;
    }
    return nullptr;
}

cairo_surface_t* ImageDecoder::decodeJpeg(const uint8_t* data, size_t size) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegSilence;
    err.mgr.output_message = jpegNoOutput;
    cairo_surface_t* surface = nullptr;
    std::vector<uint8_t> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    // The size is known once the header is read, so oversized pictures are turned away before
    // decompression allocates its buffers.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !sizeAllowed(static_cast<long>(cinfo.image_width), static_cast<long>(cinfo.image_height))) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // Has to come after the header, which sets the default, and before the start; the loop below
    // relies on three bytes per pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = static_cast<int>(cinfo.output_width);
    int h = static_cast<int>(cinfo.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    row.resize(static_cast<size_t>(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        // Rows are found by cairo's stride, which may exceed four bytes times the width. Red 0x12,
        // green 0x34 and blue 0x56 become 0xFF123456.
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            out[x] = 0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool ImageDecoder::decodeGif(const uint8_t* data, size_t size, std::vector<DecodedFrame>* frames) {
    // This empties the list without destroying surfaces, so a list in use must go through
    // freeFrames first.
    frames->clear();
    if (!data || size < 6) return false;
    MemoryReader reader{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, gifRead, &error);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0 || !sizeAllowed(gif->SWidth, gif->SHeight)) {
        DGifCloseFile(gif, &error);
        return false;
    }
    const int w = gif->SWidth;
    const int h = gif->SHeight;
    std::vector<uint32_t> canvas(static_cast<size_t>(w) * h, 0);  // straight ARGB, transparent
    std::vector<uint32_t> saved;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb;
        // These defaults stand for a frame without a graphics control block, where the call below
        // leaves gcb unchanged.
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        // Saved before drawing, because this frame's pixels are to be undone once it has been
        // copied out.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
        const int left = img.ImageDesc.Left, top = img.ImageDesc.Top;
        const int iw = img.ImageDesc.Width, ih = img.ImageDesc.Height;
        if (map && img.RasterBits) {
            for (int y = 0; y < ih; ++y) {
                int cy = top + y;
                if (cy < 0 || cy >= h) continue;
                for (int x = 0; x < iw; ++x) {
                    int cx = left + x;
                    if (cx < 0 || cx >= w) continue;
                    int index = img.RasterBits[static_cast<size_t>(y) * iw + x];
                    // A skipped pixel keeps what earlier frames left on the canvas.
                    if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    canvas[static_cast<size_t>(cy) * w + cx] =
                        0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
                }
            }
        }
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            freeFrames(frames);
            DGifCloseFile(gif, &error);
            return false;
        }
        cairo_surface_flush(s);
        unsigned char* px = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        // The canvas can be copied unchanged into cairo's premultiplied format because its pixels
        // are either fully opaque or entirely zero.
        for (int y = 0; y < h; ++y)
            std::memcpy(px + static_cast<size_t>(y) * stride, &canvas[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty(s);
        // GIF delays count hundredths of a second, so 7 becomes 70 milliseconds.
        frames->push_back(DecodedFrame{s, gcb.DelayTime * 10});
        // Disposal prepares the canvas for the next frame and must follow the copy, or this frame
        // would lose its own pixels.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = top; y < top + ih; ++y)
                for (int x = left; x < left + iw; ++x)
                    if (x >= 0 && x < w && y >= 0 && y < h) canvas[static_cast<size_t>(y) * w + x] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && saved.size() == canvas.size()) {
            canvas = saved;
        }
    }
    DGifCloseFile(gif, &error);
    return !frames->empty();
}

void ImageDecoder::freeFrames(std::vector<DecodedFrame>* frames) {
    for (DecodedFrame& f : *frames)
        if (f.surface) cairo_surface_destroy(f.surface);
    frames->clear();
}

}  // namespace Dui
}  // namespace Velmor
