#pragma once
// The order kind last chosen in an order window or in an order-list tab, shared by every
// window that shows one kind at a time: picking a kind in the spot or futures order window
// turns the list containers to that kind's tab, and picking a tab turns the order window.
//
// A writer stores the kind and then tells every listener, also when the kind did not change
// (a tab click must reach its own container). A window whose range does not hold the stored
// kind (spot windows 0 to 6, futures windows 7 and 8) first stores its own default without
// telling anyone (kindWithin). Windows listen while shown.
//
// Life: made on first use, destroyed by the exit registry.
//
// Threading: UI thread only.

#include "core/ListenerList.h"
#include "core/Singleton.h"

enum OrderKind {
    kOrderKindLimit = 0,
    kOrderKindMarket = 1,
    kOrderKindIceberg = 2,
    kOrderKindTrail = 3,
    kOrderKindTWAP = 4,
    kOrderKindOco = 5,
    kOrderKindTrigger = 6,
    kOrderKindFuturesNormal = 7,  // futures limit and market
    kOrderKindFuturesTrail = 8,
};

class OrderKindSelection : public Velmor::OS::Singleton<OrderKindSelection> {
public:
    using Listeners = Velmor::OS::ListenerList<void(int kind)>;
    using Callback = Listeners::Callback;

    int getKind() const { return kind_; }
    // Stores the kind and tells every listener, whether or not it changed.
    void select(int kind);
    // The stored kind; one outside first..last is replaced by `fallback` first, without
    // telling the listeners.
    int kindWithin(int first, int last, int fallback);

    Listeners listeners;

private:
    int kind_ = kOrderKindLimit;
};

// The process's selection, made on first use (null once the exit registry destroyed it).
OrderKindSelection* getOrderKindSelection();
