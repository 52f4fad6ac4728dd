/*
 * Writes the text legends of the price area and the sub-charts. A draw picks one bar, formats that
 * bar's values into a stack buffer and hands them piece by piece to drawTextRun, which eats a
 * shrinking box from left to right until a piece no longer fits. stillChange runs the same draw
 * with the measuring flag set, so drawing and measuring share one path and cannot disagree about
 * where the legend ends. The bar last drawn is the state that links the two: draw records it, and
 * stillChange compares it with the bar due now.
 */
#include "chart/LegendPlotters.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "chart/CChartArea.h"
#include "chart/CDataProvider.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "indicators/Indicator.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CInfoPlotter);
VELMOR_DEFINE_CLASS_ID(CMainInfoPlotter);
VELMOR_DEFINE_CLASS_ID(CIndicatorInfoPlotter);

namespace {

std::unique_ptr<Gdiplus::SolidBrush> legendBrush() { return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0)); }

// "  label: value" with the value at the given decimals.
int labelledValue(const std::wstring& label, double v, int decimals, wchar_t* out, int capacity) {
    // The two leading spaces part this piece from the one before it. A prefix that does not fit
    // the buffer makes swprintf return a negative count; the result is then 0, a length
    // drawTextRun refuses.
    int n = std::swprintf(out, static_cast<size_t>(capacity), L"  %ls: ", label.c_str());
    if (n < 0) return 0;
    n += formatFixed(v, decimals, out + n, capacity - n);
    return n;
}

// The bar the legend describes: the cursor's, or the newest.
int legendBar(const CTimeline& t, int barCount) { return t.cursorBar >= 0 ? t.cursorBar : barCount - 1; }

}  // namespace

// The brushes must exist from here on, because applyTheme and the draws use them without a null
// test; they stay transparent until a theme gives them a colour.
CInfoPlotter::CInfoPlotter(const std::string& n) : CPlotter(n), textBrush(legendBrush()) {
    for (auto& b : lineBrushes) b = legendBrush();
}
CInfoPlotter::~CInfoPlotter() = default;

void CInfoPlotter::applyTheme(CTheme* t) {
    textBrush->SetColor(Gdiplus::Color(t ? t->getColor(36) : 0));
    // Colours 5 to 8, the same indices CIndicatorInfoPlotter uses for its first four outputs when
    // they name no colour.
    for (int i = 0; i < 4; ++i) lineBrushes[i]->SetColor(Gdiplus::Color(t ? t->getColor(5 + i) : 0));
}

bool CInfoPlotter::drawTextRun(const wchar_t* text, int length, Gdiplus::Graphics* g, Gdiplus::RectF& box,
                               const Gdiplus::Brush* brush) {
    Gdiplus::Font* font = getChartFont();
    if (!font || length <= 0) return false;
    Gdiplus::RectF measured;
    // Measured from a point, not a layout box, so the width is that of the whole run and is not
    // wrapped or cut to the box.
    g->MeasureString(text, length, font, Gdiplus::PointF(0, 0), &measured);
    if (measured.Width > box.Width) return false;
    // The layout box clips the text: the part of it the text takes.
    const int right = static_cast<int>(box.X + measured.Width) + 2;
    if (measuring) {
        // The maximum is kept because a legend of two lines ends where the longer one ends.
        measuredRight = std::max(measuredRight, right);
    } else {
        if (PaintDamage* damage = currentPaintDamage())
            damage->add(static_cast<int>(box.X), static_cast<int>(box.Y), right, static_cast<int>(box.Y + box.Height) + 1);
        g->DrawString(text, length, font, box, chartFormat(0, 1), brush);
    }
    // A run 50 wide in a box at X 2 with Width 196 leaves X 52 and Width 146 for the next run.
    // Measuring moves the box too, or later pieces would be measured in the wrong place.
    box.X += measured.Width;
    box.Width -= measured.Width;
    return true;
}

