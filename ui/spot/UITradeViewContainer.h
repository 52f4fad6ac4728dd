#pragma once
// The right part of the trade panel: one view per trade-tree node (spot open orders, spot
// order history, futures positions, futures open orders, futures order history), each made
// the first time a tree announces its node and kept for the container's life. It follows the
// announcements only while shown; the new view is placed at once and shown one loop turn
// later, after its window has been laid out. It starts on the spot open orders.
//
// The futures views belong to the futures windows, which come later in the build: their
// maker is handed in (FuturesViewFactory). Without one, a futures node leaves the shown view.
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "core/Handler.h"
#include "core/HashMap.h"
#include "model/FrameNamedObject.h"
#include "ui/spot/TradeTreeSelection.h"

class UITradeViewContainer : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    using TradeViewMap = Velmor::Util::HashMap<int, OWindowImplBase*>;
    // The view of a futures node (kTradeTreeFuturesHold, ...Pending, ...History) for a frame,
    // not yet a window, and the window name to create it with; null when there is none.
    using FuturesViewFactory =
        std::function<OWindowImplBase*(int node, const std::string& frameName, std::wstring& windowName)>;

    UITradeViewContainer(const std::string& frameName, FuturesViewFactory futuresViews = nullptr);

    // The view of a node, made (hidden) on first need; null for a futures node without a maker.
    OWindowImplBase* getView(int node, const std::string& frameName);
    OWindowImplBase* getCurrentView() const { return currentView; }
    const TradeViewMap& getViews() const { return views; }

    void InitWindow() override;
    void Notify(TNotifyUI&) override {}

protected:
    ~UITradeViewContainer() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorUITradeViewContainer"; }
    CDuiString GetSkinFile() override { return L"empty.xml"; }
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void onNodeSelected(int node);
    void fillWithView();

    FuturesViewFactory futuresViews;
    TradeViewMap views;
    OWindowImplBase* currentView = nullptr;
    // The deferred showing of a new view; dies with the container.
    Velmor::OS::Handler showHandler;
    TradeTreeSelection::Callback selectionCallback;
};
