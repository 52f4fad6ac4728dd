#pragma once
// The text side of the drawing layer: one Pango font map and context for the process, at a
// fixed 96 DPI and with fixed font options (grayscale anti-aliasing, hint metrics on, slight
// hinting), so that measures and pictures are the same on every run.
//
// Every family asked for is followed by the CJK family, so Chinese text drawn in "Tahoma" (or
// in any family a layout names) finds its glyphs. The Tahoma-metric faces ship outside the
// folders fontconfig scans; the engine adds that folder to the process's font configuration.
//
// Threads: UI thread only (Pango contexts are not shared between threads).

#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace Velmor {
namespace Platform {

class TextEngine {
public:
    static constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
    static constexpr double kDpi = 96.0;

    // The shared context, made on first use.
    static PangoContext* context();
    // A new description (caller frees with pango_font_description_free) of family followed by
    // the CJK family, at an absolute size in pixels.
    static PangoFontDescription* describe(const std::string& family, double pixelSize, bool bold,
                                          bool italic);
    // A single-line layout on the shared context (caller unrefs).
    static PangoLayout* newLayout(const PangoFontDescription* font);
    // Releases the context and font map (GdiplusShutdown); the next use makes them again.
    static void shutdown();

    // Wide text as the program holds it (UTF-32 wchar_t) to UTF-8; len < 0 means up to the
    // terminating NUL. Values that are not Unicode scalar values become U+FFFD.
    static std::string toUtf8(const wchar_t* text, int len);
    static std::wstring fromUtf8(const std::string& text);
};

}  // namespace Platform
}  // namespace Velmor
