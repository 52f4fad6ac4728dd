#pragma once
// A small bitmap with a Graphics on it and helpers to read pixels back.

#include <cstdint>
#include <string>

#include "platform/gdiplus/gdiplus.h"

namespace GdiplusTest {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool empty() const { return right < left; }
};

class Canvas {
public:
    Canvas(int w, int h, uint32_t background = kBlack);

    Gdiplus::Bitmap bitmap;
    Gdiplus::Graphics g;
    uint32_t background;

    // Raw premultiplied ARGB of a pixel (opaque pixels read as their colour).
    uint32_t at(int x, int y) const;
    int count(uint32_t argb) const;
    // Pixels that differ from the background.
    int countNonBackground() const;
    Box inkBox() const;
    // One character per pixel: '.' background, '#' anything else; for failure messages.
    std::string ascii() const;
    int width() const;
    int height() const;
};

uint32_t pixelOf(cairo_surface_t* surface, int x, int y);

}  // namespace GdiplusTest
