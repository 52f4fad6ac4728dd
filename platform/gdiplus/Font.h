#pragma once
// A font: family, size and unit, style. Sizes in points are at 96 DPI (8 pt is 10.67 px).
// The font keeps the single-line layouts of the texts it drew lately, which measuring and
// drawing reuse, so drawing a text again allocates and shapes nothing.

#include <string>
#include <unordered_map>

#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace Gdiplus {

class Graphics;

class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular,
         Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular,
         Unit unit = UnitPoint);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Line spacing in pixels.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;
    REAL GetSize() const { return size_; }
    INT GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    Status GetFamily(FontFamily* family) const;
    BOOL IsAvailable() const { return TRUE; }
    Status GetLastStatus() const { return lastStatus_; }

    const std::wstring& familyName() const { return family_; }
    // The em size in pixels.
    REAL pixelSize() const { return pixelSize_; }

    // Lays text out as one line; answers the layout (owned by the font), its logical width
    // and the font's line height in pixels, and how far down to move the layout so that its
    // baseline sits where this font's own baseline does (a fallback face with a taller ascent,
    // such as the CJK one, must not push a line down or make it taller).
    // The layout stays valid until the next call on this font. The font keeps the layouts of
    // the texts it was asked for lately (up to kLayoutCacheSize), so texts drawn again and
    // again (the digits of a chart's labels, a price ladder) are shaped once.
    PangoLayout* layoutFor(const std::string& utf8, REAL* width, REAL* height,
                           REAL* baselineShift = nullptr) const;
    // Glyphs of text that no font of the fallback chain has.
    int missingGlyphs(const WCHAR* text, INT length) const;

    static constexpr size_t kLayoutCacheSize = 512;

private:
    struct ShapedText {
        PangoLayout* layout = nullptr;
        REAL width = 0;
        REAL shift = 0;
    };
    void measureLine() const;
    void dropLayouts() const;
    void init(REAL emSize, INT style, Unit unit);

    std::wstring family_;
    REAL size_ = 0;
    INT style_ = 0;
    Unit unit_ = UnitPoint;
    REAL pixelSize_ = 0;
    Status lastStatus_ = Ok;
    PangoFontDescription* desc_ = nullptr;
    mutable std::unordered_map<std::string, ShapedText> layouts_;
    mutable REAL lineHeight_ = -1;
    mutable REAL baseline_ = 0;
};

}  // namespace Gdiplus
