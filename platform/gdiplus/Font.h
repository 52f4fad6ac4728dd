#pragma once
// A font: family, size and unit, style. Sizes in points are at 96 DPI (8 pt is 10.67 px).
// The font keeps the single-line layouts of the texts it drew lately, which measuring and
// drawing reuse, so drawing a text again allocates and shapes nothing.
//
// Numbers change on every move of a chart's cursor, and laying each new one out whole (items,
// fonts, lines) costs more than drawing it. A text that ends in digits and signs is therefore
// shaped in two parts: what comes before (a label, the same on every move) is laid out and
// kept, and the number after it is shaped alone in the label's face and script. The parts
// meet after a character that no table of the face relates to its neighbours (a space), so
// the glyphs land where a layout of the whole text puts them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoGlyphString PangoGlyphString;
typedef struct _PangoLayout PangoLayout;

namespace Velmor {
namespace Platform {
struct GlyphMask;
class PixelWriter;
}  // namespace Platform
}  // namespace Velmor

namespace Gdiplus {

class Graphics;
class NumberShaper;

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

    // A text laid out as one line, kept as the glyphs to draw: those of a layout of the whole
    // text, or of a leading part of it followed by those of a number shaped alone. Drawing
    // puts them straight on the context (a text with glyphs that no face has is drawn by
    // Pango, which marks them).
    class ShapedText {
    public:
        ShapedText() = default;
        ShapedText(ShapedText&& other) noexcept;
        ShapedText& operator=(ShapedText&& other) noexcept;
        ShapedText(const ShapedText&) = delete;
        ShapedText& operator=(const ShapedText&) = delete;
        ~ShapedText();

        // Logical width in pixels.
        REAL width() const { return width_; }
        // How far down to move the line so that its baseline sits where the font's own does
        // (a fallback face with a taller ascent, such as the CJK one, must not push a line
        // down or make it taller).
        REAL shift() const { return shift_; }
        // How far below the line's top its baseline lies, in pixels.
        double baseline() const { return baseline_; }
        // Glyphs that no font of the fallback chain has.
        int unknownGlyphs() const { return unknown_; }
        // Whether the text's number was shaped apart from the rest.
        bool hasGlyphRun() const { return number_; }
        // Draws the line with its top-left corner at (x, y), in the context's source.
        void show(cairo_t* cr, double x, double y) const;
        // Whether every glyph has a mask (drawInto can draw the text).
        bool hasMasks() const { return masked_; }
        // Draws the line with its top-left corner at (x, y) through the glyphs' masks, as
        // show() draws it in the writer's colour and clip.
        void drawInto(Velmor::Platform::PixelWriter& writer, double x, double y) const;

    private:
        friend class Font;
        // Glyphs of one face, placed from the line's top-left corner.
        struct Glyph {
            unsigned long index;
            double x, y;
            const Velmor::Platform::GlyphMask* mask;
        };
        struct Run {
            cairo_scaled_font_t* font = nullptr;
            std::vector<Glyph> glyphs;
            // A number shaped apart that a layout of the whole text would have in the run
            // before it: Cairo would draw both in one go.
            bool continues = false;
        };
        void clear();
        // The glyphs of a laid-out line, its top at dy below the line's.
        void addLayout(PangoLayout* layout, double dx, double dy);
        void addGlyphs(PangoFont* font, const PangoGlyphString* glyphs, double dx, double baseline);

        std::vector<Run> runs_;
        PangoLayout* layout_ = nullptr;  // the whole text laid out (not for a number apart)
        bool byPango_ = false;           // glyphs no face has: Pango draws its boxes for them
        bool number_ = false;
        bool label_ = false;             // a label numbers follow (kept longer)
        bool masked_ = true;
        int unknown_ = 0;
        REAL width_ = 0;
        REAL shift_ = 0;
        double baseline_ = 0;
    };

    // Lays text out as one line; answers the shaped text (owned by the font), its logical
    // width, the font's line height in pixels and how far down to move it (ShapedText::shift).
    // The text stays valid until the next call on this font. The font keeps the texts it was
    // asked for lately (up to kLayoutCacheSize), so texts drawn again and again (the labels
    // of a chart, a price ladder) are shaped once.
    const ShapedText* layoutFor(const std::string& utf8, REAL* width, REAL* height,
                                REAL* baselineShift = nullptr) const;
    // Glyphs of text that no font of the fallback chain has.
    int missingGlyphs(const WCHAR* text, INT length) const;

    static constexpr size_t kLayoutCacheSize = 512;

private:
    void measureLine() const;
    void dropLayouts() const;
    // Room for new texts: all but the labels go.
    void dropTexts() const;
    void init(REAL emSize, INT style, Unit unit);
    ShapedText shapeText(const std::string& utf8) const;
    ShapedText layOut(const std::string& utf8) const;
    // The layout of a label that numbers follow, kept among the texts (valid until the next
    // call on this font).
    PangoLayout* labelFor(const std::string& label) const;
    // What the font's own face makes of an ASCII character: whether it has it, and whether
    // none of its tables relates it to its neighbours.
    enum : uint8_t { kKnown = 1, kOwn = 2, kInert = 4 };
    uint8_t characterInfo(unsigned char c) const;
    // The own face (that of the font's digits) and the glyphs of it that its tables relate
    // to their neighbours.
    void findOwnFace() const;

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
    // A layout of "0", whose item gives the face and script of a text of digits and signs
    // alone, and the shaper of numbers in that face. Numbers are laid out whole when the
    // face has tables that cannot be read so.
    mutable PangoLayout* digitProbe_ = nullptr;
    mutable PangoFont* ownFace_ = nullptr;
    mutable bool ownFaceKnown_ = false;
    mutable bool numbersWhole_ = true;
    mutable std::unique_ptr<NumberShaper> numbers_;
    mutable std::array<uint8_t, 128> characters_{};
};

}  // namespace Gdiplus
