#pragma once
// A pen: colour, width (world units, which are pixels here) and dash. Dash lengths are in pen
// widths and dashes have flat ends.

#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return style_; }
    // Alternating on and off lengths, in pen widths. An empty or non-positive entry is refused.
    Status SetDashPattern(const REAL* dashArray, INT count);
    INT GetDashPatternCount() const { return static_cast<INT>(pattern().size()); }
    Status GetLastStatus() const { return lastStatus_; }

    // The pattern in force: the custom one, the style's, or empty for solid.
    const std::vector<REAL>& pattern() const;

private:
    ARGB color_;
    REAL width_;
    DashStyle style_ = DashStyleSolid;
    std::vector<REAL> custom_;
    Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
