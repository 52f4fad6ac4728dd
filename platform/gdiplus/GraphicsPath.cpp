/*
 * Builds a path as a list of figures that drawing code can read back in the order they were added.
 * Line calls extend the last figure while it is still open; rectangles, ellipses and polygons each
 * append a finished, closed one. The flag startNew_ carries the state between calls: once it is
 * set, the next line begins a fresh figure. Adding calls with bad arguments return before touching
 * the figures.
 */
#include "platform/gdiplus/GraphicsPath.h"

namespace Gdiplus {

// Gives the figure that new line points go to, adding one when the last cannot take them. The
// reference points into figures_, so it must not be kept across a call that adds another figure.
GraphicsPath::Figure& GraphicsPath::openLines() {
    if (startNew_ || figures_.empty() || figures_.back().closed ||
        figures_.back().kind != Figure::Lines) {
        figures_.emplace_back();
        startNew_ = false;
    }
    return figures_.back();
}

void GraphicsPath::appendPoint(Figure& f, const PointF& p) {
    // A line that starts where the previous one ended continues it without a repeated vertex.
    if (!f.points.empty() && f.points.back().Equals(p)) return;
    f.points.push_back(p);
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
    return AddLine(REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

// Only the start point is checked against the previous end. AddLine(0,0,10,0) then
// AddLine(10,0,10,5) leaves three vertices; starting the second at (12,0) leaves four. The end
// point is stored even if it equals the start, so a zero-length line keeps its point.
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    Figure& f = openLines();
    appendPoint(f, PointF(x1, y1));
    f.points.push_back(PointF(x2, y2));
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
    if (!points || count < 1) return lastStatus_ = InvalidParameter;
    Figure& f = openLines();
    for (INT i = 0; i < count; ++i) {
        PointF p(points[i]);
        if (i == 0) appendPoint(f, p); else f.points.push_back(p);
    }
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddLines(const PointF* points, INT count) {
    if (!points || count < 1) return lastStatus_ = InvalidParameter;
    Figure& f = openLines();
    for (INT i = 0; i < count; ++i) {
        if (i == 0) appendPoint(f, points[i]); else f.points.push_back(points[i]);
    }
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddRectangle(const Rect& r) { return AddRectangle(RectF(r)); }

Status GraphicsPath::AddRectangle(const RectF& r) {
    Figure f;
    // Corners run from the top-left through the top-right; (2,3) sized 10 x 4 gives (2,3), (12,3),
    // (12,7), (2,7). The start is not repeated, since closed stands for the last edge.
    f.points = {PointF(r.X, r.Y), PointF(r.X + r.Width, r.Y), PointF(r.X + r.Width, r.Y + r.Height),
                PointF(r.X, r.Y + r.Height)};
    f.closed = true;
    figures_.push_back(std::move(f));
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddEllipse(INT x, INT y, INT w, INT h) {
    return AddEllipse(REAL(x), REAL(y), REAL(w), REAL(h));
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
    Figure f;
    f.kind = Figure::Ellipse;
    // The second entry is a size, not a position, so code that reads points must check kind first.
    f.points = {PointF(x, y), PointF(w, h)};
    f.closed = true;
    figures_.push_back(std::move(f));
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
    if (!points || count < 3) return lastStatus_ = InvalidParameter;
    Figure f;
    for (INT i = 0; i < count; ++i) f.points.push_back(PointF(points[i]));
    f.closed = true;
    figures_.push_back(std::move(f));
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
    if (!points || count < 3) return lastStatus_ = InvalidParameter;
    Figure f;
    f.points.assign(points, points + count);
    f.closed = true;
    figures_.push_back(std::move(f));
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::StartFigure() {
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::CloseFigure() {
    // After StartFigure there is no current figure, so an earlier open line stays open instead of
    // being closed by mistake.
    if (!figures_.empty() && !startNew_) figures_.back().closed = true;
    startNew_ = true;
    return lastStatus_ = Ok;
}

Status GraphicsPath::Reset() {
    // Keeps the vectors' storage: pooled paths are reset and refilled on every paint.
    figures_.clear();
    startNew_ = true;
    // The mode given to the constructor is not restored; a caller that needs winding must set it
    // again after Reset.
    fillMode_ = FillModeAlternate;
    return lastStatus_ = Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    if (mode != FillModeAlternate && mode != FillModeWinding) return lastStatus_ = InvalidParameter;
    fillMode_ = mode;
    return lastStatus_ = Ok;
}

INT GraphicsPath::GetPointCount() const {
    INT n = 0;
    // An ellipse is four Bézier arcs: 13 points, as the original counts them.
    for (const Figure& f : figures_) n += f.kind == Figure::Ellipse ? 13 : INT(f.points.size());
    return n;
}

}  // namespace Gdiplus
