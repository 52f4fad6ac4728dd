/*
 * Draws lines, shapes, text and images on the bitmap behind a device context or an image, and logs
 * the calls when a log is active. Drawing calls check their arguments and get the Cairo context
 * from target(), which renews it or its clip when the bitmap or the device context's clip has
 * changed. Thin outlines and rectangle fills without anti-aliasing, and opaque text with glyph
 * masks, are written straight into pixels inside pixelClip()'s bounds; other shapes, text and
 * images go through Cairo after prepare(). Both steps rely on target() having run first.
 */
#include "platform/gdiplus/Graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/DrawingLog.h"
#include "platform/gdiplus/PixelWriter.h"
#include "platform/gdiplus/TextEngine.h"
#include "platform/gdiplus/gdi.h"

using Velmor::Platform::DrawingLog;
using Velmor::Platform::DrawOp;
using Velmor::Platform::TextEngine;
using Velmor::Platform::cairoFixed;

namespace Gdiplus {

namespace {

// Answers false at the first NaN or infinity. Such a number in a matrix can leave the Cairo
// context in an error state, in which it ignores further drawing until target() replaces it.
bool finite(std::initializer_list<REAL> values) {
    for (REAL v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

void pushPoints(DrawOp& op, const GraphicsPath::Figure& f) {
    for (const PointF& p : f.points) {
        op.args.push_back(p.X);
        op.args.push_back(p.Y);
    }
}

// Writes the figures as one line of text for the log: a closed triangle becomes "L 0,0 10,0 5,8
// Z", and an ellipse becomes "E" with its corner and size. Figures are parted by a space.
std::string describePath(const GraphicsPath::Figure* figures, size_t count) {
    std::string out;
    char buf[64];
    for (size_t i = 0; i < count; ++i) {
        const GraphicsPath::Figure& f = figures[i];
        if (!out.empty()) out += ' ';
        if (f.kind == GraphicsPath::Figure::Ellipse) {
            // The buffer has room to spare: %g writes a float in at most 12 characters
            // (-1.23457e-38), so the longest text is 2 + 4 * 12 + 3 = 53 characters and the
            // terminator.
            std::snprintf(buf, sizeof buf, "E %g,%g,%g,%g", double(f.points[0].X),
                          double(f.points[0].Y), double(f.points[1].X), double(f.points[1].Y));
            out += buf;
            continue;
        }
        out += 'L';
        for (const PointF& p : f.points) {
            std::snprintf(buf, sizeof buf, " %g,%g", double(p.X), double(p.Y));
            out += buf;
        }
        if (f.closed) out += " Z";
    }
    return out;
}

GraphicsPath::Figure polyline(const PointF* points, INT count, bool closed) {
    GraphicsPath::Figure f;
    f.points.assign(points, points + count);
    f.closed = closed;
    return f;
}

// The integer points become floats here, so the later steps handle a single kind of point. The
// count must not be negative, since it sizes the reservation; the public calls check that
// beforehand.
GraphicsPath::Figure polyline(const Point* points, INT count, bool closed) {
    GraphicsPath::Figure f;
    f.points.reserve(size_t(count));
    for (INT i = 0; i < count; ++i) f.points.push_back(PointF(points[i]));
    f.closed = closed;
    return f;
}

GraphicsPath::Figure rectangle(REAL x, REAL y, REAL w, REAL h) {
    GraphicsPath::Figure f;
    f.points = {PointF(x, y), PointF(x + w, y), PointF(x + w, y + h), PointF(x, y + h)};
    f.closed = true;
    return f;
}

GraphicsPath::Figure ellipse(REAL x, REAL y, REAL w, REAL h) {
    GraphicsPath::Figure f;
    f.kind = GraphicsPath::Figure::Ellipse;
    // An ellipse keeps its corner in the first point and its width and height in the second.
    // addFigure() and describePath() read them in that sense, so the second one must not be
    // treated as a position.
    f.points = {PointF(x, y), PointF(w, h)};
    f.closed = true;
    return f;
}

}  // namespace

// No Cairo context is made yet; target() does that on the first drawing call. It looks the surface
// up again each time, so the status set here is a report and does not block later calls.
Graphics::Graphics(HDC hdc) : hdc_(hdc) {
    if (!Velmor::Platform::surfaceOfDC(hdc)) lastStatus_ = InvalidParameter;
}

Graphics::Graphics(Image* image) : image_(image) {
    if (!image || !image->surface()) lastStatus_ = InvalidParameter;
}

Graphics::~Graphics() {
    // The Cairo context holds a reference to its surface, which is let go here as well.
    if (cr_) cairo_destroy(cr_);
}

// Gives the context to draw with, or null with lastStatus_ set when there is no surface. The
// pointer stays owned by this object and may be replaced by the next call, so it should not be
// kept across drawing calls.
cairo_t* Graphics::target() {
    cairo_surface_t* surface = nullptr;
    Velmor::Platform::DCClip dcClip;
    if (hdc_)
        surface = Velmor::Platform::dcTarget(hdc_, &dcLog_, &dcClip);
    else if (image_)
        surface = image_->surface();
    if (!surface) {
        lastStatus_ = InvalidParameter;
        return nullptr;
    }
    // A new target (the context got another bitmap), or a context that a bad argument put in
    // an error state: start afresh and put the clip back.
    if (!cr_ || surface != crSurface_ || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // The old context kept its surface alive until now, so a new surface could not have had
        // the same address; comparing pointers is therefore enough to notice the change.
        if (cr_) cairo_destroy(cr_);
        cr_ = cairo_create(surface);
        crSurface_ = surface;
        dcClip_ = dcClip;
        // A new Cairo context starts without a clip, so the clips remembered in this object have
        // to be applied to it before anything is drawn.
        clipAgain();
    } else if (dcClip.serial != dcClip_.serial) {
        // The context's own clip changed (a paint began or ended on it).
        dcClip_ = dcClip;
        clipAgain();
    }
    return cr_;
}

// The context's clip (a window's update area in a paint), then the device clip, beneath this
// graphics' own.
void Graphics::clipAgain() {
    // The matrix and the anti-aliasing mode are saved and put back around the work, so that a clip
    // can change without disturbing what the context was set up for.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    const cairo_antialias_t aa = cairo_get_antialias(cr_);
    // Cairo can only narrow a clip by intersecting it. Widening or replacing one means dropping it
    // and building all layers again from the fields.
    cairo_reset_clip(cr_);
    // Clip rectangles are in surface pixels, so no half-pixel move may apply to them. The path is
    // emptied as well, or leftover pieces would become part of the first clip.
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    // Without anti-aliasing the clip edges fall on whole pixels, which keeps them in step with the
    // integer bounds that pixelClip() gives the direct writers.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    Velmor::Platform::applyDCClip(cr_, dcClip_);
    if (deviceClipped_) {
        // A negative size is taken as zero. Cairo would otherwise span the rectangle to the other
        // side of its corner, and an empty clip would let pixels through.
        cairo_rectangle(cr_, deviceClip_.X, deviceClip_.Y, std::max(deviceClip_.Width, 0),
                        std::max(deviceClip_.Height, 0));
        cairo_clip(cr_);
    }
    if (clipped_) {
        cairo_rectangle(cr_, clip_.X, clip_.Y, std::max(clip_.Width, 0.0f), std::max(clip_.Height, 0.0f));
        cairo_clip(cr_);
    }
    cairo_set_matrix(cr_, &matrix);
    cairo_set_antialias(cr_, aa);
}

// Sets a clip that lies beneath the caller's own; null takes it away. It has its own fields, so
// ResetClip() does not lift it and GetClipBounds() does not report it. Without a Cairo context
// yet, target() applies it when it makes one.
void Graphics::setDeviceClip(const Rect* rect) {
    deviceClipped_ = rect != nullptr;
    if (rect) deviceClip_ = *rect;
    if (cr_) clipAgain();
}

// The log set on this object goes first, then the one that target() obtains with the device
// context, then the global one. The answer may be null, which means that nothing is recorded.
DrawingLog* Graphics::activeLog() const {
    if (log_) return log_;
    if (dcLog_) return dcLog_;
    return DrawingLog::global();
}

bool Graphics::antialias() const {
    // HighQuality, AntiAlias and AntiAlias8x8 smooth; Default, HighSpeed and None do not.
    return smoothing_ == SmoothingModeHighQuality || smoothing_ >= SmoothingModeAntiAlias;
}

// With offset "none" a whole coordinate is the centre of a pixel; Cairo puts pixel centres on
// halves, so geometry moves by half a pixel. "Half" keeps Cairo's own convention.
bool Graphics::halfOffset() const {
    // True for the modes Default, HighSpeed and None, false for HighQuality and Half. prepare()
    // turns the answer into a move of the matrix, and pixelCentre() into a number for the direct
    // writers; the two must agree, or thin and thick lines would sit half a pixel apart.
    return pixelOffset_ != PixelOffsetModeHalf && pixelOffset_ != PixelOffsetModeHighQuality;
}

// Puts the context into a known state before a shape, text or image, since the matrix, operator
// and path of the previous drawing are still on it. The colour and line settings are left to the
// caller. With forText the half-pixel move is left out.
void Graphics::prepare(cairo_t* cr, bool forText) {
    cairo_identity_matrix(cr);
    if (!forText && halfOffset()) cairo_translate(cr, 0.5, 0.5);
    cairo_set_antialias(cr, antialias() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_new_path(cr);
}

void Graphics::setColor(cairo_t* cr, ARGB argb) {
    // Cairo takes the colour channels from 0 to 1 and not yet multiplied by alpha: 0x80FF0000
    // becomes red 1.0 with alpha 128 / 255, about 0.5.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

void Graphics::strokeWith(cairo_t* cr, const Pen* pen) {
    // Thin pens draw one pixel wide, as the original draws pens below one pixel.
    double width = std::max(double(pen->GetWidth()), 1.0);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 10.0);
    const std::vector<REAL>& pattern = pen->pattern();
    if (pattern.empty()) {
        // The dash stays on the context between drawings, so a solid pen has to clear what an
        // earlier one set.
        cairo_set_dash(cr, nullptr, 0, 0);
    } else {
        double dashes[16];
        int n = int(std::min<size_t>(pattern.size(), 16));
        // Patterns are in units of the pen's width and Cairo wants lengths: 3, 1 with a pen 2 wide
        // becomes 6, 2. At most the first 16 entries are used.
        for (int i = 0; i < n; ++i) dashes[i] = pattern[size_t(i)] * width;
        cairo_set_dash(cr, dashes, n, 0);
    }
    Color c;
    pen->GetColor(&c);
    setColor(cr, c.GetValue());
}

// Starts a log entry with the modes and clip in force at this moment. A call that changes the
// state must therefore change it first if the entry is to show the new one, as SetClip() and
// ResetClip() do.
DrawOp Graphics::opFor(const char* name, bool integer) const {
    DrawOp op;
    op.op = name;
    op.integer = integer;
    op.smoothing = smoothing_;
    op.pixelOffset = pixelOffset_;
    op.clipped = clipped_;
    if (clipped_) {
        op.clip[0] = clip_.X;
        op.clip[1] = clip_.Y;
        op.clip[2] = clip_.Width;
        op.clip[3] = clip_.Height;
    }
    return op;
}

void Graphics::record(DrawOp& op) const {
    // The entry is moved into the log, so the caller must not read it afterwards.
    if (DrawingLog* log = activeLog()) log->add(std::move(op));
}

// Every outline call logs its pen the same way: width (at least one pixel), dash, colour.
void Graphics::recordStroke(DrawOp& op, const Pen* pen) const {
    if (!activeLog()) return;
    op.penWidth = std::max(pen->GetWidth(), 1.0f);
    op.dash = pen->pattern();
    Color c;
    pen->GetColor(&c);
    op.color = c.GetValue();
    record(op);
}

// ---- state ----

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    // The upper bound is one past SmoothingModeAntiAlias, that is 5, which antialias() treats as
    // smoothing too. A refused mode leaves the current one in place.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias + 1)
        return lastStatus_ = InvalidParameter;
    smoothing_ = mode;
    return lastStatus_ = Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return lastStatus_ = InvalidParameter;
    pixelOffset_ = mode;
    return lastStatus_ = Ok;
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) {
    return SetClip(RectF(rect), mode);
}

// Replaces the clip or narrows it. Intersecting when no clip is set acts like replacing, because
// everything was visible before. Other modes are refused and leave the clip as it was.
Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    if (!finite({rect.X, rect.Y, rect.Width, rect.Height})) return lastStatus_ = InvalidParameter;
    if (mode != CombineModeReplace && mode != CombineModeIntersect)
        return lastStatus_ = NotImplemented;
    RectF r = rect;
    if (mode == CombineModeIntersect && clipped_) {
        // Worked on edges, since sizes cannot be compared directly: a clip of (0, 0, 100, 50) met
        // by (80, 40, 50, 50) has its right edge at min(100, 130) and its bottom at min(50, 90),
        // which gives (80, 40, 20, 10).
        REAL left = std::max(clip_.X, r.X), top = std::max(clip_.Y, r.Y);
        REAL right = std::min(clip_.GetRight(), r.GetRight());
        REAL bottom = std::min(clip_.GetBottom(), r.GetBottom());
        // Rectangles that do not meet give a size of zero, not a negative one. The clip then stays
        // set and empty, so nothing is drawn, which differs from having no clip.
        r = RectF(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
    }
    clipped_ = true;
    clip_ = r;
    if (cr_) clipAgain();
    DrawOp op = opFor(mode == CombineModeIntersect ? "IntersectClip" : "SetClip", false);
    // The log gets the resulting clip, not the rectangle passed in, so an entry can be read
    // without those before it.
    op.args = {r.X, r.Y, r.Width, r.Height};
    record(op);
    return lastStatus_ = Ok;
}

Status Graphics::ResetClip() {
    clipped_ = false;
    if (cr_) clipAgain();
    DrawOp op = opFor("ResetClip", false);
    record(op);
    return lastStatus_ = Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const {
    // Reports through the return value alone and leaves lastStatus_ untouched. Without a clip and
    // without a surface the answer is an empty rectangle.
    if (!rect) return InvalidParameter;
    if (clipped_) {
        *rect = clip_;
    } else {
        // No clip: the whole drawing surface.
        cairo_surface_t* s = hdc_ ? Velmor::Platform::surfaceOfDC(hdc_)
                                  : image_ ? image_->surface() : nullptr;
        *rect = s ? RectF(0, 0, REAL(cairo_image_surface_get_width(s)),
                          REAL(cairo_image_surface_get_height(s)))
                  : RectF();
    }
    return Ok;
}

BOOL Graphics::IsClipEmpty() const { return clipped_ && (clip_.Width <= 0 || clip_.Height <= 0); }

Status Graphics::Clear(const Color& color) {
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    DrawOp op = opFor("Clear", false);
    op.color = color.GetValue();
    record(op);
    cairo_identity_matrix(cr);
    setColor(cr, color.GetValue());
    // SOURCE replaces the pixels, alpha included, where OVER would blend: clearing with a
    // transparent colour really empties the picture. The clip still limits cairo_paint(), so
    // pixels outside it keep their content.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return lastStatus_ = Ok;
}

// ---- lines and outlines ----

void Graphics::addFigure(cairo_t* cr, const GraphicsPath::Figure& f, bool extendOpenEnds) {
    // Adds one figure to the current path without stroking or filling it, so callers can gather
    // several and paint them in one go.
    if (f.kind == GraphicsPath::Figure::Ellipse) {
        REAL x = f.points[0].X, y = f.points[0].Y, w = f.points[1].X, h = f.points[1].Y;
        // A width or height of zero would give a scale of zero, which Cairo rejects as an invalid
        // matrix and which would put the context in an error state.
        if (w == 0 || h == 0 || !finite({x, y, w, h})) return;
        cairo_save(cr);
        // The ellipse is a unit circle moved and stretched. Negative sizes work as well: x = 10
        // with w = -4 has its centre at 8 and a radius of 2, so it spans 6 to 10.
        cairo_translate(cr, x + w / 2.0, y + h / 2.0);
        cairo_scale(cr, std::fabs(w) / 2.0, std::fabs(h) / 2.0);
        // Starts a separate piece, or Cairo would join the arc to the end of the figure before it
        // with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        // The points are already transformed when they enter the path. Undoing the scale before
        // the stroke keeps the pen equally wide all round.
        cairo_restore(cr);
        return;
    }
    size_t n = f.points.size();
    if (n == 0) return;
    double x0 = f.points[0].X, y0 = f.points[0].Y;
    double xn = f.points[n - 1].X, yn = f.points[n - 1].Y;
    if (!f.closed && extendOpenEnds && n >= 2) {
        // Flat ends reach half a pixel past the end points, so that without anti-aliasing
        // both end pixels are lit (the end points are pixel centres).
        double dx = f.points[1].X - x0, dy = f.points[1].Y - y0, len = std::hypot(dx, dy);
        if (len > 0) {
            // For a line from (10, 5) to (14, 5) the ends become 9.5 and 14.5. After the
            // half-pixel move of prepare() that covers 10 to 15, which is the pixels 10 to 14.
            // Repeated end points give no direction, and that end stays where it is.
            x0 -= dx / len * 0.5;
            y0 -= dy / len * 0.5;
        }
        // The direction at the far end comes from the stored points, not from the x0 and y0 moved
        // above; in a line of two points the first is its neighbour.
        dx = xn - f.points[n - 2].X;
        dy = yn - f.points[n - 2].Y;
        len = std::hypot(dx, dy);
        if (len > 0) {
            xn += dx / len * 0.5;
            yn += dy / len * 0.5;
        }
    }
    cairo_move_to(cr, x0, y0);
    // The loop stops before the last point, which is added separately because it may have been
    // moved.
    for (size_t i = 1; i + 1 < n; ++i) cairo_line_to(cr, f.points[i].X, f.points[i].Y);
    if (n >= 2) cairo_line_to(cr, xn, yn);
    if (f.closed) cairo_close_path(cr);
}

namespace {

// The pixel edge Cairo puts a fixed-point clip edge on without anti-aliasing (halves down).
int cairoPixelEdge(long long fixed) { return int(std::floor(double(fixed + 127) / 256.0)); }

// Pixel indices from coordinates far outside any surface stay representable.
int toIndex(double v) {
    // Written as a negated comparison so that NaN is caught here too; converting NaN or a number
    // out of range to int is undefined.
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return int(v);
}

// One-pixel lines without anti-aliasing, the way the original draws them: exactly one pixel
// per column (or per row, for steep lines) from the first end pixel to the last, the pixel
// whose centre lies within half a pixel of the line. Dashes are measured along the line, in
// pixels, from half a pixel before the start (the line's flat end).
class LineRaster {
public:
    // The centre is the coordinate at which pixel 0 has its middle: 0 or 0.5, from pixelCentre().
    // Right and bottom are exclusive. The writer and the dash list are kept by reference and must
    // outlive this object.
    LineRaster(Velmor::Platform::PixelWriter& writer, double centre,
               const std::vector<REAL>& dash, int left, int top, int right, int bottom)
        : w_(writer), c_(centre), dash_(dash), left_(left), top_(top), right_(right),
          bottom_(bottom) {
        // The length of one repeat of the pattern. Zero stands for a solid line throughout this
        // class and switches the dash arithmetic off.
        for (REAL d : dash_) total_ += d;
    }

    // To be called before the first segment of a figure. Dashes run on across the corners of one
    // figure but begin anew with the next, and the pixels remembered for avoiding repeats are
    // forgotten.
    void startFigure() {
        havePrev_ = false;
        haveFirst_ = false;
        dist_ = 0.5;
    }

    // The end pixel of a closed figure is its first pixel: do not draw it twice.
    void endClosedFigure() { closing_ = false; }
    // While this is set, plotting leaves out the figure's first pixel, so it belongs around the
    // segment that leads back to the start and has to be ended before the next figure.
    void beginClosingSegment() { closing_ = true; }

    void dot(double x, double y) {
        // Halves go to the lower pixel, as they do in run(): with centre 0, x = 10 gives ceil(9.5)
        // = 10 and x = 10.5 gives 10 as well. toIndex() is needed because a dot is not cut to the
        // clip beforehand.
        plot(toIndex(std::ceil(x - 0.5 - c_)), toIndex(std::ceil(y - 0.5 - c_)), total_ > 0 ? std::fmod(0.5, total_) : 0);
    }

    // Draws one straight piece and moves the dash position on by its length, even when the clip
    // hides it all, so dashes further along do not depend on what is visible.
    void segment(double x1, double y1, double x2, double y2) {
        double dx = x2 - x1, dy = y2 - y1;
        double len = std::hypot(dx, dy);
        // Repeated points have no direction and are passed over without moving the dash position.
        // The negated test also catches NaN, which the calls that take point arrays do not check
        // for.
        if (!(len > 0) || !std::isfinite(len)) return;
        // Cut the segment to the clip (with a margin for the half-pixel ends) first, so that
        // far-away points neither cost time nor lose precision.
        double t0 = 0, t1 = 1;
        if (clipTo(x1, y1, dx, dy, &t0, &t1)) {
            double sx = x1 + t0 * dx, sy = y1 + t0 * dy, ex = x1 + t1 * dx, ey = y1 + t1 * dy;
            // The cut-off beginning still counts for the dashes: the visible part starts t0 of the
            // full length into the segment.
            double along = dist_ + t0 * len;
            // The longer direction is stepped, so there are no gaps between pixels; steep lines
            // swap the axes and share the same code. The step is the distance along the line per
            // pixel: for dx = 4 and dy = 3 it is 5 / 4 = 1.25.
            if (std::fabs(dx) >= std::fabs(dy))
                run(sx, sy, ex - sx, ey - sy, along, len / std::fabs(dx), false);
            else
                run(sy, sx, ey - sy, ex - sx, along, len / std::fabs(dy), true);
        }
        dist_ += len;
    }

private:
    static int ceilInt(double v) {
        // Conversion to int cuts towards zero, which is already the ceiling for negative numbers:
        // -2.3 gives -2, while 2.3 gives 2 and needs the added one. The value must fit in an int,
        // which the cut to the clip sees to.
        int i = int(v);
        return i + (v > i);
    }

    // Liang-Barsky against the clip grown by two pixels.
    bool clipTo(double x, double y, double dx, double dy, double* t0, double* t1) const {
        // For each edge, p is how fast the line moves outwards across it and q how far inside it
        // starts. From x = 0 to 1000 with a clip from 100 to 200, the edges lie at 98 and 202, and
        // t0 and t1 become 0.098 and 0.202.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x - (left_ - 2.0), (right_ + 2.0) - x, y - (top_ - 2.0),
                             (bottom_ + 2.0) - y};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                // Parallel to this edge: the line is entirely outside it, or the edge puts no
                // limit on it.
                if (q[k] < 0) return false;
                continue;
            }
            double r = q[k] / p[k];
            // A negative p means that the line comes in over this edge, which can only raise t0; a
            // positive one means that it leaves, which can only lower t1. Once they cross, nothing
            // is visible.
            if (p[k] < 0) {
                if (r > *t1) return false;
                if (r > *t0) *t0 = r;
            } else {
                if (r < *t0) return false;
                if (r < *t1) *t1 = r;
            }
        }
        return *t0 <= *t1;
    }

    // Steps along the major axis (a), computing the minor one (b). along: the dash distance
    // at (a1, b1); step: the distance along the line per pixel of the major axis.
    void run(double a1, double b1, double da, double db, double along, double step, bool steep) {
        double lo = std::min(a1, a1 + da), hi = std::max(a1, a1 + da);
        // Both end pixels are included: from 10 to 14 with centre 0, first is ceil(9.5) = 10 and
        // last is ceil(14.5) - 1 = 14.
        int first = ceilInt(lo - 0.5 - c_), last = ceilInt(hi + 0.5 - c_) - 1;
        int lim0 = steep ? top_ : left_, lim1 = steep ? bottom_ - 1 : right_ - 1;
        // The cut in segment() left a margin of two pixels, so the exact bounds are applied here
        // along the major axis.
        first = std::max(first, lim0);
        last = std::min(last, lim1);
        if (first > last) return;
        // A piece cut down to a single point has da = 0; its slope is then taken as 0 instead of
        // dividing by zero.
        double sign = da > 0 ? 1 : -1, slope = da != 0 ? db / da : 0;
        int start = sign > 0 ? first : last;
        if (db == 0 && total_ == 0 && !steep) {
            // A plain horizontal run: one span.
            int j = ceilInt(b1 - 0.5 - c_);
            const int runStart = start, runEnd = sign > 0 ? last : first;
            // The pixel shared with the previous segment may lie at either end, depending on the
            // direction. It is taken off the span, so that a see-through colour is not put on it
            // twice.
            if (havePrev_ && prevY_ == j && (prevX_ == first || prevX_ == last)) {
                if (prevX_ == first) ++first; else --last;
            }
            // The closing segment leaves out the figure's first pixel in the same way.
            if (closing_ && haveFirst_ && firstY_ == j) {
                if (firstX_ == first) ++first;
                else if (firstX_ == last) --last;
            }
            if (first <= last) w_.span(first, last + 1, j);
            havePrev_ = true;
            // The ends are remembered as they were before trimming, because the next segment
            // starts from the true end pixel even if this span did not write it.
            prevX_ = runEnd;
            prevY_ = j;
            if (!haveFirst_) {
                haveFirst_ = true;
                firstX_ = runStart;
                firstY_ = j;
            }
            return;
        }
        // The dash phase advances by one step per pixel.
        double phase = 0;
        if (total_ > 0) {
            // The distance from the segment's start to the centre of the first pixel, within one
            // repeat. From (0, 0) to (4, 3) the pixels lie at 0.5, 1.75, 3, 4.25 and 5.5; with
            // dashes of 3 and gaps of 1, the third is the one left out.
            phase = std::fmod(along + (start + c_ - a1) * sign * step, total_);
            if (phase < 0) phase += total_;
        }
        // Gathers the constant part, so that ceil(base + i * slope) is the pixel nearest to the
        // line at the centre of column i. From (0, 0) to (4, 3) base is -0.5 and slope 0.75, which
        // gives rows 0, 1, 1, 2 and 3.
        const double base = b1 - 0.5 - c_ - (a1 - c_) * slope;
        const int n = last - first;
        const int di = sign > 0 ? 1 : -1;
        int i = start;
        // The first and last pixels may be shared with the neighbouring segments: they go
        // through the checks; the pixels between are written directly.
        plot(steep, i, ceilInt(base + i * slope), phase);
        // With a single pixel the first one is also the last and has been plotted above.
        if (n == 0) return;
        for (int k = 1; k < n; ++k) {
            i += di;
            if (total_ > 0) {
                phase += step;
                while (phase >= total_) phase -= total_;
                // Position and phase have already moved on, so leaving out a pixel in a gap does
                // not shift those after it.
                if (!on(phase)) continue;
            }
            int j = ceilInt(base + i * slope);
            if (steep)
                w_.plot(j, i);
            else
                w_.plot(i, j);
        }
        i += di;
        if (total_ > 0) {
            phase += step;
            while (phase >= total_) phase -= total_;
        }
        int j = ceilInt(base + i * slope);
        plot(steep, i, j, phase);
        // The middle pixels are never the figure's first or the previous one, so only the
        // last one needs remembering.
        prevX_ = steep ? j : i;
        prevY_ = steep ? i : j;
    }

    void plot(bool steep, int i, int j, double along) {
        if (steep)
            plot(j, i, along);
        else
            plot(i, j, along);
    }

    void plot(int x, int y, double along) {
        // A repeated pixel is dropped before the dash test. It has been decided by the segment
        // before, and a see-through colour must not be laid on it again.
        if (havePrev_ && x == prevX_ && y == prevY_) return;
        havePrev_ = true;
        prevX_ = x;
        prevY_ = y;
        if (!haveFirst_) {
            // The first pixel is remembered before the dash test, so it is known even when it
            // falls in a gap.
            haveFirst_ = true;
            firstX_ = x;
            firstY_ = y;
        } else if (closing_ && x == firstX_ && y == firstY_) {
            return;
        }
        if (total_ > 0 && !on(along)) return;
        w_.plot(x, y);
    }

    // p is the position within one repeat of the pattern.
    bool on(double p) const {
        // Entries alternate between drawn and empty, beginning with drawn. With 3, 1 the position
        // 2.5 lies in the first entry and is on; 3.5 leaves 0.5 for the second and is off.
        for (size_t k = 0; k < dash_.size(); ++k) {
            if (p < dash_[k]) return k % 2 == 0;
            p -= dash_[k];
        }
        return false;
    }

    Velmor::Platform::PixelWriter& w_;
    // Where a pixel's middle lies, added to its index: pixel i covers the point i + c_ in the
    // caller's coordinates.
    double c_;
    const std::vector<REAL>& dash_;
    double total_ = 0;
    int left_, top_, right_, bottom_;
    // Distance from the flat start of the figure to the next segment's first point. It begins at
    // half a pixel because the line reaches that far before its first point.
    double dist_ = 0.5;
    bool havePrev_ = false, haveFirst_ = false, closing_ = false;
    int prevX_ = 0, prevY_ = 0, firstX_ = 0, firstY_ = 0;
};

}  // namespace

// The counterpart of the move in prepare() for code that writes pixels itself: with the half-pixel
// offset whole coordinates are pixel centres (0), otherwise the centres lie on halves (0.5).
double Graphics::pixelCentre() const { return halfOffset() ? 0.0 : 0.5; }

void Graphics::pixelClip(int* left, int* top, int* right, int* bottom) const {
    // The surface bounds the clip (call after target()).
    *left = *top = 0;
    *right = crSurface_ ? cairo_image_surface_get_width(crSurface_) : 0;
    *bottom = crSurface_ ? cairo_image_surface_get_height(crSurface_) : 0;
    // The same three clips as in clipAgain(), here as whole-pixel bounds with right and bottom
    // exclusive. Clips that do not meet leave right at or below left, which means that nothing is
    // to be written.
    if (dcClip_.clipped) {
        *left = std::max<int>(*left, dcClip_.rect.left);
        *top = std::max<int>(*top, dcClip_.rect.top);
        *right = std::min<int>(*right, dcClip_.rect.right);
        *bottom = std::min<int>(*bottom, dcClip_.rect.bottom);
    }
    if (deviceClipped_) {
        *left = std::max<int>(*left, deviceClip_.X);
        *top = std::max<int>(*top, deviceClip_.Y);
        *right = std::min<int>(*right, deviceClip_.X + deviceClip_.Width);
        *bottom = std::min<int>(*bottom, deviceClip_.Y + deviceClip_.Height);
    }
    // The caller's clip can have fractions: X = 10.5 with Width = 5 gives ceil(10) = 10 and
    // ceil(15) = 15, the pixels 10 to 14.
    if (!clipped_) return;
    // Pixel i is inside when its centre (i + 0.5 on the surface) is.
    *left = std::max(*left, toIndex(std::ceil(double(clip_.X) - 0.5)));
    *top = std::max(*top, toIndex(std::ceil(double(clip_.Y) - 0.5)));
    *right = std::min(*right, toIndex(std::ceil(double(clip_.X) + clip_.Width - 0.5)));
    *bottom = std::min(*bottom, toIndex(std::ceil(double(clip_.Y) + clip_.Height - 0.5)));
}

// Draws outlines one pixel wide without Cairo's stroker. One LineRaster serves all the figures and
// is told where each begins. The dash pattern is used as it is, because a pen this thin counts as
// one pixel wide.
Status Graphics::rasterFigures(const Pen* pen, const GraphicsPath::Figure* figures, size_t count) {
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    int l, t, r, b;
    pixelClip(&l, &t, &r, &b);
    Color colour;
    pen->GetColor(&colour);
    Velmor::Platform::PixelWriter writer(crSurface_, l, t, r, b, colour.GetValue());
    LineRaster raster(writer, pixelCentre(), pen->pattern(), l, t, r, b);
    std::vector<PointF> flat;
    for (size_t i = 0; i < count; ++i) {
        const GraphicsPath::Figure& f = figures[i];
        const std::vector<PointF>* pts = &f.points;
        if (f.kind == GraphicsPath::Figure::Ellipse) {
            // Ellipses are flattened into short segments first.
            prepare(cr, false);
            // Takes back the half-pixel move that prepare() made. The raster allows for the pixel
            // centre itself, so the points must stay in the caller's coordinates, or the ellipse
            // would be moved twice.
            cairo_identity_matrix(cr);
            addFigure(cr, f, false);
            cairo_path_t* path = cairo_copy_path_flat(cr);
            // The path was built for its points alone. Left on the context, it would be stroked or
            // filled along with something else.
            cairo_new_path(cr);
            flat.clear();
            // Entries have different lengths, and the header says how far it is to the next. Moves
            // and lines carry one point after the header; a close entry carries none.
            for (int k = 0; k < path->num_data; k += path->data[k].header.length) {
                const cairo_path_data_t& d = path->data[k];
                if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO)
                    flat.push_back(
                        PointF(REAL(path->data[k + 1].point.x), REAL(path->data[k + 1].point.y)));
            }
            cairo_path_destroy(path);
            pts = &flat;
        }
        size_t n = pts->size();
        raster.startFigure();
        for (size_t k = 0; k + 1 < n; ++k)
            raster.segment((*pts)[k].X, (*pts)[k].Y, (*pts)[k + 1].X, (*pts)[k + 1].Y);
        // A closed figure of two points has its one line already; closing it would draw the same
        // line back again.
        if (f.closed && n > 2) {
            raster.beginClosingSegment();
            raster.segment((*pts)[n - 1].X, (*pts)[n - 1].Y, (*pts)[0].X, (*pts)[0].Y);
            raster.endClosedFigure();
        }
    }
    return lastStatus_ = Ok;
}

