#pragma once
// The order kind last chosen in an order window or an order-list tab, shared by every order
// window and list container so that they show the same kind: picking a kind in the spot
// order window switches the lists' tab, and picking a tab switches the window's kind.
//
// A writer stores the kind and then notifies every listener with it, also when it did not
// change. A window that reads a kind outside its own range (spot windows 0 to 6, futures
// windows 7 and 8) first stores its default without notifying. Windows subscribe while
// shown.
//
// Life: created on first use, destroyed by the exit registry.
// Threading: UI thread only.

#include "core/ListenerList.h"
#include "core/Singleton.h"

enum OrderKind : int {
    ORDER_KIND_LIMIT = 0,
    ORDER_KIND_MARKET = 1,
    ORDER_KIND_ICEBERG = 2,
    ORDER_KIND_TRAIL = 3,
    ORDER_KIND_TWAP = 4,
    ORDER_KIND_OCO = 5,
    ORDER_KIND_TRIGGER = 6,
    ORDER_KIND_FUTURES_NORMAL = 7,  // futures limit and market
    ORDER_KIND_FUTURES_TRAIL = 8,
};

class OrderKindSelection : public Velmor::OS::Singleton<OrderKindSelection> {
public:
    using Listeners = Velmor::OS::ListenerList<void(int)>;

    int getKind() const { return kind_; }
    // Stores the kind without telling anyone (a window putting its default in place).
    void storeKind(int kind) { kind_ = kind; }
    // Stores the kind, then notifies every listener with it.
    void selectKind(int kind) {
        kind_ = kind;
        listeners.notify(kind);
    }
    static bool isSpotKind(int kind) { return kind >= ORDER_KIND_LIMIT && kind <= ORDER_KIND_TRIGGER; }

    Listeners listeners;

private:
    friend class Velmor::OS::Singleton<OrderKindSelection>;
    OrderKindSelection() = default;
    ~OrderKindSelection() = default;

    int kind_ = ORDER_KIND_LIMIT;
};

inline OrderKindSelection* getOrderKindSelection() { return OrderKindSelection::getInstance(); }
