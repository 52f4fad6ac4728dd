#pragma once
// How a trade tree tells the trade view container which view to show: the tree announces its
// selected node here, and the view container, listening while it is shown, shows that node's
// view. The trees never call the view container. It keeps no node of its own: each
// announcement carries it.
//
// Life: made on first use, destroyed by the exit registry.
//
// Threading: UI thread only.

#include "core/ListenerList.h"
#include "core/Singleton.h"

enum TradeTreeNode {
    kTradeTreeSpotPending = 0,     // "pending" of the spot trees: spot open orders
    kTradeTreeSpotHistory = 1,     // "history" of the spot trees: spot order history
    kTradeTreeFuturesHold = 2,     // "hold" of the futures tree: futures positions
    kTradeTreeFuturesPending = 3,  // "pending" of the futures tree: futures open orders
    kTradeTreeFuturesHistory = 4,  // "history" of the futures tree: futures order history
};

class TradeTreeSelection : public Velmor::OS::Singleton<TradeTreeSelection> {
public:
    using Listeners = Velmor::OS::ListenerList<void(int node)>;
    using Callback = Listeners::Callback;

    // Tells every listener that a tree's selected node is `node`.
    void announce(int node) { listeners.notify(node); }

    Listeners listeners;
};

// The process's selection, made on first use (null once the exit registry destroyed it).
inline TradeTreeSelection* getTradeTreeSelection() { return TradeTreeSelection::getInstance(); }