Status Graphics::strokeFigures(const Pen* pen, const GraphicsPath::Figure* figures, size_t count) {
    // Only thin pens without anti-aliasing take the direct way. Wider ones need joins and caps,
    // and smoothed ones need partly covered pixels, both of which Cairo provides.
    if (!antialias() && pen->GetWidth() <= 1.0f) return rasterFigures(pen, figures, count);
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    prepare(cr, false);
    strokeWith(cr, pen);
    bool extend = !antialias();
    for (size_t i = 0; i < count; ++i) addFigure(cr, figures[i], extend);
    // One stroke for all the figures: where they overlap, a see-through colour is laid down once.
    cairo_stroke(cr);
    return lastStatus_ = Ok;
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!pen || !finite({x1, y1, x2, y2})) return lastStatus_ = InvalidParameter;
    // The flag tells the log that all coordinates are whole, whichever overload the caller used;
    // the integer overload comes through here as well.
    DrawOp op = opFor("DrawLine", x1 == std::floor(x1) && y1 == std::floor(y1) &&
                                      x2 == std::floor(x2) && y2 == std::floor(y2));
    op.args = {x1, y1, x2, y2};
    recordStroke(op, pen);
    Color c;
    pen->GetColor(&c);
    if (!antialias() && pen->GetWidth() <= 1.0f) {
        cairo_t* cr = target();
        if (!cr) return lastStatus_;
        int l, t, r, b;
        pixelClip(&l, &t, &r, &b);
        Velmor::Platform::PixelWriter writer(crSurface_, l, t, r, b, c.GetValue());
        LineRaster raster(writer, pixelCentre(), pen->pattern(), l, t, r, b);
        // A single line is drawn without building a figure first, which saves an allocation for
        // the commonest thin line.
        raster.startFigure();
        // A line of no length still lights its pixel, like a line whose ends are both lit.
        if (x1 == x2 && y1 == y2)
            raster.dot(x1, y1);
        else
            raster.segment(x1, y1, x2, y2);
        return lastStatus_ = Ok;
    }
    if (x1 == x2 && y1 == y2) {
        cairo_t* cr = target();
        if (!cr) return lastStatus_;
        prepare(cr, false);
        setColor(cr, c.GetValue());
        double w = std::max(double(pen->GetWidth()), 1.0);
        // Cairo draws nothing for a line of no length with flat ends, so a square of the pen's
        // width stands in for it. A pen 3 wide at 10 covers 8.5 to 11.5, which the half-pixel move
        // turns into the pixels 9 to 11.
        cairo_rectangle(cr, x1 - w / 2, y1 - w / 2, w, w);
        cairo_fill(cr);
        return lastStatus_ = Ok;
    }
    PointF pts[2] = {PointF(x1, y1), PointF(x2, y2)};
    GraphicsPath::Figure f = polyline(pts, 2, false);
    return strokeFigures(pen, &f, 1);
}

