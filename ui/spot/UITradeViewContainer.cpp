/*
 * Shows the order view that matches the node announced through TradeTreeSelection. getView makes
 * each view on first need and caches it by node; onNodeSelected hides the old view, makes the new
 * one current and sizes it, while showing it is posted to showHandler. The container listens from
 * WM_SHOWWINDOW with true until the one with false, so it must be shown before a tree announces or
 * it misses the node.
 */
#include "ui/spot/UITradeViewContainer.h"

#include "core/Exception.h"
#include "ui/spot/PaneLayout.h"
#include "ui/spot/UISpotHistoryContainer.h"
#include "ui/spot/UISpotPendingContainer.h"

UITradeViewContainer::UITradeViewContainer(const std::string& frameName, FuturesViewFactory futuresViews)
    : Velmor::NData::FrameNamedObject(frameName), futuresViews(std::move(futuresViews)) {
    selectionCallback = [this](int node) { onNodeSelected(node); };
}

UITradeViewContainer::~UITradeViewContainer() {
    if (auto* selection = TradeTreeSelection::peekInstance()) selection->listeners.remove(&selectionCallback);
}

OWindowImplBase* UITradeViewContainer::getView(int node, const std::string& frameName) {
    if (views.containsKey(node)) return views.get(node);
    OWindowImplBase* view = nullptr;
    std::wstring windowName;
    switch (node) {
        case kTradeTreeSpotPending:
            view = new UISpotPendingContainer(frameName);
            windowName = L"UISpotPendingContainer";
            break;
        case kTradeTreeSpotHistory:
            view = new UISpotHistoryContainer(frameName);
            windowName = L"UISpotHistoryContainer";
            break;
        case kTradeTreeFuturesHold:
        case kTradeTreeFuturesPending:
        case kTradeTreeFuturesHistory:
            // With no maker, or a maker that returns null, nothing is cached: onNodeSelected keeps
            // the current view, and the next announcement of the node tries again.
            if (!futuresViews) return nullptr;
            view = futuresViews(node, frameName, windowName);
            if (!view) return nullptr;
            break;
        default:
            throw Velmor::OS::Exception();
    }
    view->Create(m_hWnd, windowName.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
    // The view is created with WS_VISIBLE, so it is hidden here until a caller chooses it;
    // InitWindow and onNodeSelected show it themselves.
    view->ShowWindow(false, true);
    views.put(node, view);
    return view;
}

void UITradeViewContainer::InitWindow() {
    // Whatever the frame's coin, the first announcement of a tree decides from here.
    currentView = getView(kTradeTreeSpotPending, getFirstNamePart());
    currentView->ShowWindow(true, true);
}

LRESULT UITradeViewContainer::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    fillWithView();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void UITradeViewContainer::fillWithView() {
    if (currentView) fillClientArea(m_hWnd, currentView->GetHWND());
}

LRESULT UITradeViewContainer::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    if (currentView) currentView->ShowWindow(wParam != 0, true);
    TradeTreeSelection* selection = getTradeTreeSelection();
    if (wParam) selection->listeners.add(&selectionCallback);
    else selection->listeners.remove(&selectionCallback);
    return 0;
}

void UITradeViewContainer::onNodeSelected(int node) {
    OWindowImplBase* view = getView(node, getFirstNamePart());
    // Repeated announcements of the same node stop here, so the view is not hidden and shown
    // again.
    if (!view || view == currentView) return;
    if (currentView) currentView->ShowWindow(false, true);
    currentView = view;
    // Shown once it has been placed and laid out, and only while the container is.
    showHandler.post([this] {
        // Reads currentView when it runs, not the view of the call that posted it: if history and
        // then pending are selected before the first post runs, both posts show pending and
        // history stays hidden.
        if (currentView && ::IsWindowVisible(m_hWnd)) currentView->ShowWindow(true, true);
    });
    fillWithView();
}
