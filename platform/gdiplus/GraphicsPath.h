#pragma once
// A path of figures. Lines added one after another join into one open figure (a gap between
// the end of one and the start of the next is bridged by a line, as the original does) until
// CloseFigure or StartFigure; rectangles and ellipses are closed figures of their own.

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}

    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const Point& a, const Point& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLines(const Point* points, INT count);
    Status AddLines(const PointF* points, INT count);
    Status AddRectangle(const Rect& rect);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(INT x, INT y, INT width, INT height);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const Rect& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddPolygon(const Point* points, INT count);
    Status AddPolygon(const PointF* points, INT count);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    Status SetFillMode(FillMode mode);
    FillMode GetFillMode() const { return fillMode_; }
    INT GetPointCount() const;
    Status GetLastStatus() const { return lastStatus_; }

    struct Figure {
        enum Kind { Lines, Ellipse } kind = Lines;
        std::vector<PointF> points;  // Lines: the vertices; Ellipse: top-left and size
        bool closed = false;
    };
    const std::vector<Figure>& figures() const { return figures_; }

private:
    Figure& openLines();
    void appendPoint(Figure& f, const PointF& p);

    std::vector<Figure> figures_;
    bool startNew_ = true;
    FillMode fillMode_;
    Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