Status Graphics::strokeFigure(const Pen* pen, const char* name, bool integer,
                              const GraphicsPath::Figure& figure) {
    DrawOp op = opFor(name, integer);
    pushPoints(op, figure);
    recordStroke(op, pen);
    return strokeFigures(pen, &figure, 1);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
    if (!pen || !points || count < 2) return lastStatus_ = InvalidParameter;
    return strokeFigure(pen, "DrawLines", true, polyline(points, count, false));
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    if (!pen || !points || count < 2) return lastStatus_ = InvalidParameter;
    return strokeFigure(pen, "DrawLines", false, polyline(points, count, false));
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
    Rect r(x, y, w, h);
    return DrawRectangles(pen, &r, 1);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    RectF r(x, y, w, h);
    return DrawRectangles(pen, &r, 1);
}

Status Graphics::DrawRectangles(const Pen* pen, const Rect* rects, INT count) {
    if (!pen || !rects || count < 1) return lastStatus_ = InvalidParameter;
    // Rect converts to RectF on the way into the vector, so the float overload does the checking,
    // logging and drawing.
    std::vector<RectF> fr(rects, rects + count);
    Status s = DrawRectangles(pen, fr.data(), count);
    return s;
}

Status Graphics::DrawRectangles(const Pen* pen, const RectF* rects, INT count) {
    if (!pen || !rects || count < 1) return lastStatus_ = InvalidParameter;
    std::vector<GraphicsPath::Figure> figures;
    for (INT i = 0; i < count; ++i) {
        const RectF& r = rects[i];
        if (!finite({r.X, r.Y, r.Width, r.Height})) return lastStatus_ = InvalidParameter;
        DrawOp op = opFor("DrawRectangle", r.X == std::floor(r.X) && r.Y == std::floor(r.Y) &&
                                               r.Width == std::floor(r.Width) &&
                                               r.Height == std::floor(r.Height));
        op.args = {r.X, r.Y, r.Width, r.Height};
        recordStroke(op, pen);
        // A rectangle with a negative size is logged but not drawn. Drawing waits until the loop
        // is done, so an invalid number in a later rectangle returns before any outline is put
        // down.
        if (r.Width < 0 || r.Height < 0) continue;
        // The outline passes through the far corner: (10, 10, 4, 3) with a thin pen lights columns
        // 10 to 14 and rows 10 to 13, one more each way than a fill of the same rectangle.
        figures.push_back(rectangle(r.X, r.Y, r.Width, r.Height));
    }
    if (figures.empty()) return lastStatus_ = Ok;
    return strokeFigures(pen, figures.data(), figures.size());
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
    return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
    if (!pen || !finite({x, y, w, h})) return lastStatus_ = InvalidParameter;
    DrawOp op = opFor("DrawEllipse", false);
    op.args = {x, y, w, h};
    recordStroke(op, pen);
    GraphicsPath::Figure f = ellipse(x, y, w, h);
    return strokeFigures(pen, &f, 1);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
    if (!pen || !points || count < 2) return lastStatus_ = InvalidParameter;
    return strokeFigure(pen, "DrawPolygon", true, polyline(points, count, true));
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    if (!pen || !points || count < 2) return lastStatus_ = InvalidParameter;
    return strokeFigure(pen, "DrawPolygon", false, polyline(points, count, true));
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!pen || !path) return lastStatus_ = InvalidParameter;
    const auto& figures = path->figures();
    // The path is only turned into text when a log will take it, since that builds strings for
    // every point.
    if (activeLog()) {
        DrawOp op = opFor("DrawPath", false);
        op.path = describePath(figures.data(), figures.size());
        recordStroke(op, pen);
    }
    if (figures.empty()) return lastStatus_ = Ok;
    return strokeFigures(pen, figures.data(), figures.size());
}

