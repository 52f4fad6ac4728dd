#pragma once
// The time axis under a pane's charts: its background, and date and time labels at a label
// interval that fits the bar period and the zoom, with month and year marks. Times are on
// the exchange's calendar whatever the machine's zone.
//
// Threading: UI thread only.

#include <memory>

#include "chart/CPlotter.h"

namespace Gdiplus {
class Pen;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

class CTimelineAreaBackgroundPlotter : public CBackgroundPlotter {
    VELMOR_CLASS_ID(CTimelineAreaBackgroundPlotter, CBackgroundPlotter)
public:
    explicit CTimelineAreaBackgroundPlotter(const std::string& name) : CBackgroundPlotter(name) {}
    void applyTheme(CTheme* theme) override {}
    void draw(Gdiplus::Graphics* graphics) override;
    // What it fills (nothing when the area is unchanged), which bounds the base pass.
    bool reportsDrawnAreas() const override { return true; }
};

class CTimelinePlotter : public CPlotter {
    VELMOR_CLASS_ID(CTimelinePlotter, CPlotter)
public:
    explicit CTimelinePlotter(const std::string& name);
    ~CTimelinePlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    // The label interval in ms for a bar period and pitch; 0 when none fits (only month
    // labels then).
    static int64_t labelInterval(int64_t barPeriodMs, int pitch);

    std::unique_ptr<Gdiplus::Pen> tickPen;
    std::unique_ptr<Gdiplus::SolidBrush> timeBrush;
    std::unique_ptr<Gdiplus::SolidBrush> dateBrush;
};

}  // namespace Chart
}  // namespace Velmor
