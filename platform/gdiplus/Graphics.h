#pragma once
// Drawing on a device context or a bitmap, with the pixel rules the program's layouts were
// drawn for. With smoothing off and pixel offset "none" (the chart's settings), integer
// geometry lands on whole pixels: a 1-px line is one pixel wide and lights both end pixels,
// FillRectangle(x, y, w, h) fills exactly w x h pixels, DrawRectangle with a 1-px pen outlines
// (w + 1) x (h + 1). Text is laid out as one line, clipped to its layout rectangle, and starts
// 1/6 em inside it, the padding MeasureString adds at each end.
//
// A Graphics keeps its own clip, smoothing and offset modes; it draws into whatever bitmap
// its context has selected at the time of each call, within the context's clip (a window's
// update area while it paints).
//
// Threads: UI thread only.

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringFormat.h"
#include "platform/gdiplus/gdi.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct HDC__;
typedef HDC__* HDC;

namespace Velmor {
namespace Platform {
class DrawingLog;
struct DrawOp;
}  // namespace Platform
}  // namespace Velmor

namespace Gdiplus {

class ImageAttributes;

class Graphics {
public:
    explicit Graphics(HDC hdc);
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const { return lastStatus_; }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }

    // Clips are rectangles: Replace and Intersect are supported.
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ResetClip();
    Status GetClipBounds(RectF* rect) const;
    BOOL IsClipEmpty() const;

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);

    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const Rect& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const RectF& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangles(const Pen* pen, const Rect* rects, INT count);
    Status DrawRectangles(const Pen* pen, const RectF* rects, INT count);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const RectF& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count);
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count);

    Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const Rect& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, const RectF& r) {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const Rect& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, const RectF& r) {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }

    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const Point* points, INT count,
                       FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate);

    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status MeasureString(const WCHAR* string, INT length, const Font* font,
                         const RectF& layoutRect, const StringFormat* format,
                         RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font,
                         const RectF& layoutRect, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font,
                         const SizeF& layoutArea, const StringFormat* format, SizeF* size,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, const RectF& dest);
    // Part (srcx, srcy, srcwidth, srcheight) of the image, stretched to dest.
    Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcwidth,
                     INT srcheight, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     void* callback = nullptr, void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcwidth,
                     REAL srcheight, Unit srcUnit, const ImageAttributes* attributes = nullptr,
                     void* callback = nullptr, void* callbackData = nullptr);

    // Records this graphics' calls into log (null: back to the context's or the global log).
    void setDrawingLog(Velmor::Platform::DrawingLog* log) { log_ = log; }

private:
    cairo_t* target();
    void clipAgain();
    Velmor::Platform::DrawingLog* activeLog() const;
    bool antialias() const;
    bool halfOffset() const;
    void prepare(cairo_t* cr, bool forText);
    void setColor(cairo_t* cr, ARGB argb);
    void strokeWith(cairo_t* cr, const Pen* pen);
    void record(Velmor::Platform::DrawOp& op) const;
    void recordStroke(Velmor::Platform::DrawOp& op, const Pen* pen) const;
    Velmor::Platform::DrawOp opFor(const char* name, bool integer) const;
    Status strokeFigures(const Pen* pen, const GraphicsPath::Figure* figures, size_t count);
    // Logs one figure's points under the operation's name, then strokes it.
    Status strokeFigure(const Pen* pen, const char* name, bool integer,
                        const GraphicsPath::Figure& figure);
    Status rasterFigures(const Pen* pen, const GraphicsPath::Figure* figures, size_t count);
    // Where a pixel's centre lies in this graphics' coordinates (0 with offset "none").
    double pixelCentre() const;
    // The clip in pixel indices, half-open; unbounded without a clip.
    void pixelClip(int* left, int* top, int* right, int* bottom) const;
    void addFigure(cairo_t* cr, const GraphicsPath::Figure& f, bool extendOpenEnds);
    Status fillFigures(const Brush* brush, const GraphicsPath::Figure* figures, size_t count,
                       FillMode mode);
    Status drawText(const char* name, const WCHAR* string, INT length, const Font* font,
                    const RectF& box, bool clipToBox, const StringFormat* format,
                    const Brush* brush);
    Status drawImage(const char* name, bool integer, Image* image, REAL dx, REAL dy, REAL dw,
                     REAL dh, REAL sx, REAL sy, REAL sw, REAL sh);
    RectF layoutBox(REAL width, REAL height, const RectF& box, const StringFormat* format) const;

    HDC hdc_ = nullptr;
    Image* image_ = nullptr;
    cairo_t* cr_ = nullptr;
    cairo_surface_t* crSurface_ = nullptr;
    SmoothingMode smoothing_ = SmoothingModeDefault;
    PixelOffsetMode pixelOffset_ = PixelOffsetModeDefault;
    bool clipped_ = false;
    RectF clip_;
    Velmor::Platform::DrawingLog* log_ = nullptr;
    Velmor::Platform::DrawingLog* dcLog_ = nullptr;  // the context's log, read by target()
    Velmor::Platform::DCClip dcClip_;                 // the context's clip, read by target()
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