// ---- fills ----

Status Graphics::fillFigures(const Brush* brush, const GraphicsPath::Figure* figures,
                             size_t count, FillMode mode) {
    // Fills all the figures as one path, so the fill mode decides about overlaps between them:
    // alternate leaves an area covered twice empty, while winding fills it when both run the same
    // way round.
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    prepare(cr, false);
    cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                    : CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, brush->argb());
    for (size_t i = 0; i < count; ++i) {
        // Every figure of a fill is closed.
        GraphicsPath::Figure const& f = figures[i];
        // Fewer than three points enclose no area.
        if (f.kind == GraphicsPath::Figure::Lines && f.points.size() < 3) continue;
        addFigure(cr, f, false);
        // Closes figures that were left open. For one that addFigure() has closed already, this
        // changes nothing in the filled area.
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    return lastStatus_ = Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
    Rect r(x, y, w, h);
    return FillRectangles(brush, &r, 1);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    RectF r(x, y, w, h);
    return FillRectangles(brush, &r, 1);
}

Status Graphics::FillRectangles(const Brush* brush, const Rect* rects, INT count) {
    if (!brush || !rects || count < 1) return lastStatus_ = InvalidParameter;
    std::vector<RectF> fr(rects, rects + count);
    return FillRectangles(brush, fr.data(), count);
}

Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count) {
    if (!brush || !rects || count < 1) return lastStatus_ = InvalidParameter;
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    DrawingLog* log = activeLog();
    bool direct = !antialias();
    int l = 0, t = 0, r = 0, b = 0;
    if (direct) pixelClip(&l, &t, &r, &b);
    // Without anti-aliasing a rectangle covers the pixels whose centres it holds: written
    // straight into the surface. With it, Cairo blends the edges.
    Velmor::Platform::PixelWriter writer(direct ? crSurface_ : nullptr, l, t, r, b, brush->argb());
    if (!direct) {
        prepare(cr, false);
        // Winding makes overlapping rectangles fill as one area. Under the even-odd rule, places
        // covered twice would stay empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setColor(cr, brush->argb());
    }
    double c = pixelCentre();
    for (INT i = 0; i < count; ++i) {
        const RectF& rc = rects[i];
        if (!finite({rc.X, rc.Y, rc.Width, rc.Height})) return lastStatus_ = InvalidParameter;
        if (log) {
            DrawOp op = opFor("FillRectangle", rc.X == std::floor(rc.X) && rc.Y == std::floor(rc.Y) &&
                                                   rc.Width == std::floor(rc.Width) &&
                                                   rc.Height == std::floor(rc.Height));
            op.args = {rc.X, rc.Y, rc.Width, rc.Height};
            op.color = brush->argb();
            log->add(std::move(op));
        }
        if (rc.Width <= 0 || rc.Height <= 0) continue;
        if (direct) {
            // With centre 0, X = 10.5 and Width = 4 give ceil(10.5) = 11 and ceil(14.5) = 15, the
            // pixels 11 to 14. The sum is made in double so that a large X does not swallow a
            // small width.
            int x0 = toIndex(std::ceil(rc.X - c)), x1 = toIndex(std::ceil(double(rc.X) + rc.Width - c));
            // Rows are cut to the clip before the loop, so a rectangle reaching far outside the
            // picture costs no extra turns.
            int y0 = std::max(toIndex(std::ceil(rc.Y - c)), t);
            int y1 = std::min(toIndex(std::ceil(double(rc.Y) + rc.Height - c)), b);
            for (int y = y0; y < y1; ++y) writer.span(x0, x1, y);
        } else {
            cairo_rectangle(cr, rc.X, rc.Y, rc.Width, rc.Height);
        }
    }
    if (!direct) cairo_fill(cr);
    return lastStatus_ = Ok;
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
    return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
    if (!brush || !finite({x, y, w, h})) return lastStatus_ = InvalidParameter;
    DrawOp op = opFor("FillEllipse", false);
    op.args = {x, y, w, h};
    op.color = brush->argb();
    record(op);
    GraphicsPath::Figure f = ellipse(x, y, w, h);
    return fillFigures(brush, &f, 1, FillModeAlternate);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
    // One or two points are accepted and logged; fillFigures() then finds no area to paint and the
    // call still succeeds.
    if (!brush || !points || count < 1) return lastStatus_ = InvalidParameter;
    const GraphicsPath::Figure f = polyline(points, count, true);
    DrawOp op = opFor("FillPolygon", true);
    pushPoints(op, f);
    op.color = brush->argb();
    op.fillMode = mode;
    record(op);
    return fillFigures(brush, &f, 1, mode);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
    if (!brush || !points || count < 1) return lastStatus_ = InvalidParameter;
    const GraphicsPath::Figure f = polyline(points, count, true);
    DrawOp op = opFor("FillPolygon", false);
    pushPoints(op, f);
    op.color = brush->argb();
    op.fillMode = mode;
    record(op);
    return fillFigures(brush, &f, 1, mode);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!brush || !path) return lastStatus_ = InvalidParameter;
    const auto& figures = path->figures();
    if (DrawingLog* log = activeLog()) {
        DrawOp op = opFor("FillPath", false);
        op.path = describePath(figures.data(), figures.size());
        op.color = brush->argb();
        op.fillMode = path->GetFillMode();
        log->add(std::move(op));
    }
    if (figures.empty()) return lastStatus_ = Ok;
    return fillFigures(brush, figures.data(), figures.size(), path->GetFillMode());
}

