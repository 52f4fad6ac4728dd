#pragma once
// The value axis: its background, its tick labels (trailing zeros dropped), and its buttons
// while the mouse is over it.
//
// Threading: UI thread only.

#include <memory>

#include "chart/CPlotter.h"

namespace Gdiplus {
class Image;
class Pen;
class SolidBrush;
}  // namespace Gdiplus

namespace Velmor {
namespace Chart {

class CRangeAreaBackgroundPlotter : public CBackgroundPlotter {
    VELMOR_CLASS_ID(CRangeAreaBackgroundPlotter, CBackgroundPlotter)
public:
    explicit CRangeAreaBackgroundPlotter(const std::string& name) : CBackgroundPlotter(name) {}
    void applyTheme(CTheme* theme) override {}
    void draw(Gdiplus::Graphics* graphics) override;
    // What it fills (nothing when the area is unchanged), which bounds the base pass.
    bool reportsDrawnAreas() const override { return true; }
};

class CRangePlotter : public CPlotter {
    VELMOR_CLASS_ID(CRangePlotter, CPlotter)
public:
    explicit CRangePlotter(const std::string& name);
    ~CRangePlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    // The width of v's "%.2f" label in the chart font plus 16 (the value-axis column grows
    // until its labels fit).
    static int labelWidth(double v);

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> brush;
};

// The buttons of a value axis, drawn while the mouse is over it.
class CRangeAreaToolPlotter : public CPlotter {
    VELMOR_CLASS_ID(CRangeAreaToolPlotter, CPlotter)
public:
    explicit CRangeAreaToolPlotter(const std::string& name);
    ~CRangeAreaToolPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    bool reportsDrawnAreas() const override { return true; }

protected:
    // The picture of the button at the index, or null.
    virtual Gdiplus::Image* imageFor(int index) = 0;
    virtual bool shown() = 0;
    std::unique_ptr<Gdiplus::SolidBrush> brush;
};

class CMainRangeAreaToolPlotter : public CRangeAreaToolPlotter {
    VELMOR_CLASS_ID(CMainRangeAreaToolPlotter, CRangeAreaToolPlotter)
public:
    explicit CMainRangeAreaToolPlotter(const std::string& name);
    ~CMainRangeAreaToolPlotter() override;

protected:
    Gdiplus::Image* imageFor(int index) override { return settings.get(); }
    // Only with an overlay indicator.
    bool shown() override;

private:
    std::unique_ptr<Gdiplus::Image> settings;
};

class CIndicatorRangeAreaToolPlotter : public CRangeAreaToolPlotter {
    VELMOR_CLASS_ID(CIndicatorRangeAreaToolPlotter, CRangeAreaToolPlotter)
public:
    explicit CIndicatorRangeAreaToolPlotter(const std::string& name);
    ~CIndicatorRangeAreaToolPlotter() override;

protected:
    Gdiplus::Image* imageFor(int index) override;
    bool shown() override { return true; }

private:
    std::unique_ptr<Gdiplus::Image> close, maximise, restore, settings;
};

}  // namespace Chart
}  // namespace Velmor