CPlotter::StillChange CInfoPlotter::stillChange(Gdiplus::Graphics* g, RECT* rows) {
    int bar = 0;
    // Without an earlier draw there is no bar to compare with, so a legend that can show a bar
    // counts as changed.
    if (!area || !shownBar(&bar) || (hasDrawnBar && bar == drawnBar)) return StillChange::None;
    // Where the new legend ends: the same draw, measuring only.
    const bool hadBar = hasDrawnBar;
    // draw() overwrites the recorded bar even when it only measures. The old values are put back
    // below, since the picture still shows the old bar.
    const int oldBar = drawnBar;
    measuring = true;
    measuredRight = area->rect.left;
    try {
        draw(g);
    } catch (...) {
        // A flag left set after an exception would turn the following real draws into measurements
        // that show nothing.
        measuring = false;
        hasDrawnBar = hadBar;
        drawnBar = oldBar;
        throw;
    }
    measuring = false;
    hasDrawnBar = hadBar;
    drawnBar = oldBar;
    // Empty bounds count as 0, so only the new legend decides the width. With an old end of 180
    // and a new one of 150 the rows reach to 180, which wipes the tail of the longer text.
    const int oldRight = stillBounds.right > stillBounds.left ? static_cast<int>(stillBounds.right) : 0;
    if (rows)
        *rows = RECT{area->rect.left, area->rect.top, std::min<int>(area->rect.right, std::max(oldRight, measuredRight)),
                     area->rect.top + legendRows()};
    return StillChange::Rows;
}

std::wstring CInfoPlotter::indicatorTitle(NData::Indicator& indicator) {
    const int n = indicator.getParameterCount();
    // An empty title makes both callers leave out the indicator's values as well.
    if (n > 4) return std::wstring();
    std::wstring title = indicator.getName();
    if (n == 0) return title;
    title += L'(';
    for (int i = 0; i < n; ++i) {
        if (i > 0) title += L',';
        // Parameters are shown as whole numbers, cut toward zero: 12.0 gives "12".
        title += std::to_wstring(static_cast<int>(indicator.getParameter(i)->value));
    }
    title += L')';
    return title;
}

CMainInfoPlotter::CMainInfoPlotter(const std::string& n)
    : CInfoPlotter(n), risingBrush(legendBrush()), fallingBrush(legendBrush()) {}
CMainInfoPlotter::~CMainInfoPlotter() = default;

void CMainInfoPlotter::applyTheme(CTheme* t) {
    CInfoPlotter::applyTheme(t);
    risingBrush->SetColor(Gdiplus::Color(t ? t->getColor(25) : 0));
    fallingBrush->SetColor(Gdiplus::Color(t ? t->getColor(31) : 0));
}

bool CMainInfoPlotter::shownBar(int* bar) const {
    if (!area || !timeline || !dataSource || !dataSource->isInstanceOf(CMainDataSource::classId)) return false;
    *bar = legendBar(*timeline, static_cast<CMainDataSource*>(dataSource)->getBarCount());
    return true;
}

