#include "chart/ui/ChartToolWindows.h"

#include <map>
#include <memory>
#include <string>

#include "chart/ChartLayouts.h"
#include "chart/ui/CUIKlinePeriodWnd.h"
#include "chart/ui/UIChartPanel.h"
#include "chart/ui/UIChartToolsPanel.h"
#include "chart/ui/UISetIndexParamWnd.h"

namespace {

// The live bars by pane, for findPeriodBar.
// (Handles are never reused, so a live handle means a live bar.)
std::map<std::string, std::pair<HWND, CUIKlinePeriodWnd*>>& chartToolWindowsBars() {
    static std::map<std::string, std::pair<HWND, CUIKlinePeriodWnd*>> bars;
    return bars;
}

// A pane's period bar as its strip carries it: a child window of the chart view, closed with
// the strip unless the view (and with it the bar) went first.
class KlinePeriodBarWindow : public Velmor::Chart::PeriodBarWindow {
public:
    KlinePeriodBarWindow(CWindowWnd* host, const std::string& pane) : bar_(new CUIKlinePeriodWnd(pane, host)), pane_(pane) {
        window_ = bar_->Create(host->GetHWND(), L"DrawLine", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                               0, 0, 0, 0);
        if (window_) chartToolWindowsBars()[pane_] = {window_, bar_};
    }
    ~KlinePeriodBarWindow() override {
        forget();
        if (!forgotten_ && alive()) bar_->Close(1);
    }
    void place(int left, int top, int width, int height) override {
        if (alive()) ::MoveWindow(window_, left, top, width, height, TRUE);
    }
    void forgetWindow() override {
        forget();
        forgotten_ = true;
    }

private:
    bool alive() const { return window_ && ::IsWindow(window_); }
    void forget() {
        auto it = chartToolWindowsBars().find(pane_);
        if (it != chartToolWindowsBars().end() && it->second.second == bar_) chartToolWindowsBars().erase(it);
    }

    CUIKlinePeriodWnd* bar_;
    std::string pane_;
    HWND window_ = nullptr;
    bool forgotten_ = false;
};

}  // namespace

void putChartToolWindows(Velmor::Chart::ChartWindowFactories& factories) {
    factories.periodBar = [](CWindowWnd* host, const std::string& pane) -> std::unique_ptr<Velmor::Chart::PeriodBarWindow> {
        return std::make_unique<KlinePeriodBarWindow>(host, pane);
    };
    factories.toolsPanel = [](const std::string&) -> CWindowWnd* { return new UIChartToolsPanel; };
    factories.parameterEditor = [](const std::string& area, POINT screen) { UISetIndexParamWnd::open(area, screen); };
}

CUIKlinePeriodWnd* findPeriodBar(const std::string& pane) {
    auto it = chartToolWindowsBars().find(pane);
    return it == chartToolWindowsBars().end() || !::IsWindow(it->second.first) ? nullptr : it->second.second;
}
