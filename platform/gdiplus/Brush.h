/*
 * Wraps one ARGB value as a GDI+ brush: the base class holds the colour and reports the solid
 * type, while SolidBrush converts to and from Color.
 */
#pragma once
// Brushes. Only solid colour brushes exist.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    BrushType GetType() const { return BrushTypeSolidColor; }
    Status GetLastStatus() const { return Ok; }
    // The colour the brush paints with.
    ARGB argb() const { return color_; }

protected:
    // Protected, so a brush can only be made through a derived class.
    explicit Brush(ARGB color) : color_(color) {}
    ARGB color_;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(color.GetValue()) {}
    Status SetColor(const Color& color) {
        color_ = color.GetValue();
        return Ok;
    }
    Status GetColor(Color* color) const {
        // Without a target nothing is written.
        if (!color) return InvalidParameter;
        color->SetValue(color_);
        return Ok;
    }
};

}  // namespace Gdiplus
