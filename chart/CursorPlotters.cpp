/*
 * Draws the marks that follow the cursor: the cross lines inside an area, the value tag on a value
 * axis and the time tag on the time axis. The three plotters keep no cursor position of their own;
 * they read the bar from the shared timeline and the height from the range, where a negative
 * number means no cursor. Each draw also reports the pixels it is about to touch to the current
 * paint damage, if there is one, so those bounds must grow with any change to the shapes. Colours
 * come from applyTheme, which has to run before the first draw.
 */
#include "chart/CursorPlotters.h"

#include "chart/CChartArea.h"
#include "chart/CChartManager.h"
#include "chart/CDataSource.h"
#include "chart/CRange.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CSelectionPlotter);
VELMOR_DEFINE_CLASS_ID(CRangeSelectionPlotter);
VELMOR_DEFINE_CLASS_ID(CTimelineSelectionPlotter);

namespace {
// Colour 0 has zero alpha, so a pen or brush paints nothing visible until a theme is applied; a
// null theme gives the same result.
std::unique_ptr<Gdiplus::Pen> newPen() { return std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f); }
std::unique_ptr<Gdiplus::SolidBrush> newBrush() { return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0)); }
Gdiplus::Color themed(CTheme* t, int index) { return Gdiplus::Color(t ? t->getColor(index) : 0); }
}  // namespace

CSelectionPlotter::CSelectionPlotter(const std::string& n) : CPlotter(n), pen(newPen()) {}
CSelectionPlotter::~CSelectionPlotter() = default;
void CSelectionPlotter::applyTheme(CTheme* t) { pen->SetColor(themed(t, 20)); }

void CSelectionPlotter::draw(Gdiplus::Graphics* g) {
    if (CChartManager::getInstance()->getRunningMode() != kModeCross) return;
    if (!area || !timeline || timeline->cursorBar < 0) return;
    const int xc = timeline->barCentre(timeline->cursorBar);
    PaintDamage* damage = currentPaintDamage();
    // Right and bottom lie one past the last pixel: for a line at 100 from 20 to 220 the bounds
    // are 100, 20, 101, 221.
    if (damage) damage->add(xc, static_cast<int>(area->rect.top), xc + 1, static_cast<int>(area->rect.bottom) + 1);
    g->DrawLine(pen.get(), xc, static_cast<int>(area->rect.top), xc, static_cast<int>(area->rect.bottom));
    // The upright line needs only the timeline, so an area whose range has no cursor height still
    // shows it.
    if (range) {
        const int y = range->getCursorY();
        if (y >= 0) {
            if (damage) damage->add(static_cast<int>(area->rect.left), y, static_cast<int>(area->rect.right) + 1, y + 1);
            g->DrawLine(pen.get(), static_cast<int>(area->rect.left), y, static_cast<int>(area->rect.right), y);
        }
    }
}

CRangeSelectionPlotter::CRangeSelectionPlotter(const std::string& n)
    : CPlotter(n), pen(newPen()), fill(newBrush()), text(newBrush()) {}
CRangeSelectionPlotter::~CRangeSelectionPlotter() = default;

void CRangeSelectionPlotter::applyTheme(CTheme* t) {
    pen->SetColor(themed(t, 20));
    fill->SetColor(themed(t, 9));
    text->SetColor(themed(t, 35));
}

void CRangeSelectionPlotter::draw(Gdiplus::Graphics* g) {
    if (!area || !timeline || timeline->cursorBar < 0 || !range || !range->drawable()) return;
    const int y = range->getCursorY();
    if (y < 0) return;
    const int left = area->rect.left, right = area->rect.right;
    // The line and the tag around it.
    if (PaintDamage* damage = currentPaintDamage()) damage->add(left, y - 10, right, y + 11);
    g->DrawLine(pen.get(), left, y, right - 1, y);
    const double v = range->getCursorValue();
    Gdiplus::Font* font = getChartFont();
    // Without a value or a font the line stays and only the tag is left out.
    if (v == CRange::kNone || !font) return;
    // A tag whose tip points left at the cursor height. With left 500, right 560 and y 100 it runs
    // from the tip (500,100) to x 557, between y 90 and 109, inside the bounds reported above.
    const Gdiplus::Point tag[5] = {{left, y}, {left + 5, y + 9}, {right - 3, y + 9}, {right - 3, y - 10}, {left + 5, y - 10}};
    g->FillPolygon(fill.get(), tag, 5);
    g->DrawPolygon(pen.get(), tag, 5);
    int decimals = 2;
    // The level count guards getPart(2). Only the price area takes the decimals of its series;
    // indicator axes keep two.
    if (range->levels() >= 3 && range->getPart(2) == "main" && dataSource &&
        dataSource->isInstanceOf(CMainDataSource::classId))
        decimals = static_cast<CMainDataSource*>(dataSource)->getDecimals();
    wchar_t buf[64];
    const int n = formatTrimmed(v, decimals, buf, 64);
    g->DrawString(buf, n, font, Gdiplus::RectF(left + 3, y - 10, right - left, 20), chartFormat(1, 1), text.get());
}

CTimelineSelectionPlotter::CTimelineSelectionPlotter(const std::string& n)
    : CPlotter(n), pen(newPen()), fill(newBrush()), text(newBrush()) {}
CTimelineSelectionPlotter::~CTimelineSelectionPlotter() = default;

void CTimelineSelectionPlotter::applyTheme(CTheme* t) {
    fill->SetColor(themed(t, 9));
    text->SetColor(themed(t, 36));
    pen->SetColor(themed(t, 20));
}

void CTimelineSelectionPlotter::draw(Gdiplus::Graphics* g) {
    if (!timeline || timeline->cursorBar < 0 || !area || !dataSource ||
        !dataSource->isInstanceOf(CMainDataSource::classId))
        return;
    const CMainDataSource& source = *static_cast<CMainDataSource*>(dataSource);
    // The cursor can stand on a bar the source does not hold, and itemAt below must not be asked
    // for it.
    if (!source.holds(timeline->cursorBar)) return;
    Gdiplus::Font* font = getChartFont();
    const int xc = timeline->barCentre(timeline->cursorBar);
    const int top = area->rect.top;
    if (PaintDamage* damage = currentPaintDamage()) damage->add(xc - 55, top, xc + 57, top + 20);
    // Near an edge the box is cut off at the area's border, not shifted inwards. The missing-font
    // case also reaches ResetClip, so this clip does not stay on for whatever is drawn next.
    g->SetClip(Gdiplus::Rect(area->rect.left, area->rect.top, area->width(), area->height()));
    g->FillRectangle(fill.get(), xc - 55, top + 1, 110, 17);
    g->DrawRectangle(pen.get(), xc - 55, top + 1, 110, 17);
    if (font) {
        wchar_t buf[32];
        const int n = formatExchangeTime(source.itemAt(timeline->cursorBar).time, L"%m月%d日 %H:%M", buf, 32);
        g->DrawString(buf, n, font, Gdiplus::RectF(xc - 55, top + 1, 110, 18), chartFormat(1, 1), text.get());
    }
    g->ResetClip();
}

}  // namespace Chart
}  // namespace Velmor
