#pragma once
// The depth chart's area (frame + ".order.main"): a data area 223 pixels wide with the
// merge-step buttons in its footer and two invisible buttons over the currency sign and the
// amount unit of its header, which switch the display settings of futures contracts. The
// mouse over a row shows the hand (main window only) and a click hands the row to the
// frame's order forms (OrderBookPlotter::pickRow).
//
// Threading: UI thread only.

#include <string>

#include "chart/CButton.h"
#include "chart/ChartLayouts.h"

namespace Velmor {
namespace Chart {

class OrderBookPlotter;

class COrderBookArea : public CDataViewArea, public SignalReceiver {
    VELMOR_CLASS_ID(COrderBookArea, CDataViewArea)
public:
    static constexpr int kWidth = 223;
    static constexpr int kMergeSteps = 3;

    explicit COrderBookArea(const std::string& name);
    ~COrderBookArea() override;

    void measure(Gdiplus::Graphics* graphics, int width, int height) override;
    bool layout(int left, int top, int right, int bottom, bool force) override;
    CChartArea* onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    CChartArea* onMouseDown(int x, int y) override;
    int onMouseUp(int x, int y) override;

    void onButtonClicked(CButton* button);
    // The ladder's plotter (area name + ".main"), or null.
    OrderBookPlotter* plotter() const;

    CLinearLayout mergeButtonRow;
    CButton mergeButtons[kMergeSteps];
    CButton currencyButton;
    CButton unitButton;
};

}  // namespace Chart
}  // namespace Velmor
