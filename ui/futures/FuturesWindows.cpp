/*
 * Builds the futures windows and views behind plain functions, so callers need only the declared
 * types. createTradePanel passes createAccountBar and createTradeView to the panel as callbacks,
 * which lets the panel make futures panes without naming their classes.
 */
#include "ui/futures/FuturesWindows.h"

#include "ui/futures/FuturesTradeWnd.h"
#include "ui/futures/UIFuturesAccountBar.h"
#include "ui/futures/UIFuturesHoldPositionList.h"
#include "ui/futures/UIFuturesOrderContainers.h"
#include "ui/spot/TradeTreeSelection.h"
#include "ui/spot/UITradePanel.h"

namespace FuturesWindows {

FuturesTradeWnd* createTradeWindow(HWND owner, const std::string& frameName) {
    return FuturesTradeWnd::create(owner, frameName);
}

UIAccountContainer* createAccountBar(WindowImplBase* owner, CPaintManagerUI* paintManager) {
    return new UIFuturesAccountBar(owner, paintManager);
}

OWindowImplBase* createTradeView(int node, const std::string& frameName, std::wstring& windowName) {
    // windowName is written only for the three futures nodes; for any other node it keeps the
    // caller's text, so test the returned pointer before using the name.
    switch (node) {
        case kTradeTreeFuturesHold:
            windowName = L"UIFuturesHoldPositionList";
            return new UIFuturesHoldPositionList(frameName);
        case kTradeTreeFuturesPending:
            windowName = L"UIFuturesPendingContainer";
            return new UIFuturesPendingContainer(frameName);
        case kTradeTreeFuturesHistory:
            windowName = L"UIFuturesHistoryContainer";
            return new UIFuturesHistoryContainer(frameName);
        default:
            return nullptr;
    }
}

UITradePanel* createTradePanel(const std::string& frameName) {
    // The panel gets functions, not finished panes: nothing futures-specific is constructed here.
    UITradePanel::FuturesPanes futures;
    futures.accountBar = createAccountBar;
    futures.views = createTradeView;
    return new UITradePanel(frameName, futures);
}

}  // namespace FuturesWindows
