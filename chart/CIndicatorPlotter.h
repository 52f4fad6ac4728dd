#pragma once
// Draws an indicator's outputs in the styles its definition gives them: lines (theme colours
// 5, 6, 7... in the order of the line outputs), volume columns coloured by the bar's
// direction, bars around the zero line (hollow while growing, filled while shrinking) and
// dots. It draws the overlay over the price area, each sub-chart, and the line chart type.
// An indicator that was released draws nothing.
//
// Threading: UI thread only.

#include "chart/CPlotter.h"

namespace Velmor {
namespace Chart {

class CIndicatorDataProvider;
class CMainDataSource;

class CIndicatorPlotter : public CPlotter {
    VELMOR_CLASS_ID(CIndicatorPlotter, CPlotter)
public:
    explicit CIndicatorPlotter(const std::string& name) : CPlotter(name) {}
    // Colours are taken at each draw.
    void applyTheme(CTheme* theme) override {}
    void draw(Gdiplus::Graphics* graphics) override;

private:
    void drawLine(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start, int end, int color);
    void drawColumns(Gdiplus::Graphics* g, const CMainDataSource& source, int start, int end);
    void drawZeroBars(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start, int end);
    void drawDots(Gdiplus::Graphics* g, const CIndicatorDataProvider& p, int output, int start, int end);
};

}  // namespace Chart
}  // namespace Velmor
