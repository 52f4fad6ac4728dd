#pragma once
// PNG in and out. Encoding is byte-identical for the same binary and pixels, so tests can keep
// golden images or compare two renders byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
struct HDC__;
typedef HDC__* HDC;

namespace Gdiplus {
class Bitmap;
}

namespace Velmor {
namespace Platform {

class PngCodec {
public:
    // A new ARGB32 surface (caller destroys), or null when the data is not a readable PNG.
    static cairo_surface_t* decode(const void* data, size_t size);
    static bool encode(cairo_surface_t* surface, std::vector<uint8_t>* out);
    static bool save(cairo_surface_t* surface, const std::string& path);
    static bool save(const Gdiplus::Bitmap& bitmap, const std::string& path);
    // What the context draws into now (a memory context's selected bitmap, a window buffer).
    static bool save(HDC hdc, const std::string& path);
};

}  // namespace Platform
}  // namespace Velmor
