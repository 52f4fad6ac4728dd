#pragma once
// The legend in the top-left corner of every data area: the price area shows the cursor
// bar's (or the newest bar's) date, open, high, low and close, the change and the
// amplitude, and on a second line the overlay indicator's values; a sub-chart shows its
// indicator's name with its parameters and each output's value. Pieces are drawn left to
// right while they fit; a narrow area shows fewer pieces, never cut ones.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "chart/CPlotter.h"

namespace Gdiplus {
class Brush;
class RectF;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace NData {
class Indicator;
}

namespace Chart {

class CInfoPlotter : public CPlotter {
    VELMOR_CLASS_ID(CInfoPlotter, CPlotter)
public:
    explicit CInfoPlotter(const std::string& name);
    ~CInfoPlotter() override;
    void applyTheme(CTheme* theme) override;
    // Each run drawn says where (drawTextRun).
    bool reportsDrawnAreas() const override { return true; }

    // Draws the text into the box when it fits in the box's remaining width, and moves the
    // box's left edge past it; false (nothing drawn) when it does not fit.
    bool drawTextRun(const wchar_t* text, int length, Gdiplus::Graphics* graphics, Gdiplus::RectF& box,
                     const Gdiplus::Brush* brush);
    // "NAME(p1,p2,...)" with at most four parameters; empty for more.
    static std::wstring indicatorTitle(NData::Indicator& indicator);
    // Rows when the legend would now show another bar than the one it drew: from the
    // area's left edge to the right end of the longer of the old and the new legend.
    StillChange stillChange(Gdiplus::Graphics* graphics, RECT* rows) override;

protected:
    // The bar the legend would show now; false when it shows none.
    virtual bool shownBar(int* bar) const = 0;
    // How many rows from the area's top the legend's lines take (with the pixel the drawn
    // parts report below them).
    virtual int legendRows() const { return 21; }
    // The bar the last draw showed.
    bool hasDrawnBar = false;
    int drawnBar = 0;
    // A draw that only measures where its runs would end (measuredRight).
    bool measuring = false;
    int measuredRight = 0;

    std::unique_ptr<Gdiplus::SolidBrush> textBrush;
    std::unique_ptr<Gdiplus::SolidBrush> lineBrushes[4];
};

class CMainInfoPlotter : public CInfoPlotter {
    VELMOR_CLASS_ID(CMainInfoPlotter, CInfoPlotter)
public:
    explicit CMainInfoPlotter(const std::string& name);
    ~CMainInfoPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::SolidBrush> risingBrush;
    std::unique_ptr<Gdiplus::SolidBrush> fallingBrush;

protected:
    bool shownBar(int* bar) const override;
    // Two lines: the bar's prices, then the overlay indicator 16 rows lower.
    int legendRows() const override { return 37; }
};

class CIndicatorInfoPlotter : public CInfoPlotter {
    VELMOR_CLASS_ID(CIndicatorInfoPlotter, CInfoPlotter)
public:
    explicit CIndicatorInfoPlotter(const std::string& name) : CInfoPlotter(name) {}
    void draw(Gdiplus::Graphics* graphics) override;

protected:
    bool shownBar(int* bar) const override;
};

}  // namespace Chart
}  // namespace Velmor
