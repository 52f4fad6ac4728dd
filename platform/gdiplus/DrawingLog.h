#pragma once
// The recording back end: every Graphics and GDI call made on a recording context is logged
// in order with its arguments, while the picture is still drawn. Tests of plotters and
// windows assert on the log instead of comparing pixels.
//
// A Graphics records into, in this order of precedence: the log set on it, the log of the
// HDC it was made on (looked up at every call, so switching a context on later works), the
// process-wide log.
//
// Threads: UI thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor {
namespace Platform {

struct DrawOp {
    std::string op;           // "DrawLine", "FillRectangle", "DrawString", "BitBlt", "SetClip" ...
    bool integer = false;     // the integer overload was called
    std::vector<float> args;  // coordinates in call order; points flattened as x, y
    uint32_t color = 0;       // ARGB of the pen, brush or clear colour
    float penWidth = 0;       // drawing with a pen only
    std::vector<float> dash;  // dash pattern in pen widths; empty means solid
    int fillMode = -1;        // fills of paths and polygons: 0 alternate, 1 winding
    std::string path;         // figures of a path: "L x,y x,y ...", "E x,y,w,h", a "Z" closes
    bool clipped = false;     // a clip rectangle was in force
    float clip[4] = {0, 0, 0, 0};
    int smoothing = 0;        // SmoothingMode at the call
    int pixelOffset = 0;      // PixelOffsetMode at the call
    std::wstring text;        // DrawString and MeasureString
    std::wstring fontFamily;
    float fontSize = 0;
    int fontStyle = 0;
    int fontUnit = 0;
    int align = 0;      // StringAlignment of the format (near when none)
    int lineAlign = 0;  // line alignment of the format
    float layout[4] = {0, 0, 0, 0};  // layout rectangle; width and height 0 for a point origin
    int missingGlyphs = 0;           // glyphs no font of the fallback chain could supply
    uint32_t rop = 0;                // GDI blits

    // One line: op, arguments, then the attributes that apply to it.
    std::string str() const;
};

class DrawingLog {
public:
    std::vector<DrawOp> ops;

    void clear() { ops.clear(); }
    void add(DrawOp op) { ops.push_back(std::move(op)); }
    // The operations with this name, in order.
    std::vector<DrawOp> named(const std::string& op) const;
    // str() of every operation, one per line.
    std::string text() const;

    static void setGlobal(DrawingLog* log);
    static DrawingLog* global();
};

}  // namespace Platform
}  // namespace Velmor
