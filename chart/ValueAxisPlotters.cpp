/*
 * Paints a value axis: its fill, its tick marks with labels, and its buttons. Fill and ticks are
 * skipped unless the area or its range has changed, whereas the buttons are painted on each draw
 * while the axis is hovered. The button plotters share one draw(), and the derived classes decide
 * through shown() and imageFor() whether buttons appear and with which picture.
 */
#include "chart/ValueAxisPlotters.h"

#include <string>
#include <unordered_map>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CRange.h"
#include "chart/CTheme.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "chart/ValueAxisAreas.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CRangeAreaBackgroundPlotter);
VELMOR_DEFINE_CLASS_ID(CRangePlotter);
VELMOR_DEFINE_CLASS_ID(CRangeAreaToolPlotter);
VELMOR_DEFINE_CLASS_ID(CMainRangeAreaToolPlotter);
VELMOR_DEFINE_CLASS_ID(CIndicatorRangeAreaToolPlotter);

void CRangeAreaBackgroundPlotter::draw(Gdiplus::Graphics* g) {
    // The range is optional here, and a change in it alone is enough to repaint.
    if (!area || !theme || !(area->changed || (range && range->changed))) return;
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    // The colour is read from the theme at each fill, which is why applyTheme() is empty for this
    // plotter.
    brush.SetColor(Gdiplus::Color(theme->getColor(colorIndex)));
    g->FillRectangle(&brush, static_cast<Gdiplus::INT>(area->rect.left), static_cast<Gdiplus::INT>(area->rect.top), area->width(),
                     area->height());
}

// Pen and brush start fully transparent and get their real colours in applyTheme().
CRangePlotter::CRangePlotter(const std::string& n)
    : CPlotter(n),
      pen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)),
      brush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CRangePlotter::~CRangePlotter() = default;

void CRangePlotter::applyTheme(CTheme* t) {
    pen->SetColor(Gdiplus::Color(t ? t->getColor(15) : 0));
    brush->SetColor(Gdiplus::Color(t ? t->getColor(34) : 0));
}

void CRangePlotter::draw(Gdiplus::Graphics* g) {
    Gdiplus::Font* font = getChartFont();
    if (!area || !range || !font || !(area->changed || range->changed) || !range->drawable() || range->ticks.empty())
        return;
    const int left = area->rect.left, right = area->rect.right;
    for (double v : range->ticks) {
        const int y = range->valueToY(v);
        // The marks point inwards from both edges: on an axis from 0 to 60 they run from 0 to 6
        // and from 53 to 59.
        g->DrawLine(pen.get(), left, y, left + 6, y);
        g->DrawLine(pen.get(), right - 7, y, right - 1, y);
        wchar_t text[64];
        const int n = formatTrimmed(v, range->labelDecimals, text, 64);
        // The label box is 10 high and centred on the tick: for y = 100 it covers 95 to 105.
        g->DrawString(text, n, font, Gdiplus::RectF(left, y - 5, right - left, 10), chartFormat(1, 1), brush.get());
    }
}

int CRangePlotter::labelWidth(double v) {
    Gdiplus::Font* font = getChartFont();
    if (!font) return 16;
    wchar_t text[64];
    const int n = formatFixed(v, 2, text, 64);
    // The formatted text is the cache key, so 1.001 and 1.004 share the entry "1.00".
    const std::string label(text, text + n);
    // Asked on every layout for the same few extremes: each text is measured once.
    static std::unordered_map<std::string, int> widths;
    auto hit = widths.find(label);
    if (hit != widths.end()) return hit->second;
    // Moving prices keep producing new texts, so the map is emptied once it has passed 1024
    // entries; the cost is measuring them again.
    if (widths.size() > 1024) widths.clear();
    Gdiplus::REAL width = 0, height = 0;
    font->layoutFor(label, &width, &height);
    // The sum is cut to whole pixels: 41.6 + 16 = 57.6 gives 57.
    const int answer = static_cast<int>(width + 16);
    widths.emplace(label, answer);
    return answer;
}

CRangeAreaToolPlotter::CRangeAreaToolPlotter(const std::string& n)
    : CPlotter(n), brush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CRangeAreaToolPlotter::~CRangeAreaToolPlotter() = default;

void CRangeAreaToolPlotter::applyTheme(CTheme* t) { brush->SetColor(Gdiplus::Color(t ? t->getColor(16) : 0)); }

void CRangeAreaToolPlotter::draw(Gdiplus::Graphics* g) {
    // The class test must come before the cast below.
    if (!area || !theme || !area->hovered || !area->isInstanceOf(CValueAxisArea::classId) || !shown()) return;
    const CValueAxisArea& axis = *static_cast<CValueAxisArea*>(area);
    int index = 0;
    for (CChartArea* b : axis.buttons()) {
        // The cast is unchecked, so the bar may hold nothing but CButton objects.
        const bool pressed = static_cast<CButton*>(b)->pressed;
        // Hover is tested first: a button still pressed after the mouse has left it gets the
        // resting colour 34, not 15.
        const int color = !b->hovered ? 34 : pressed ? 15 : 18;
        brush->SetColor(Gdiplus::Color(theme->getColor(color)));
        const Gdiplus::Rect r(b->rect.left, b->rect.top, b->width(), b->height());
        if (PaintDamage* damage = currentPaintDamage()) damage->add(b->rect);
        g->FillRectangle(brush.get(), r);
        if (Gdiplus::Image* image = imageFor(index)) g->DrawImage(image, r.X, r.Y, r.Width, r.Height);
        ++index;
    }
}

CMainRangeAreaToolPlotter::CMainRangeAreaToolPlotter(const std::string& n)
    : CRangeAreaToolPlotter(n), settings(loadPngResource(138)) {}
CMainRangeAreaToolPlotter::~CMainRangeAreaToolPlotter() = default;

// Matches the condition in CMainRangeArea::onSettingsClicked(), so no button is painted where a
// click would open nothing.
bool CMainRangeAreaToolPlotter::shown() {
    return secondaryProvider && secondaryProvider->isInstanceOf(CIndicatorDataProvider::classId);
}

CIndicatorRangeAreaToolPlotter::CIndicatorRangeAreaToolPlotter(const std::string& n)
    : CRangeAreaToolPlotter(n),
      close(loadPngResource(136)),
      maximise(loadPngResource(137)),
      restore(loadPngResource(139)),
      settings(loadPngResource(138)) {}
CIndicatorRangeAreaToolPlotter::~CIndicatorRangeAreaToolPlotter() = default;

// Indexes follow bar.children in CIndicatorRangeArea: 0 settings, 1 maximise or restore, 2 close.
// A change of order there has to be repeated here.
Gdiplus::Image* CIndicatorRangeAreaToolPlotter::imageFor(int index) {
    if (index == 0) return settings.get();
    if (index == 1) {
        const bool maximised = area && area->placement == 5;
        return maximised ? restore.get() : maximise.get();
    }
    return close.get();
}

}  // namespace Chart
}  // namespace Velmor
