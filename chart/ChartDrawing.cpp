/*
 * Supplies plotters with shared drawing objects and with text for numbers and times. Brushes,
 * pens, paths and buffers sit in pools that are read by index and grow on demand, and the fonts
 * are made on first use. freeChartDrawingPools() empties the pools and drops both fonts; it has to
 * run before GDI+ shuts down, because GDI+ objects must not outlive it. The formatting functions
 * write into the caller's buffer, cut text that does not fit and return its length without the
 * terminator. The pools have no lock, so their users must share one thread.
 */
#include "chart/ChartDrawing.h"

#include <charconv>
#include <deque>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

#include "chart/ChartImages.h"
#include "core/ExchangeClock.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/win32.h"

namespace Velmor {
namespace Chart {

namespace {

// The GDI+ objects are held by pointer, so a reference to one stays good when its vector grows.
struct DrawingPools {
    std::vector<std::unique_ptr<Gdiplus::SolidBrush>> brushes;
    std::vector<std::unique_ptr<Gdiplus::Pen>> pens;
    std::vector<std::unique_ptr<Gdiplus::GraphicsPath>> paths;
    // Deques: an entry keeps its place when the pool grows, so a plotter may hold several.
    std::deque<PointBuffer> points;
    std::deque<RectBuffer> rects;
};

// Built on the first call and empty at that point, so no GDI+ object is made during program start.
DrawingPools& pools() {
    static DrawingPools p;
    return p;
}

// Hands out the owning pointer itself, so the pools can be freed or counted without making a font.
std::unique_ptr<Gdiplus::Font>& chartFontSlot() {
    static std::unique_ptr<Gdiplus::Font> font;
    return font;
}

std::unique_ptr<Gdiplus::Font>& chartBoldFontSlot() {
    static std::unique_ptr<Gdiplus::Font> font;
    return font;
}

Gdiplus::Font* makeChartFontOnce(std::unique_ptr<Gdiplus::Font>& slot, int style, const char* what) {
    if (!slot) {
        slot = std::make_unique<Gdiplus::Font>(L"Tahoma", 8.0f, style, Gdiplus::UnitPoint);
        // A failed font is dropped, so callers get null and the next call tries again. The problem
        // is still reported only once.
        if (slot->GetLastStatus() != Gdiplus::Ok) {
            reportChartProblemOnce(std::string("the chart font (") + what + ") could not be made: no chart text is drawn");
            slot.reset();
        }
    }
    return slot.get();
}

// Only ever grows; a request for n entries or fewer than there are does nothing.
template <typename Pool, typename Make>
void growPool(Pool& pool, int n, Make make) {
    while (static_cast<int>(pool.size()) < n) pool.push_back(make());
}

}  // namespace

Gdiplus::Font* getChartFont() { return makeChartFontOnce(chartFontSlot(), Gdiplus::FontStyleRegular, "Tahoma 8 pt"); }

Gdiplus::Font* getChartBoldFont() {
    return makeChartFontOnce(chartBoldFontSlot(), Gdiplus::FontStyleBold, "Tahoma 8 pt bold");
}

// The outline covers w + 1 by h + 1 pixels. For x 10, y 20, w 5, h 3 the level sides lie at y 20
// and 23 and the upright ones fill y 21 and 22. The corners belong to the level sides alone, so
// with w and h of at least 1 no pixel is painted twice, which would show with a translucent
// colour.
void appendOutline(std::vector<Gdiplus::Rect>& out, int x, int y, int w, int h) {
    out.emplace_back(x, y, w + 1, 1);
    out.emplace_back(x, y + h, w + 1, 1);
    out.emplace_back(x, y + 1, 1, h > 1 ? h - 1 : 0);
    out.emplace_back(x + w, y + 1, 1, h > 1 ? h - 1 : 0);
}

// New brushes are fully transparent, so a colour must be set before use or nothing shows.
void ensureBrushPool(int n) {
    growPool(pools().brushes, n, [] { return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0)); });
}
void ensurePenPool(int n) {
    growPool(pools().pens, n, [] { return std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f); });
}
// Winding fill keeps overlapping figures that run the same way solid, where the alternate mode
// would leave holes.
void ensurePathPool(int n) {
    growPool(pools().paths, n, [] { return std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding); });
}
void ensurePointBufferPool(int n) {
    growPool(pools().points, n, [] { return PointBuffer(); });
}
void ensureScratchBufferPool(int n) {
    growPool(pools().rects, n, [] { return RectBuffer(); });
}

