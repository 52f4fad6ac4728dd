/*
 * Fills two tables of window factories with callbacks that construct or open chart windows, and
 * adapts the loading popup to the indicator interface the chart code uses. The adapter holds both
 * a raw pointer to the popup and its window handle. Its methods ask the handle whether the window
 * still exists before they follow the pointer.
 */
#include "app/ChartWindows.h"

#include <memory>

#include "app/CUILoadingIcon.h"
#include "app/controls/CustomControls.h"
#include "chart/CChartManager.h"
#include "chart/ChartLayouts.h"
#include "chart/ui/ChartToolWindows.h"
#include "chart/ui/ChartWindowBase.h"
#include "chart/ui/FrameWnd.h"
#include "chart/ui/UICoinSelector.h"
#include "chart/ui/UIMarketPanel.h"

namespace Velmor {

namespace {

// The shell's loading animation over a chart area: a 40 x 40 popup of the chart's window,
// closed with the area unless the chart's window (and with it the popup) went first.
class ChartLoadingIcon : public Chart::LoadingIndicator {
public:
    explicit ChartLoadingIcon(CWindowWnd* host) : icon_(new CUILoadingIcon) {
        window_ = icon_->Create(host->GetHWND(), L"LoadingIcon", WS_POPUP | WS_BORDER | WS_SYSMENU, 0, 0, 0, 0, 0);
    }
    // After forgetWindow() the popup is left alone here, whatever its handle says.
    ~ChartLoadingIcon() override {
        if (!forgotten_ && alive()) icon_->Close();
    }
    void start() override {
        if (alive()) icon_->start();
    }
    void stop() override {
        if (alive()) icon_->stop();
    }
    // stop() sets the frame index to -1, so an index of 0 or more in an existing window means
    // running.
    bool isRunning() const override { return alive() && icon_->getFrameIndex() >= 0; }
    void moveTo(int x, int y) override {
        if (alive()) ::MoveWindow(window_, x, y, kSize, kSize, TRUE);
    }
    void forgetWindow() override { forgotten_ = true; }

private:
    // The popup deletes itself with its window, so icon_ may dangle. A null handle, left by a
    // failed creation, also counts as not alive.
    bool alive() const { return window_ && ::IsWindow(window_); }

    CUILoadingIcon* icon_;
    HWND window_ = nullptr;
    bool forgotten_ = false;
};

}  // namespace

void putChartWindows(MainFrameFactories& factories, Chart::ChartWindowFactories& charts) {
    charts.controls = [](LPCTSTR className) { return createCustomControl(className); };
    putChartToolWindows(charts);
    charts.loadingIndicator = [](CWindowWnd* host) -> std::unique_ptr<Chart::LoadingIndicator> {
        return std::make_unique<ChartLoadingIcon>(host);
    };
    // Takes the entry as it stands now; a later change to it would not reach the chart.
    charts.futuresDisplay = factories.futuresDisplaySetting;
    factories.marketPanel = [](const std::string& frameName) -> CWindowWnd* { return new UIMarketPanel(frameName); };
    factories.openChartWindow = [] { FrameWnd::openNext(); };
    factories.coinSelector = [](HWND owner, const std::string& frameName, int x, int y) {
        UICoinSelector::popup(owner, new UICoinSelector(frameName), x, y);
    };
    factories.closeChartPopup = [](const std::string& frameName) {
        if (Chart::CChartManager* charts = Chart::CChartManager::peekInstance()) charts->registerChartWindow(nullptr, frameName);
    };
}

}  // namespace Velmor
