#pragma once
// The cursor: a cross-hair in the data areas (in the cross-cursor mode only), a tag with the
// value at the cursor on the value axis and a tag with the cursor bar's date and time on the
// time axis (in every mode). Drawn last in the overlay pass.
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

class CSelectionPlotter : public CPlotter {
    VELMOR_CLASS_ID(CSelectionPlotter, CPlotter)
public:
    explicit CSelectionPlotter(const std::string& name);
    ~CSelectionPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    bool reportsDrawnAreas() const override { return true; }

    std::unique_ptr<Gdiplus::Pen> pen;
};

class CRangeSelectionPlotter : public CPlotter {
    VELMOR_CLASS_ID(CRangeSelectionPlotter, CPlotter)
public:
    explicit CRangeSelectionPlotter(const std::string& name);
    ~CRangeSelectionPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    bool reportsDrawnAreas() const override { return true; }

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> fill;
    std::unique_ptr<Gdiplus::SolidBrush> text;
};

class CTimelineSelectionPlotter : public CPlotter {
    VELMOR_CLASS_ID(CTimelineSelectionPlotter, CPlotter)
public:
    explicit CTimelineSelectionPlotter(const std::string& name);
    ~CTimelineSelectionPlotter() override;
    void applyTheme(CTheme* theme) override;
    void draw(Gdiplus::Graphics* graphics) override;
    bool reportsDrawnAreas() const override { return true; }

    std::unique_ptr<Gdiplus::Pen> pen;
    std::unique_ptr<Gdiplus::SolidBrush> fill;
    std::unique_ptr<Gdiplus::SolidBrush> text;
};

}  // namespace Chart
}  // namespace Velmor
