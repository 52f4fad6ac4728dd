/*
 * Holds a pen's colour, width and dash. A setter given a bad value records InvalidParameter and
 * leaves the drawing state as it was, while pattern() turns the current style into on and off
 * lengths.
 */
#include "platform/gdiplus/Pen.h"

#include <cmath>

namespace Gdiplus {

namespace {
const std::vector<REAL> kSolid;
// In pen widths: at width 2 this is 6 pixels on, 2 off.
const std::vector<REAL> kDash = {3, 1};
const std::vector<REAL> kDot = {1, 1};
const std::vector<REAL> kDashDot = {3, 1, 1, 1};
const std::vector<REAL> kDashDotDot = {3, 1, 1, 1, 1, 1};
}  // namespace

Pen::Pen(const Color& color, REAL width) : color_(color.GetValue()), width_(width) {
    // Written as a negated >= so that NaN fails too. A refused width becomes 1, leaving the pen
    // usable.
    if (!(width_ >= 0) || !std::isfinite(width_)) {
        width_ = 1.0f;
        lastStatus_ = InvalidParameter;
    }
}

Status Pen::SetColor(const Color& color) {
    color_ = color.GetValue();
    return lastStatus_ = Ok;
}

Status Pen::GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    color->SetValue(color_);
    return Ok;
}

Status Pen::SetWidth(REAL width) {
    if (!(width >= 0) || !std::isfinite(width)) return lastStatus_ = InvalidParameter;
    width_ = width;
    return lastStatus_ = Ok;
}

Status Pen::SetDashStyle(DashStyle style) {
    if (style < DashStyleSolid || style > DashStyleCustom) return lastStatus_ = InvalidParameter;
    style_ = style;
    return lastStatus_ = Ok;
}

Status Pen::SetDashPattern(const REAL* dashArray, INT count) {
    if (!dashArray || count <= 0) return lastStatus_ = InvalidParameter;
    // Checked as a copy before custom_ or style_ change, so a refused pattern keeps the old dash.
    std::vector<REAL> pattern(dashArray, dashArray + count);
    for (REAL v : pattern)
        if (!(v > 0) || !std::isfinite(v)) return lastStatus_ = InvalidParameter;
    custom_ = std::move(pattern);
    style_ = DashStyleCustom;
    return lastStatus_ = Ok;
}

// DashStyleCustom chosen before any pattern was set gives an empty list, as for solid.
const std::vector<REAL>& Pen::pattern() const {
    switch (style_) {
        case DashStyleDash: return kDash;
        case DashStyleDot: return kDot;
        case DashStyleDashDot: return kDashDot;
        case DashStyleDashDotDot: return kDashDotDot;
        case DashStyleCustom: return custom_;
        default: return kSolid;
    }
}

}  // namespace Gdiplus
