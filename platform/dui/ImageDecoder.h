#pragma once
// Decodes image files by their content: PNG, JPEG and GIF (every frame). Pixels come out
// as premultiplied ARGB32 Cairo surfaces. Data that is none of these, or broken, gives no
// image, never a crash.
//
// Threads: any thread (no shared state).

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace Velmor {
namespace Dui {

struct DecodedFrame {
    cairo_surface_t* surface = nullptr;  // owned by whoever holds the frame list
    int delayMs = 0;
};

class ImageDecoder {
public:
    // The picture (a GIF's first frame), or null. The caller destroys the surface.
    static cairo_surface_t* decode(const uint8_t* data, size_t size);
    // Every frame of a GIF, each a full picture after the previous frames' disposal rules.
    // False (and no frames) when the data is not a readable GIF.
    static bool decodeGif(const uint8_t* data, size_t size, std::vector<DecodedFrame>* frames);
    static cairo_surface_t* decodeJpeg(const uint8_t* data, size_t size);
    static void freeFrames(std::vector<DecodedFrame>* frames);
};

}  // namespace Dui
}  // namespace Velmor