// ---- text ----

RectF Graphics::layoutBox(REAL width, REAL height, const RectF& box,
                          const StringFormat* format) const {
    // Without a format the text sits at the top left of the box.
    StringAlignment h = format ? format->GetAlignment() : StringAlignmentNear;
    StringAlignment v = format ? format->GetLineAlignment() : StringAlignmentNear;
    // A zero-width box is a point origin: centre and far alignment hang the text around and
    // before it.
    REAL x = box.X, y = box.Y;
    // For a text 40 wide in a box at 10 with a width of 100, centring gives 10 + 30 = 40 and far
    // alignment gives 70. In a box of no width at 50 they give 30 and 10. Text wider than its box
    // sticks out equally on both sides when centred.
    if (h == StringAlignmentCenter) x = box.X + (box.Width - width) / 2;
    if (h == StringAlignmentFar) x = box.X + box.Width - width;
    if (v == StringAlignmentCenter) y = box.Y + (box.Height - height) / 2;
    if (v == StringAlignmentFar) y = box.Y + box.Height - height;
    return RectF(x, y, width, height);
}

Status Graphics::drawText(const char* name, const WCHAR* string, INT length, const Font* font,
                          const RectF& box, bool clipToBox, const StringFormat* format,
                          const Brush* brush) {
    // A length of -1 means that the string ends at its terminator; anything below that is refused.
    if (!string || !font || !brush || length < -1 || !finite({box.X, box.Y, box.Width, box.Height}))
        return lastStatus_ = InvalidParameter;
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    std::string utf8 = TextEngine::toUtf8(string, length);
    REAL w = 0, h = 0, shift = 0;
    // The shaped text belongs to the font and lasts until the next call on it, so nothing between
    // here and the drawing may measure or lay out another text with the same font.
    const Font::ShapedText* shaped = font->layoutFor(utf8, &w, &h, &shift);
    if (DrawingLog* log = activeLog()) {
        DrawOp op = opFor(name, false);
        op.text = length < 0 ? std::wstring(string) : std::wstring(string, size_t(length));
        op.fontFamily = font->familyName();
        op.fontSize = font->GetSize();
        op.fontStyle = font->GetStyle();
        op.fontUnit = font->GetUnit();
        op.align = format ? format->GetAlignment() : 0;
        op.lineAlign = format ? format->GetLineAlignment() : 0;
        op.layout[0] = box.X;
        op.layout[1] = box.Y;
        op.layout[2] = box.Width;
        op.layout[3] = box.Height;
        op.color = brush->argb();
        op.missingGlyphs = shaped->unknownGlyphs();
        log->add(std::move(op));
    }
    // Empty text is logged above but leaves no pixels.
    if (utf8.empty()) return lastStatus_ = Ok;
    // A sixth of the em is left free on either side: at 12 pixels that is 2, so a text 40 wide
    // takes up 44, and in a box at 10 its first glyph starts at 12. MeasureString() adds the same
    // amount, so measured and drawn boxes agree.
    REAL pad = font->pixelSize() / 6;
    RectF placed = layoutBox(w + 2 * pad, h, box, format);
    // Whole-pixel origins keep hinted glyphs crisp and pictures stable.
    const double originX = std::floor(placed.X + pad + 0.5f), originY = std::floor(placed.Y + 0.5f) + shift;
    // The direct way needs a mask for every glyph, an opaque brush and a 32-bit picture with
    // alpha. In other cases Cairo draws the text further down.
    if (shaped->hasMasks() && !shaped->unknownGlyphs() && (brush->argb() >> 24) == 0xFF &&
        cairo_image_surface_get_format(crSurface_) == CAIRO_FORMAT_ARGB32) {
        // Straight into the picture through the glyphs' masks, clipped as Cairo clips: to the
        // clip and to the layout box's pixels.
        int l, t, r, b;
        // Cairo's clip does not act on pixels written directly, so the bounds are worked out as
        // numbers here.
        pixelClip(&l, &t, &r, &b);
        if (clipToBox) {
            // (cairo_rectangle adds the size to the corner in fixed point.)
            l = std::max(l, cairoPixelEdge(cairoFixed(box.X)));
            t = std::max(t, cairoPixelEdge(cairoFixed(box.Y)));
            r = std::min(r, cairoPixelEdge(cairoFixed(box.X) + cairoFixed(box.Width)));
            b = std::min(b, cairoPixelEdge(cairoFixed(box.Y) + cairoFixed(box.Height)));
        }
        Velmor::Platform::PixelWriter writer(crSurface_, l, t, r, b, brush->argb());
        if (writer.ok()) shaped->drawInto(writer, originX, originY);
        return lastStatus_ = Ok;
    }
    // The clip to the layout box must end with this text. Since Cairo clips can only be narrowed,
    // the state is saved here and restored afterwards, which also brings back the matrix.
    cairo_save(cr);
    prepare(cr, true);
    if (clipToBox) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
        cairo_clip(cr);
    }
    setColor(cr, brush->argb());
    shaped->show(cr, originX, originY);
    cairo_restore(cr);
    return lastStatus_ = Ok;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const RectF& layoutRect, const StringFormat* format,
                            const Brush* brush) {
    // A box without width or height is no limit: nothing to clip to.
    bool clip = layoutRect.Width > 0 && layoutRect.Height > 0;
    return drawText("DrawString", string, length, font, layoutRect, clip, format, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const PointF& origin, const Brush* brush) {
    // A box of no size stands for a bare point: the text is placed from it and not clipped.
    return drawText("DrawString", string, length, font, RectF(origin.X, origin.Y, 0, 0), false,
                    nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const PointF& origin, const StringFormat* format,
                            const Brush* brush) {
    return drawText("DrawString", string, length, font, RectF(origin.X, origin.Y, 0, 0), false,
                    format, brush);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, const StringFormat* format,
                               RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
    // Measuring needs the font alone, so it works without a drawing surface and records nothing in
    // the log.
    if (!string || !font || !boundingBox || length < -1) return lastStatus_ = InvalidParameter;
    if (length < 0) {
        length = 0;
        while (string[length]) ++length;
    }
    // Text is laid out as a single line and not cut to the rectangle, so the whole length is
    // reported as fitting, counted in WCHAR units. The rectangle only serves to align the result.
    if (codepointsFitted) *codepointsFitted = length;
    if (linesFilled) *linesFilled = length ? 1 : 0;
    if (length == 0) {
        *boundingBox = RectF(layoutRect.X, layoutRect.Y, 0, 0);
        return lastStatus_ = Ok;
    }
    REAL w = 0, h = 0;
    font->layoutFor(TextEngine::toUtf8(string, length), &w, &h);
    *boundingBox = layoutBox(w + 2 * (font->pixelSize() / 6), h, layoutRect, format);
    return lastStatus_ = Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, RectF* boundingBox) const {
    return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, const StringFormat* format,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format,
                         boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr,
                         boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const SizeF& layoutArea, const StringFormat* format, SizeF* size,
                               INT* codepointsFitted, INT* linesFilled) const {
    if (!size) return lastStatus_ = InvalidParameter;
    RectF box;
    Status s = MeasureString(string, length, font, RectF(0, 0, layoutArea.Width, layoutArea.Height),
                             format, &box, codepointsFitted, linesFilled);
    // The size is written only on success; on failure the caller's value stays as it was.
    if (s == Ok) *size = SizeF(box.Width, box.Height);
    return s;
}

// ---- images ----

Status Graphics::drawImage(const char* name, bool integer, Image* image, REAL dx, REAL dy,
                           REAL dw, REAL dh, REAL sx, REAL sy, REAL sw, REAL sh) {
    // Copies the source rectangle (sx, sy, sw, sh) of the image onto the destination (dx, dy, dw,
    // dh), stretching it to fit.
    if (!image || !image->surface() || !finite({dx, dy, dw, dh, sx, sy, sw, sh}))
        return lastStatus_ = InvalidParameter;
    cairo_t* cr = target();
    if (!cr) return lastStatus_;
    if (DrawingLog* log = activeLog()) {
        DrawOp op = opFor(name, integer);
        op.args = {dx, dy, dw, dh, sx, sy, sw, sh};
        log->add(std::move(op));
    }
    // A source without area would mean dividing by zero below, and an empty destination would give
    // a scale of zero, which Cairo rejects. Such calls are logged and succeed without drawing.
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return lastStatus_ = Ok;
    cairo_save(cr);
    prepare(cr, true);  // images cover pixel areas, like text: no half-pixel move
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    // The clip is set before the scale, while units are still surface pixels. A source 50 wide
    // drawn 100 wide gives a scale of 2. A negative destination size gives a negative scale, so
    // the image is mirrored and lies on the other side of dx or dy.
    cairo_scale(cr, dw / sw, dh / sh);
    // The offset is in source pixels, because the scale is already in force: it brings the point
    // (sx, sy) of the image to the destination's corner.
    cairo_set_source_surface(cr, image->surface(), -sx, -sy);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    bool unscaled = dw == sw && dh == sh && dx == std::floor(dx) && dy == std::floor(dy);
    // At its own size and on whole pixels the image is copied pixel by pixel. Otherwise
    // neighbouring pixels are mixed, which would needlessly blur a plain copy.
    cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // Mixing at the border reads past the image. Repeating the edge pixels there keeps the rim
    // from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    // Besides the clip and the matrix, this takes the image off the context as its source, so its
    // surface is not held on to after the call.
    cairo_restore(cr);
    return lastStatus_ = Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    // Checked here and not left to drawImage(), because the image's size is read before that call.
    if (!image) return lastStatus_ = InvalidParameter;
    REAL w = REAL(image->GetWidth()), h = REAL(image->GetHeight());
    return drawImage("DrawImage", true, image, REAL(x), REAL(y), w, h, 0, 0, w, h);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    if (!image) return lastStatus_ = InvalidParameter;
    REAL w = REAL(image->GetWidth()), h = REAL(image->GetHeight());
    return drawImage("DrawImage", false, image, x, y, w, h, 0, 0, w, h);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image) return lastStatus_ = InvalidParameter;
    return drawImage("DrawImage", true, image, REAL(x), REAL(y), REAL(width), REAL(height), 0, 0,
                     REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    if (!image) return lastStatus_ = InvalidParameter;
    return drawImage("DrawImage", false, image, x, y, width, height, 0, 0,
                     REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, const Rect& d) {
    return DrawImage(image, d.X, d.Y, d.Width, d.Height);
}

Status Graphics::DrawImage(Image* image, const RectF& d) {
    return DrawImage(image, d.X, d.Y, d.Width, d.Height);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcwidth,
                           INT srcheight, Unit srcUnit, const ImageAttributes*, void*, void*) {
    // The source rectangle is used as pixels without conversion, so other units are refused. The
    // attributes and the two pointers after them have no effect on the drawing.
    if (srcUnit != UnitPixel) return lastStatus_ = NotImplemented;
    return drawImage("DrawImage", true, image, REAL(d.X), REAL(d.Y), REAL(d.Width),
                     REAL(d.Height), REAL(srcx), REAL(srcy), REAL(srcwidth), REAL(srcheight));
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL srcx, REAL srcy, REAL srcwidth,
                           REAL srcheight, Unit srcUnit, const ImageAttributes*, void*, void*) {
    if (srcUnit != UnitPixel) return lastStatus_ = NotImplemented;
    return drawImage("DrawImage", false, image, d.X, d.Y, d.Width, d.Height, srcx, srcy,
                     srcwidth, srcheight);
}

}  // namespace Gdiplus
