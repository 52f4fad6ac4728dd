/*
 * Keeps one Pango font map and context for the process and hands out the font descriptions and
 * layouts that text is measured and drawn with. context() builds the pair on first use, after
 * registering the extra font folders, and newLayout() goes through it, so no set-up call is
 * needed. shutdown() drops the pair and clears the pointers, which makes the next use build it
 * again. The conversions between wide text and UTF-8 touch none of this state.
 */
#include "platform/gdiplus/TextEngine.h"

#include "platform/gdiplus/GlyphMasks.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <mutex>

#include "platform/win32/Utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_LSAN_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature; the test is nested because a compiler without
// that macro could not parse the call.
#define VELMOR_LSAN_HOOK 1
#endif
#endif

#ifdef VELMOR_LSAN_HOOK
// fontconfig 2.14 leaks a block while parsing its configuration files. Every program that
// draws text goes through here, so the suppression lives here and keeps their sanitizer runs
// clean. (LeakSanitizer calls this hook; define it nowhere else.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace Velmor {
namespace Platform {

namespace {

// Where Debian's fonts-wine puts the Tahoma-metric faces (not a fontconfig folder).
const char* const kExtraFontDirs[] = {"/usr/share/wine/fonts"};

PangoFontMap* g_fontMap = nullptr;
PangoContext* g_context = nullptr;
// Outlives shutdown(): the folders stay in fontconfig's configuration, so a rebuilt context does
// not add them again.
std::once_flag g_fontDirsOnce;

void addFontDirs() {
    FcInit();
    for (const char* dir : kExtraFontDirs) {
        struct stat st;
        if (stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
            FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(dir));
    }
}


}  // namespace

PangoContext* TextEngine::context() {
    if (g_context) return g_context;
    // The folders go in before the font map exists, so its first font lookup already sees their
    // faces.
    std::call_once(g_fontDirsOnce, addFontDirs);
    g_fontMap = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(g_fontMap), kDpi);
    g_context = pango_font_map_create_context(g_fontMap);
    pango_cairo_context_set_resolution(g_context, kDpi);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(g_context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(g_context, TRUE);
    pango_context_set_base_dir(g_context, PANGO_DIRECTION_LTR);
    return g_context;
}

PangoFontDescription* TextEngine::describe(const std::string& family, double pixelSize, bool bold,
                                           bool italic) {
    PangoFontDescription* desc = pango_font_description_new();
    // "Tahoma" becomes "Tahoma,WenQuanYi Micro Hei"; an empty family leaves the CJK family alone.
    std::string families = family.empty() ? std::string(kCjkFamily) : family + "," + kCjkFamily;
    pango_font_description_set_family(desc, families.c_str());
    // Written as a negation so that NaN, as well as zero and negative sizes, becomes 1.
    if (!(pixelSize > 0)) pixelSize = 1;
    if (pixelSize > 4096) pixelSize = 4096;
    // An absolute size is in device units, so the DPI set in context() does not scale it: 12
    // pixels are stored as 12 * 1024 = 12288.
    pango_font_description_set_absolute_size(desc, pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

PangoLayout* TextEngine::newLayout(const PangoFontDescription* font) {
    PangoLayout* layout = pango_layout_new(context());
    // The layout keeps its own copy of the description, so the caller still frees font.
    pango_layout_set_font_description(layout, font);
    // One line whatever the text holds: line breaks do not start new lines.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_width(layout, -1);
    return layout;
}

void TextEngine::shutdown() {
    GlyphMasks::release();
    if (g_context) g_object_unref(g_context);
    if (g_fontMap) g_object_unref(g_fontMap);
    g_context = nullptr;
    g_fontMap = nullptr;
}

std::string TextEngine::toUtf8(const wchar_t* text, int len) {
    std::string out;
    if (!text) return out;
    if (len < 0) {
        len = 0;
        while (text[len]) ++len;
    }
    out.reserve(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i) Velmor::Platform::appendUtf8(out, static_cast<uint32_t>(text[i]));
    return out;
}

std::wstring TextEngine::fromUtf8(const std::string& text) { return decodeUtf8(text); }

}  // namespace Platform
}  // namespace Velmor
