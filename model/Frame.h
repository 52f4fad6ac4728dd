#pragma once
// The model behind one market window: the main window is the frame "frame0", each detached
// chart window has its own frame ("frame1" to "frame5"). It records the coin the window
// shows, the window itself, the window's chart-template slot and the chart's flags, and it
// carries the signals through which the window's panes tell each other what happened.
//
// Signals (each notified on the UI thread, in subscription order):
//   coinChanged(frame)            the frame now shows another coin (setCoinKey);
//   chartLayoutChanged(frame, force)  the chart panel changed the frame's layout or a chart
//                                 flag; the chart views lay themselves out again;
//   orderBookClicked(params)      a row of the frame's order book was clicked;
//   layoutRequested(frame)        a pane (account bar, trade panel) asks the frame's window
//                                 to lay its panes out again;
//   tradeRequested(frame)         the window should show the order window that fits the
//                                 frame's coin (spot or futures);
//   popupOpened(frame), popupClosed(frame)  a window opened over the frame's window, or went;
//                                 the main window hides its floating order windows meanwhile.
//
// Threading: UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core/ListenerList.h"
#include "model/FrameNamedObject.h"
#include "model/OrderBookClickedParams.h"

class CWindowWnd;

namespace Velmor {
namespace Chart {
class TemplateSlot;
}

namespace NData {

class Frame : public FrameNamedObject {
    VELMOR_CLASS_ID(Frame, FrameNamedObject)
public:
    static constexpr int kMaxFrames = 6;
    // Indexes into chartFlags.
    enum ChartFlag { kShowOrderBook = 0, kShowTradeHistory = 1, kShowTools = 2 };

    using FrameListeners = OS::ListenerList<void(Frame&)>;
    using FrameCallback = FrameListeners::Callback;
    using LayoutListeners = OS::ListenerList<void(Frame&, bool force)>;
    using OrderBookListeners = OS::ListenerList<void(const OrderBookClickedParams&)>;

    // name: "frame" and an index 0 to 5; any other name throws OS::Exception. The window is
    // not owned. The template slot is the chart template registry's slot of the frame's
    // index (the frame manager looks it up), null without one.
    Frame(const std::string& name, CWindowWnd* window, Chart::TemplateSlot* templateSlot = nullptr);

    // Stores a key that differs from the present one and tells coinChanged; an equal key
    // changes nothing.
    void setCoinKey(const std::string& key);
    const std::string& getCoinKey() const { return coinKey; }
    CWindowWnd* getWindow() const { return window; }

    FrameListeners coinChanged;
    LayoutListeners chartLayoutChanged;
    OrderBookListeners orderBookClicked;
    FrameListeners layoutRequested;
    FrameListeners tradeRequested;
    FrameListeners popupOpened;
    FrameListeners popupClosed;

    CWindowWnd* window;
    std::string coinKey;
    Chart::TemplateSlot* templateSlot = nullptr;
    // Read and written by the chart engine and panel: order book shown, trade history
    // shown, drawing tools shown.
    uint8_t chartFlags[3] = {1, 1, 0};
};

}  // namespace NData
}  // namespace Velmor
