#include "program/ShellWiring.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/CMainFrameWnd.h"
#include "app/InfoShowingWnd.h"
#include "app/MainFrameStep.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

namespace Velmor {

MainFrameFactories tradeWindowFactories() {
    MainFrameFactories factories;
    factories.spotOrderWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new SpotOrderTradeWnd(frameName);
    };
    // The trade panel under the market panel. Its futures panes (the account bar of a
    // contract, the positions and futures order views) come from the futures windows: until
    // they fill UITradePanel::FuturesPanes, the spot panes stand in.
    factories.tradePanel = [](const std::string& frameName) -> MainFrameTradePanel* {
        return new UITradePanel(frameName);
    };
    // The futures trade window is not part of the program yet: its places in the main frame
    // stay empty until its folder fills these entries (futuresTradeWindow,
    // futuresDisplaySetting), as the chart engine fills its own (marketPanel, chartWindow,
    // coinSelector, closeChartPopup).
    return factories;
}

void wireShell() {
    CMainFrameWnd::setFactories(tradeWindowFactories());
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
    // The futures switches' refusals appear in the shell's message window over the main frame.
    InfoShowingWnd::installAsFuturesSwitchMessageWindow();
}

}  // namespace Velmor