// The same index always gives the same brush until the pools are freed, so a colour set by one
// user stays for the next. The index must not be negative.
Gdiplus::SolidBrush& pooledBrush(int i) {
    ensureBrushPool(i + 1);
    return *pools().brushes[static_cast<size_t>(i)];
}
Gdiplus::Pen& pooledPen(int i) {
    ensurePenPool(i + 1);
    return *pools().pens[static_cast<size_t>(i)];
}
// A path comes back with whatever figures its last user left in it.
Gdiplus::GraphicsPath& pooledPath(int i) {
    ensurePathPool(i + 1);
    return *pools().paths[static_cast<size_t>(i)];
}
PointBuffer& pooledPoints(int i) {
    ensurePointBufferPool(i + 1);
    return pools().points[static_cast<size_t>(i)];
}
RectBuffer& pooledRects(int i) {
    ensureScratchBufferPool(i + 1);
    return pools().rects[static_cast<size_t>(i)];
}

// Swapping with an empty container also gives back the capacity, which clear() need not do.
// References taken earlier are dead afterwards; later calls fill the pools again.
void freeChartDrawingPools() {
    DrawingPools& p = pools();
    std::vector<std::unique_ptr<Gdiplus::SolidBrush>>().swap(p.brushes);
    std::vector<std::unique_ptr<Gdiplus::Pen>>().swap(p.pens);
    std::vector<std::unique_ptr<Gdiplus::GraphicsPath>>().swap(p.paths);
    std::deque<PointBuffer>().swap(p.points);
    std::deque<RectBuffer>().swap(p.rects);
    chartFontSlot().reset();
    chartBoldFontSlot().reset();
}

// Counts pooled entries plus the fonts that exist; it is 0 right after freeChartDrawingPools().
int chartDrawingPoolSize() {
    const DrawingPools& p = pools();
    return static_cast<int>(p.brushes.size() + p.pens.size() + p.paths.size() + p.points.size() + p.rects.size()) +
           (chartFontSlot() ? 1 : 0) + (chartBoldFontSlot() ? 1 : 0);
}

int formatFixed(double value, int decimals, wchar_t* out, int capacity) {
    // With room for one character only the terminator is written, and with none the buffer is not
    // touched.
    if (capacity < 2) {
        if (capacity == 1) out[0] = 0;
        return 0;
    }
    char buf[64];
    int n = 0;
    if (!std::isfinite(value)) {
        // Infinity and NaN become a single dash.
        buf[n++] = '-';
    } else {
        if (decimals < 0) decimals = 0;
        // With both limits the longest text is a sign, 18 digits, a point and 12 decimals: 32
        // characters, well inside buf.
        if (decimals > 12) decimals = 12;
        // Beyond this a fixed text would be longer than any axis; prices never get there.
        if (std::fabs(value) >= 1e17) value = std::copysign(1e17, value);
        // to_chars ignores the locale, so the separator is a point, which formatTrimmed() looks
        // for.
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        n = r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : 0;
        // "-0.00" reads as a loss where there is none.
        if (n > 1 && buf[0] == '-') {
            bool zero = true;
            for (int i = 1; i < n; ++i)
                if (buf[i] != '0' && buf[i] != '.') zero = false;
            if (zero) {
                // Shifts the digits over the sign: -0.004 with 2 decimals is first "-0.00" and
                // then "0.00".
                for (int i = 1; i < n; ++i) buf[i - 1] = buf[i];
                --n;
            }
        }
    }
    if (n > capacity - 1) n = capacity - 1;
    for (int i = 0; i < n; ++i) out[i] = static_cast<wchar_t>(buf[i]);
    out[n] = 0;
    return n;
}

int formatTrimmed(double value, int decimals, wchar_t* out, int capacity) {
    int n = formatFixed(value, decimals, out, capacity);
    bool point = false;
    for (int i = 0; i < n; ++i)
        if (out[i] == L'.') point = true;
    // Without a point the zeros carry value: "100" must not become "1". With one, "1.500" becomes
    // "1.5" and "2.00" becomes "2".
    if (!point) return n;
    while (n > 0 && out[n - 1] == L'0') --n;
    if (n > 0 && out[n - 1] == L'.') --n;
    out[n] = 0;
    return n;
}

