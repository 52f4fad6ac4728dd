#pragma once
// The value axis right of each data area, with small buttons in its top-right corner while
// the mouse is over it: the price axis has one (the overlay indicator's parameters), a
// sub-chart's axis three (its indicator's parameters, maximise/restore, close). A sub-chart
// is maximised while its axis's placement is 5.
//
// The parameter editor the settings buttons open is a window of the chart's panels, which
// the chart manager is given (ChartWindowFactories); without it the buttons open nothing.
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "chart/CButton.h"
#include "chart/ChartLayouts.h"

namespace Velmor {
namespace Chart {

class CValueAxisArea : public CChartArea, public SignalReceiver {
    VELMOR_CLASS_ID(CValueAxisArea, CChartArea)
public:
    CValueAxisArea(const std::string& name, int barWidth);
    ~CValueAxisArea() override;

    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    bool layout(int left, int top, int right, int bottom, bool force) override;
    CChartArea* setHovered(CChartArea* area) override;
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;

    // The data area's name: the axis name up to its last "Range".
    std::string dataAreaName() const;
    // The buttons in drawing order.
    const std::vector<CChartArea*>& buttons() const { return bar.children; }

    CLinearLayout bar;

protected:
    void openEditor(int dy);
    const int barWidth_;
};

class CMainRangeArea : public CValueAxisArea {
    VELMOR_CLASS_ID(CMainRangeArea, CValueAxisArea)
public:
    explicit CMainRangeArea(const std::string& name);
    // Opens the overlay indicator's editor when one is shown.
    void onSettingsClicked();

    CButton settings;
};

class CIndicatorRangeArea : public CValueAxisArea {
    VELMOR_CLASS_ID(CIndicatorRangeArea, CValueAxisArea)
public:
    explicit CIndicatorRangeArea(const std::string& name);
    CChartArea* onDoubleClick(int x, int y) override;
    void onSettingsClicked();
    void toggleMaximised();
    // The sub-chart goes at the next layout of the frame.
    void onCloseClicked();
    bool isMaximised() const { return placement == 5; }

    CButton close;
    CButton maximise;
    CButton settings;
};

}  // namespace Chart
}  // namespace Velmor
