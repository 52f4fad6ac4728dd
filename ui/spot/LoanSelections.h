#pragma once
// What the loan management window shares with the list pages it shows: the lending
// currency every page shows (LoanCurrencySelection: 1 BTC, 2 LTC, 3 the site's cash,
// CNY on "cn" and USD on "com"; 3 at first) and the page tabs' clicks (LoanPageEvent: 0
// borrows awaiting repayment, 1 borrows not lent yet, 2 the history). The window writes,
// the pages and the view container listen.
//
// The currency is never reset: a loan window opened again in the same run starts on the
// currency last chosen. A writer notifies also when the value did not change, so a click
// on the chosen currency loads the visible page again.
//
// Life: created on first use, destroyed by the exit registry.
// Threading: UI thread only.

#include "core/ListenerList.h"
#include "core/Singleton.h"

class LoanCurrencySelection : public Velmor::OS::Singleton<LoanCurrencySelection> {
public:
    using Listeners = Velmor::OS::ListenerList<void(const int&)>;
    static constexpr int kBtc = 1;
    static constexpr int kLtc = 2;
    static constexpr int kCash = 3;

    int getValue() const { return value_; }
    // Stores the currency, then tells every listener.
    void select(int currency) {
        value_ = currency;
        listeners.notify(currency);
    }

    Listeners listeners;

private:
    friend class Velmor::OS::Singleton<LoanCurrencySelection>;
    LoanCurrencySelection() = default;
    ~LoanCurrencySelection() = default;

    int value_ = kCash;
};

class LoanPageEvent : public Velmor::OS::Singleton<LoanPageEvent> {
public:
    using Listeners = Velmor::OS::ListenerList<void(const int&)>;
    static constexpr int kWaitingRepay = 0;
    static constexpr int kUnlent = 1;
    static constexpr int kHistory = 2;

    void select(int page) { listeners.notify(page); }

    Listeners listeners;

private:
    friend class Velmor::OS::Singleton<LoanPageEvent>;
    LoanPageEvent() = default;
    ~LoanPageEvent() = default;
};

inline LoanCurrencySelection* getLoanCurrencySelection() { return LoanCurrencySelection::getInstance(); }
inline LoanPageEvent* getLoanPageEvent() { return LoanPageEvent::getInstance(); }
