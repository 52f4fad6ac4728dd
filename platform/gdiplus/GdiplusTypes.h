/*
 * Plain values passed to and from the drawing calls: status codes, modes, colours, points, sizes
 * and rectangles. They own nothing, so they can be copied freely. A rectangle is stored as corner
 * and size, with right and bottom worked out on demand, and both are exclusive. Point and Rect
 * convert implicitly to PointF and RectF, which lets integer overloads hand over to float ones;
 * Size has no such conversion.
 */
#pragma once
// Value types and enumerations of the drawing API. Names and values follow the documented
// Windows ones so that drawing code reads as it would there.

#include <cstdint>

#include "platform/win32/win32.h"

namespace Gdiplus {

typedef float REAL;
typedef int INT;
typedef uint32_t ARGB;
typedef int PixelFormat;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// The values are bits to be combined: bold and italic give 1 | 2 = 3, which has its own name, and
// bold with underline gives 1 | 4 = 5, which has none.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum StringAlignment {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum BrushType {
    BrushTypeSolidColor = 0,
};

// Pixel formats. 32bppARGB is the only one bitmaps are made in; the others are accepted
// and stored as 32bppARGB.
const PixelFormat PixelFormat32bppRGB = 0x00022009;
const PixelFormat PixelFormat32bppARGB = 0x0026200A;
const PixelFormat PixelFormat32bppPARGB = 0x000E200B;

class Color {
public:
    Color() : argb_(0xFF000000u) {}
    // The number carries its own alpha in the top byte, so 0x00FF0000 is fully transparent red;
    // opaque red is 0xFFFF0000. The three-byte constructor below fills in alpha 255.
    Color(ARGB argb) : argb_(argb) {}  // NOLINT: implicit like the original
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}

    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    BYTE GetA() const { return BYTE(argb_ >> 24); }
    // The cast keeps the low eight bits after the shift: for 0x80FF4020 the shift leaves 0x80FF
    // and the answer is 0xFF.
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Each byte is widened to 32 unsigned bits before its shift. A bare BYTE would be promoted
        // to a signed int, and 255 << 24 does not fit in one.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

private:
    ARGB argb_;
};

class Point {
public:
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    bool Equals(const Point& p) const { return X == p.X && Y == p.Y; }
    INT X;
    INT Y;
};

class PointF {
public:
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    PointF(const Point& p) : X(REAL(p.X)), Y(REAL(p.Y)) {}  // NOLINT
    bool Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
    REAL X;
    REAL Y;
};

class Size {
public:
    Size() : Width(0), Height(0) {}
    Size(INT w, INT h) : Width(w), Height(h) {}
    INT Width;
    INT Height;
};

class SizeF {
public:
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width;
    REAL Height;
};

class Rect {
public:
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    // A negative size counts as empty too; the constructors store it as given and do not swap the
    // edges.
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Contains(INT x, INT y) const {
        // Left and top edges are inside, right and bottom are not: X = 10 with Width = 5 holds 10
        // to 14. Rectangles that share an edge therefore do not both contain a point on it, and an
        // empty one contains nothing.
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    bool Equals(const Rect& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

class RectF {
public:
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    // A float holds whole numbers exactly up to 16,777,216; larger coordinates may be rounded
    // here.
    RectF(const Rect& r) : X(REAL(r.X)), Y(REAL(r.Y)), Width(REAL(r.Width)), Height(REAL(r.Height)) {}  // NOLINT
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Contains(REAL x, REAL y) const {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    bool Equals(const RectF& r) const {
        // An exact comparison without tolerance: two results reached by different arithmetic may
        // differ in the last bit, and a NaN field makes a rectangle unequal even to itself.
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

}  // namespace Gdiplus
