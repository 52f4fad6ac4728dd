#include "program/ShellWiring.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/CMainFrameWnd.h"
#include "app/ChartWindows.h"
#include "app/MainFrameStep.h"
#include "chart/CChartManager.h"
#include "ui/futures/FuturesDisplaySettingWnd.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

namespace Velmor {

MainFrameFactories ShellWiring::tradeWindowFactories() {
    MainFrameFactories factories;
    // The trade panel under the market panel, with the futures panes: the account bar of a
    // contract, and the positions and futures order views of the trade tree.
    factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
        return FuturesWindows::createTradePanel(frameName);
    };
    factories.spotOrderWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new SpotOrderTradeWnd(frameName);
    };
    factories.futuresTradeWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new FuturesTradeWnd(frameName);
    };
    factories.futuresDisplaySetting = [](HWND owner, const std::string& frameName, int x, int y) {
        (new FuturesDisplaySettingWnd(frameName))->popupAt(owner, x, y);
    };
    // The chart's windows come last: a detached chart window opens the futures display popup.
    putChartWindows(factories, charts_);
    return factories;
}

ShellWiring::ShellWiring() {
    CMainFrameWnd::setFactories(tradeWindowFactories());
    Chart::CChartManager::getInstance()->attachWindowFactories(charts_);
    mainFrameStep().getInstance = []() -> OWindowImplBase* { return CMainFrameWnd::getInstance(); };
    mainFrameStep().isReady = [](OWindowImplBase* window) {
        auto* frame = static_cast<CMainFrameWnd*>(window);
        if (!frame->isReady()) return false;
        // Said once, as the splash hands over: what the staged build cost the UI thread.
        static bool said = false;
        if (!said) {
            said = true;
            const auto listed = [](const std::vector<double>& times) {
                std::string each;
                for (double ms : times) {
                    char one[32];
                    std::snprintf(one, sizeof one, " %.1f", ms);
                    each += one;
                }
                return each;
            };
            const std::vector<double>& stages = frame->getStageTimes();
            const std::vector<double>& cpu = frame->getStageCpuTimes();
            const double longest = stages.empty() ? 0.0 : *std::max_element(stages.begin(), stages.end());
            const double longestCpu = cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end());
            std::printf("Main window: shown (its %zu build stages held the UI thread at most %.1f ms each:%s; "
                        "processor time at most %.1f ms:%s)\n",
                        stages.size(), longest, listed(stages).c_str(), longestCpu, listed(cpu).c_str());
            std::fflush(stdout);
        }
        return true;
    };
}

// The chart manager normally went with the data layer before; one still alive must not
// keep the set.
ShellWiring::~ShellWiring() {
    if (Chart::CChartManager* charts = Chart::CChartManager::peekInstance()) charts->detachWindowFactories();
}

}  // namespace Velmor
