/*
 * Paints the time axis under a pane. The background and the labels test the same changed flags of
 * area and timeline, so the labels are drawn again whenever the background has been filled over
 * them. The label plotter takes the bar period from the two oldest bars, derives a label interval
 * from it and the pitch, and then walks the visible bars.
 */
#include "chart/TimelinePlotters.h"

#include "chart/CChartArea.h"
#include "chart/CDataSource.h"
#include "chart/CTheme.h"
#include "chart/CTimeline.h"
#include "chart/ChartDrawing.h"
#include "chart/PaintDamage.h"
#include "platform/gdiplus/gdiplus.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CTimelineAreaBackgroundPlotter);
VELMOR_DEFINE_CLASS_ID(CTimelinePlotter);

namespace {
constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
const int64_t kIntervals[] = {5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,
                              2 * kHour,   3 * kHour,    6 * kHour,    12 * kHour,   kDay};
}  // namespace

void CTimelineAreaBackgroundPlotter::draw(Gdiplus::Graphics* g) {
    if (!area || !theme || !(area->changed || (timeline && timeline->changed))) return;
    Gdiplus::SolidBrush& brush = pooledBrush(0);
    brush.SetColor(Gdiplus::Color(theme->getColor(colorIndex)));
    if (PaintDamage* damage = currentPaintDamage()) damage->add(area->rect);
    g->FillRectangle(&brush, static_cast<Gdiplus::INT>(area->rect.left), static_cast<Gdiplus::INT>(area->rect.top), area->width(),
                     area->height());
}

CTimelinePlotter::CTimelinePlotter(const std::string& n)
    : CPlotter(n),
      tickPen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0), 1.0f)),
      timeBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))),
      dateBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0))) {}
CTimelinePlotter::~CTimelinePlotter() = default;

void CTimelinePlotter::applyTheme(CTheme* t) {
    tickPen->SetColor(Gdiplus::Color(t ? t->getColor(16) : 0));
    timeBrush->SetColor(Gdiplus::Color(t ? t->getColor(34) : 0));
    dateBrush->SetColor(Gdiplus::Color(t ? t->getColor(36) : 0));
}

int64_t CTimelinePlotter::labelInterval(int64_t period, int pitch) {
    if (period <= 0) return 0;
    for (int64_t candidate : kIntervals) {
        // Candidates rise, so the first hit is the shortest that fits, and it must be a multiple
        // of the period to fall on bars. One-minute bars at pitch 9 reject 5 minutes (45 wide) and
        // take 10 (90 wide). Daily bars find nothing longer and get 0.
        if (candidate <= period) continue;
        if (candidate % period == 0 && pitch * (candidate / period) > 60) return candidate;
    }
    return 0;
}

void CTimelinePlotter::draw(Gdiplus::Graphics* g) {
    Gdiplus::Font* font = getChartFont();
    if (!area || !timeline || !font || !timeline->hasWindow() || !(area->changed || timeline->changed)) return;
    if (!dataSource || !dataSource->isInstanceOf(CMainDataSource::classId)) return;
    const CMainDataSource& source = *static_cast<CMainDataSource*>(dataSource);
    const int oldest = source.getOldestBar();
    // The period is the distance between two bars, so a single bar gives no axis.
    if (source.getBarCount() - oldest < 2) return;
    const int64_t period = source.itemAt(oldest + 1).time - source.itemAt(oldest).time;
    const int64_t interval = labelInterval(period, timeline->pitch());
    const int64_t periodHours = period / kHour;
    g->SetClip(Gdiplus::Rect(area->rect.left, area->rect.top, area->width(), area->height()));
    const int end = timeline->windowEnd();
    for (int bar = std::max(timeline->firstVisibleBar, oldest); bar < end; ++bar) {
        const int64_t t = source.itemAt(bar).time;
        const int64_t local = t + 8 * kHour;  // the exchange's calendar
        const wchar_t* pattern = nullptr;
        Gdiplus::SolidBrush* brush = nullptr;
        if (interval > 0) {
            // Midnight goes first: each interval divides a day, so the next test would match as
            // well and print 00:00 instead of the date.
            if (local % kDay == 0) {
                pattern = L"%m月%d日";
                brush = dateBrush.get();
            } else if (local % interval == 0) {
                pattern = L"%H:%M";
                brush = timeBrush.get();
            }
        }
        const ExchangeTime et = exchangeTime(t);
        // Picks the month's first bar, even with no interval: among 4-hour bars, the one starting
        // before 04:00 on day 1. Periods under an hour give periodHours 0 and keep the plain date.
        if (et.day == 1 && et.hour < periodHours) {
            pattern = et.month == 1 ? L"%Y年" : L"%m月";
            brush = dateBrush.get();
        }
        if (!pattern) continue;
        const int x = timeline->barCentre(bar);
        g->DrawLine(tickPen.get(), x, static_cast<int>(area->rect.top), x, static_cast<int>(area->rect.top) + 4);
        wchar_t text[32];
        const int n = formatExchangeTime(t, pattern, text, 32);
        // The box is 60 wide and centred on the bar, which is why labelInterval demands more than
        // 60 between labels.
        g->DrawString(text, n, font, Gdiplus::RectF(x - 30, area->rect.top, 60, 20), chartFormat(1, 1), brush);
    }
    g->ResetClip();
}

}  // namespace Chart
}  // namespace Velmor
