#pragma once
// The price area's plotters: background, dashed horizontal grid at the range's ticks,
// candlesticks, OHLC bars (under BOLL and SAR sub-charts), the window's high and low
// markers, and the last-close and last-volume markers on the value axes.
//
// The base-layer plotters draw incrementally: when neither the area, the timeline nor the
// range changed since the last paint, only the last two bar slots are drawn again (a tick
// that rewrites the newest bar), over the kept picture.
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

// The first bar to draw: the window's first, or max(first, end - 2) when nothing changed.
int incrementalStart(const CChartArea* area, const CTimeline* timeline, const CRange* range, bool* incremental);

class CMainAreaBackgroundPlotter : public CBackgroundPlotter {
    VELMOR_CLASS_ID(CMainAreaBackgroundPlotter, CBackgroundPlotter)
public:
    explicit CMainAreaBackgroundPlotter(const std::string& name) : CBackgroundPlotter(name) {}
    void applyTheme(CTheme* theme) override {}
    void draw(Gdiplus::Graphics* graphics) override;
    // What it fills (nothing when the area is unchanged), which bounds the base pass.
    bool reportsDrawnAreas() const override { return true; }
};

class CGridPlotter : public CPlotter {
    VELMOR_CLASS_ID(CGridPlotter, CPlotter)
public:
    explicit CGridPlotter(const std::string& name);
    ~CGridPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::Pen> pen;
};

class CCandlestickPlotter : public CPlotter {
    VELMOR_CLASS_ID(CCandlestickPlotter, CPlotter)
public:
    explicit CCandlestickPlotter(const std::string& name);
    ~CCandlestickPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> risingBrush;
    std::unique_ptr<Gdiplus::SolidBrush> fallingBrush;
};

class COHLCPlotter : public CPlotter {
    VELMOR_CLASS_ID(COHLCPlotter, CPlotter)
public:
    explicit COHLCPlotter(const std::string& name);
    ~COHLCPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;

    std::unique_ptr<Gdiplus::SolidBrush> risingBrush;
    std::unique_ptr<Gdiplus::SolidBrush> fallingBrush;
};

class CMinMaxPlotter : public CPlotter {
    VELMOR_CLASS_ID(CMinMaxPlotter, CPlotter)
public:
    explicit CMinMaxPlotter(const std::string& name);
    ~CMinMaxPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    bool reportsDrawnAreas() const override { return true; }

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> brush;
};

// The newest bar's close (CLastClosePlotter) or volume (CLastVolumePlotter) on the axis.
class CLastValuePlotter : public CPlotter {
    VELMOR_CLASS_ID(CLastValuePlotter, CPlotter)
public:
    explicit CLastValuePlotter(const std::string& name);
    ~CLastValuePlotter() override;
    void applyTheme(CTheme* theme) override;
    bool reportsDrawnAreas() const override { return true; }

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> brush;

protected:
    void drawMarker(Gdiplus::Graphics* graphics, double v, int decimals);
};

class CLastClosePlotter : public CLastValuePlotter {
    VELMOR_CLASS_ID(CLastClosePlotter, CLastValuePlotter)
public:
    explicit CLastClosePlotter(const std::string& name) : CLastValuePlotter(name) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

class CLastVolumePlotter : public CLastValuePlotter {
    VELMOR_CLASS_ID(CLastVolumePlotter, CLastValuePlotter)
public:
    explicit CLastVolumePlotter(const std::string& name) : CLastValuePlotter(name) {}
    void draw(Gdiplus::Graphics* graphics) override;
};

}  // namespace Chart
}  // namespace Velmor
