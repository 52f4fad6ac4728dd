#pragma once
// Drawing of controls: colours, borders, images by the image attribute syntax, and single
// lines of text (with the list markup {f n} and {c rrggbb}). Everything draws with Cairo and
// Pango into the surface behind a device context, through one cached Cairo context per
// paint, so a repaint of many controls makes no context per call. A plain opaque line is
// drawn from the shaped glyphs its font keeps, straight into the picture, with the pixels
// Pango and Cairo would draw: a cell's new price on every push is neither laid out whole
// nor drawn through Cairo's text machinery.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;

namespace Gdiplus {
class Font;
}

#ifndef DT_CALCRECT
#define DT_CALCRECT 0x00000400
#endif

// A font of a window's table (`<Font>` in the layout). Sizes are in pixels.
struct TFontInfo {
    TFontInfo(LPCTSTR name, int size, bool bold, bool underline, bool italic);
    ~TFontInfo();
    TFontInfo(const TFontInfo&) = delete;
    TFontInfo& operator=(const TFontInfo&) = delete;

    CDuiString sFontName;
    int iSize;
    bool bBold;
    bool bUnderline;
    bool bItalic;
    // Derived: the Pango description (family, then the CJK family), line metrics in pixels.
    PangoFontDescription* desc = nullptr;
    PangoAttrList* attrs = nullptr;
    int ascent = 0;
    int lineHeight = 0;
    uint64_t serial = 0;  // unique per font object, keys the layout cache
    // The same face as the drawing layer's font, whose shaped lines and glyph masks draw the
    // plain lines (made on first use).
    std::unique_ptr<Gdiplus::Font> glyphs;
};

// A decoded picture (premultiplied ARGB32).
struct TImageInfo {
    cairo_surface_t* surface = nullptr;
    LONG nX = 0;
    LONG nY = 0;
};

// A parsed image attribute: either a bare file name, or file='…' with optional
// source='l,t,r,b' (part of the picture), dest='l,t,r,b' (relative to the control) and
// corner='l,t,r,b' (nine-slice borders).
struct TImageSpec {
    CDuiString file;
    RECT source{0, 0, 0, 0};
    RECT dest{0, 0, 0, 0};
    RECT corner{0, 0, 0, 0};
    bool hasSource = false;
    bool hasDest = false;
    bool hasCorner = false;
};

class CRenderEngine {
public:
    // The raw bytes of a file of the skin (archive or folder) or, for an absolute path, of
    // the disk. False when it cannot be read.
    static bool LoadFile(LPCTSTR pStrFile, std::vector<BYTE>& data);
    // Decodes a file of the skin by content (PNG, JPEG, GIF's first frame); null on failure.
    // Free with FreeImage.
    static TImageInfo* LoadImage(STRINGorID bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
    static void FreeImage(TImageInfo* bitmap);

    // Parses the image attribute syntax. An empty text is valid and means no image.
    static bool ParseImageString(LPCTSTR pStrImage, TImageSpec* spec, std::string* why);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    // An outline of nSize pixels inside rc.
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    // Draws the image described by pStrImage into rcItem (clipped to rcPaint); pStrModify
    // may override parts of it (for example dest='…'). False when the picture cannot be
    // loaded or the text does not parse.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
    // Part rcBmpPart of the picture stretched over rc (nine-slice with rcCorners).
    static void DrawImage(HDC hDC, const TImageInfo* image, const RECT& rc, const RECT& rcPaint,
                          const RECT& rcBmpPart, const RECT& rcCorners);
    // One line of text in rc with the DT_* alignment, end ellipsis and clipping. With
    // DT_CALCRECT nothing is drawn and rc becomes the text's extent.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    // The same with the list markup: {f n}…{/f} picks font n of the window's table,
    // {c rrggbb}…{/c} a colour. Every other brace is literal text.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle);
    static SIZE GetTextSize(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont);
    // Character index nearest to x pixels from the start of the text (caret placement), and
    // the x offset of a character index.
    static int HitTestText(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, int x);
    static int TextOffset(CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, int index);

    // The Cairo context that draws into hDC during this paint (null for a bad context).
    static cairo_t* Context(HDC hDC);
    // Ends the paint's use of hDC: drops the cached context.
    static void ReleaseContext(HDC hDC);
    // Drops every cached text layout (fonts changed, or shutdown in tests).
    static void ClearTextCache();
    // How many lines (or runs of a marked-up line) were drawn from glyph masks rather than
    // by Cairo, for tests and benchmarks.
    static uint64_t LinesDrawnFromGlyphs();
};

// Clips drawing on a context to a rectangle for its lifetime (nests).
class CRenderClip {
public:
    CRenderClip() = default;
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;
    static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);

private:
    cairo_t* m_cr = nullptr;
};
