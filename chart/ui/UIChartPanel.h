#pragma once
// The window that puts one frame's charts on the screen: the frame's chart view and, at its
// left edge, the drawing-tools palette (35 wide, while the frame's show-tools flag is set),
// over a 25-pixel strip of its own controls at the bottom: the six layout options (one
// group) and the options that show or hide the palette, the depth chart and the trade list.
//
// The panel keeps nothing of its own: the layout is the frame's active template layout
// (stored with the templates, so it persists across runs), the three flags are the frame's.
// Choosing a layout or a side pane tells the frame's layout listeners, and the chart view
// builds the charts again; the palette only changes the view's size.
//
// Ownership: made with `new` by the market panel and the detached chart window as a child
// window; deletes itself after its final message (its children go with it).
// Threading: UI thread only.

#include <functional>
#include <string>

#include "chart/ui/ChartWindowBase.h"
#include "model/FrameNamedObject.h"

class UIChartView;

namespace Velmor {
namespace NData {
class Frame;
}
}  // namespace Velmor

class UIChartPanel : public ChartWindowBase, public Velmor::NData::FrameNamedObject {
public:
    static constexpr int kToolsWidth = 35;
    static constexpr int kStripHeight = 25;
    static constexpr int kLayouts = 6;

    explicit UIChartPanel(const std::string& frameName);

    // Places the view and the palette in the client area, above the strip.
    void arrangeChildren();

    UIChartView* getChartView() const { return chartView; }
    CWindowWnd* getToolsPanel() const { return toolsPanel; }
    COptionUI* getLayoutOption(int layout) const { return layout >= 0 && layout < kLayouts ? layoutOptions[layout] : nullptr; }

protected:
    ~UIChartPanel() override;
    LPCTSTR GetWindowClassName() const override { return L"VQUIChartPanel"; }
    CDuiString GetSkinFile() override { return L"chart_panel.xml"; }
    void InitWindow() override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;

private:
    std::shared_ptr<Velmor::NData::Frame> frame() const;
    int frameLayout() const;

    UIChartView* chartView = nullptr;
    CWindowWnd* toolsPanel = nullptr;
    COptionUI* layoutOptions[kLayouts] = {};
    COptionUI* showToolsOption = nullptr;
    COptionUI* showOrderBookOption = nullptr;
    COptionUI* showTradeHistoryOption = nullptr;
    bool initialising = false;
};