std::wstring trimmedText(double value, int decimals) {
    wchar_t buf[64];
    const int n = formatTrimmed(value, decimals, buf, 64);
    return std::wstring(buf, static_cast<size_t>(n));
}

// Division truncates toward zero, so a negative remainder takes off one more second: -1500 ms
// gives -1 and then -2, while -2000 ms stays at -2.
ExchangeTime exchangeTime(int64_t timeMs) {
    // Whole seconds, floored: a bar time before 1970 still belongs to its own minute.
    const Util::ExchangeDateTime t = Util::exchangeDateTime(timeMs / 1000 - ((timeMs % 1000 < 0) ? 1 : 0));
    return ExchangeTime{static_cast<int>(t.year), t.month, t.day, t.hour, t.minute};
}

int formatExchangeTime(int64_t timeMs, const wchar_t* pattern, wchar_t* out, int capacity) {
    const ExchangeTime t = exchangeTime(timeMs);
    int n = 0;
    auto put = [&](wchar_t c) {
        // Keeps one place for the terminator; characters beyond it are dropped, so n never passes
        // capacity - 1.
        if (n < capacity - 1) out[n++] = c;
    };
    auto putNumber = [&](int v, int width) {
        wchar_t digits[12];
        int k = 0;
        // A negative value is written as 0.
        unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
        do {
            // Digits come out lowest first, are padded with zeros up to the width and then written
            // backwards: 5 with width 2 gives "05". The width is a minimum, so longer numbers are
            // not cut.
            digits[k++] = static_cast<wchar_t>(L'0' + u % 10);
            u /= 10;
        } while (u && k < 12);
        while (k < width && k < 12) digits[k++] = L'0';
        while (k > 0) put(digits[--k]);
    };
    for (const wchar_t* p = pattern; p && *p; ++p) {
        // A percent sign at the very end of the pattern is copied as it is.
        if (*p != L'%' || !p[1]) {
            put(*p);
            continue;
        }
        switch (*++p) {
            case L'Y': putNumber(t.year, 4); break;
            case L'm': putNumber(t.month, 2); break;
            case L'd': putNumber(t.day, 2); break;
            case L'H': putNumber(t.hour, 2); break;
            case L'M': putNumber(t.minute, 2); break;
            default: put(L'%'); put(*p); break;
        }
    }
    if (capacity > 0) out[n] = 0;
    return n;
}

// 0, 1 and 2 are GDI+'s near, centre and far; other values fall back to near. The formats are
// shared by all callers, hence the const pointer.
const Gdiplus::StringFormat* chartFormat(int horizontal, int vertical) {
    static Gdiplus::StringFormat formats[3][3];
    static bool made = false;
    if (!made) {
        for (int h = 0; h < 3; ++h)
            for (int v = 0; v < 3; ++v) {
                formats[h][v].SetAlignment(static_cast<Gdiplus::StringAlignment>(h));
                formats[h][v].SetLineAlignment(static_cast<Gdiplus::StringAlignment>(v));
            }
        made = true;
    }
    if (horizontal < 0 || horizontal > 2) horizontal = 0;
    if (vertical < 0 || vertical > 2) vertical = 0;
    return &formats[horizontal][vertical];
}

Gdiplus::Image* loadPngResource(int id) {
    // Has to come before the lookup, so that the pictures are registered when they are searched
    // for.
    registerChartImages();
    HRSRC res = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG");
    // A missing picture gives null without a report; one that is found but cannot be decoded is
    // reported.
    if (!res) return nullptr;
    HGLOBAL data = ::LoadResource(nullptr, res);
    const DWORD size = ::SizeofResource(nullptr, res);
    const void* bytes = data ? ::LockResource(data) : nullptr;
    if (!bytes || size == 0) return nullptr;
    Gdiplus::Image* image = Gdiplus::Image::FromMemory(bytes, size);
    if (image && image->GetLastStatus() != Gdiplus::Ok) {
        reportChartProblemOnce("the chart picture " + std::to_string(id) + " could not be read");
        delete image;
        return nullptr;
    }
    // The caller owns the image and must delete it.
    return image;
}

// The exact text is the key, so a message with a changing number in it would be printed for each
// new value. The lock lets several threads report.
void reportChartProblemOnce(const std::string& what) {
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> guard(lock);
    if (said.insert(what).second) std::fprintf(stderr, "velmor: chart: %s\n", what.c_str());
}

}  // namespace Chart
}  // namespace Velmor