void CMainInfoPlotter::draw(Gdiplus::Graphics* g) {
    int bar = 0;
    if (!shownBar(&bar)) return;
    // Recorded before the data is checked, so a bar without data also counts as shown and
    // stillChange does not report it again and again.
    hasDrawnBar = true;
    drawnBar = bar;
    const CMainDataSource& source = *static_cast<CMainDataSource*>(dataSource);
    if (!source.holds(bar)) return;
    const NData::OHLCDataItem& b = source.itemAt(bar);
    const int decimals = source.getDecimals();
    Gdiplus::RectF box(area->rect.left + 2, area->rect.top, area->width() - 4, 20);
    wchar_t text[128];
    int n = formatExchangeTime(b.time, L"%Y-%m-%d %H:%M", text, 128);
    // Once a piece does not fit, every later piece of this line is skipped, even a shorter one
    // that would fit.
    bool fits = drawTextRun(text, n, g, box, textBrush.get());
    static const std::wstring kLabels[4] = {L"开", L"高", L"低", L"收"};
    const double prices[4] = {b.open, b.high, b.low, b.close};
    for (int i = 0; i < 4 && fits; ++i) {
        n = labelledValue(kLabels[i], prices[i], decimals, text, 128);
        fits = drawTextRun(text, n, g, box, textBrush.get());
    }
    // The first bar has no predecessor and so no change to show.
    if (fits && source.holds(bar - 1)) {
        const double previous = source.itemAt(bar - 1).close;
        fits = drawTextRun(L"  涨幅: ", 6, g, box, textBrush.get());
        if (fits && previous != 0) {
            // A close of 105 after 100 gives 5.00. A previous close of 0 never gets here, which
            // avoids the division by zero.
            const double change = (b.close - previous) / previous * 100;
            n = formatFixed(change, 2, text, 128);
            if (change >= 0) {
                // Positive and negative numbers start at the same digit column.
                box.X += 4;
                box.Width -= 4;
            }
            fits = drawTextRun(text, n, g, box, change >= 0 ? risingBrush.get() : fallingBrush.get());
            // A run of its own, because the sign takes the plain text colour while the number is
            // coloured by direction.
            if (fits) fits = drawTextRun(L"%", 1, g, box, textBrush.get());
        }
    }
    if (fits && b.low != 0) {
        n = std::swprintf(text, 128, L"  振幅: ");
        n += formatFixed((b.high - b.low) / b.low * 100, 2, text + n, 128 - n);
        // Appended behind the number in the same buffer; "%%" prints one percent sign. A high of
        // 110 over a low of 100 reads 10.00 %.
        n += std::swprintf(text + n, static_cast<size_t>(128 - n), L" %%");
        drawTextRun(text, n, g, box, textBrush.get());
    }
    // The overlay indicator's values on the second line.
    if (!secondaryProvider || !secondaryProvider->isInstanceOf(CIndicatorDataProvider::classId)) return;
    const CIndicatorDataProvider& p = *static_cast<CIndicatorDataProvider*>(secondaryProvider);
    const std::shared_ptr<NData::Indicator> indicator = p.getIndicator();
    if (!indicator) return;
    // Starts 16 rows down and is 20 high; with the extra row drawTextRun reports, it ends at row
    // 37, the value of legendRows(). The line is tried even when the first one ran out of room.
    Gdiplus::RectF second(area->rect.left + 2, area->rect.top + 16, area->width() - 4, 20);
    const std::wstring title = indicatorTitle(*indicator);
    if (title.empty() || !drawTextRun(title.c_str(), static_cast<int>(title.size()), g, second, textBrush.get()))
        return;
    const std::vector<NData::COutputExpr*>& outputs = p.outputs();
    // Limited to four because there are four line brushes.
    for (size_t i = 0; i < outputs.size() && i < 4; ++i) {
        const double v = p.getOutputValue(static_cast<int>(i), bar);
        // A skipped output leaves no gap, and the others keep their colours since the brush goes
        // by output index.
        if (std::isnan(v)) continue;
        n = labelledValue(outputs[i]->getName(), v, decimals, text, 128);
        if (!drawTextRun(text, n, g, second, lineBrushes[i].get())) break;
    }
}

bool CIndicatorInfoPlotter::shownBar(int* bar) const {
    // The theme is required here because draw reads colours from it without a test of its own.
    if (!area || !timeline || !theme || !secondaryProvider ||
        !secondaryProvider->isInstanceOf(CIndicatorDataProvider::classId))
        return false;
    *bar = legendBar(*timeline, timeline->barCount);
    return true;
}

void CIndicatorInfoPlotter::draw(Gdiplus::Graphics* g) {
    int bar = 0;
    if (!shownBar(&bar)) return;
    hasDrawnBar = true;
    drawnBar = bar;
    const CIndicatorDataProvider& p = *static_cast<CIndicatorDataProvider*>(secondaryProvider);
    const std::shared_ptr<NData::Indicator> indicator = p.getIndicator();
    if (!indicator) return;
    Gdiplus::RectF box(area->rect.left + 2, area->rect.top, area->width() - 4, 20);
    const std::wstring title = indicatorTitle(*indicator);
    if (title.empty() || !drawTextRun(title.c_str(), static_cast<int>(title.size()), g, box, textBrush.get())) return;
    const std::vector<NData::COutputExpr*>& outputs = p.outputs();
    wchar_t text[128];
    for (size_t i = 0; i < outputs.size(); ++i) {
        const double v = p.getOutputValue(static_cast<int>(i), bar);
        if (std::isnan(v)) continue;
        const int n = labelledValue(outputs[i]->getName(), v, 2, text, 128);
        Gdiplus::SolidBrush& brush = pooledBrush(0);
        // An output without a colour of its own takes its index plus 5, so the third one (index 2)
        // uses colour 7. The pooled brush is shared and must be coloured before each run.
        const int color = outputs[i]->colorIndex < 0 ? static_cast<int>(i) + 5 : outputs[i]->colorIndex;
        brush.SetColor(Gdiplus::Color(theme->getColor(color)));
        if (!drawTextRun(text, n, g, box, &brush)) break;
    }
}

}  // namespace Chart
}  // namespace Velmor
