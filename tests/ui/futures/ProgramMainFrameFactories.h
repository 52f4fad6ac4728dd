#pragma once
// The main window's trade panel and order windows as the program hands them to it, for the
// tests that open the whole main window.

#include <functional>
#include <string>

#include "app/MainFrameFactories.h"
#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/FuturesWindows.h"
#include "ui/spot/SpotOrderTradeWnd.h"
#include "ui/spot/UITradePanel.h"

namespace FuturesUiTest {

// onPanel, when given, is told of the trade panel the main window makes.
inline MainFrameFactories programMainFrameFactories(std::function<void(UITradePanel*)> onPanel = nullptr) {
    MainFrameFactories factories;
    factories.tradePanel = [onPanel](const std::string& frameName) -> MainFrameTradePanel* {
        UITradePanel* panel = FuturesWindows::createTradePanel(frameName);
        if (onPanel) onPanel(panel);
        return panel;
    };
    factories.spotOrderWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new SpotOrderTradeWnd(frameName);
    };
    factories.futuresTradeWindow = [](const std::string& frameName) -> CWindowWnd* {
        return new FuturesTradeWnd(frameName);
    };
    return factories;
}

}  // namespace FuturesUiTest
