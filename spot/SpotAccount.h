#pragma once
// One account's spot balances per currency (the site's cash currency, BTC, LTC, ETH), its
// total and net valuation in the site currency, and the texts the account bar and the
// balance window show. Filled from the assets reply, revalued against the tickers.
//
// Threading: UI thread only.

#include <string>

#include "core/Object.h"
#include "rest/requests/AssetRequests.h"

namespace Velmor {
namespace NData {

// Nine figures of one currency.
struct CurrencyBalances {
    double available = 0;         // trading account
    double frozen = 0;            // trading account
    double borrowed = 0;          // trading account
    double lendingAvailable = 0;  // lending account
    double lendingFrozen = 0;     // lending account
    double lent = 0;              // lending account
    double futureMaxBalance = 0;  // most that can move to the futures account
    double maxBalance = 0;        // most that can move from the futures account
    double borrowInterest = 0;    // lending account "binterest"

    // What the currency adds to the total (held) and to the net (held less debts).
    double held() const { return available + frozen + lent; }
    double owed() const { return borrowed + borrowInterest; }
};

class SpotAccount : public OS::Object {
    VELMOR_CLASS_ID(SpotAccount, OS::Object)
public:
    // A currency's price in the site currency, or none when no ticker prices it.
    struct Rate {
        double value = 0;
        bool known = false;
        static Rate of(double v) { return Rate{v, true}; }
        static Rate unknown() { return Rate{}; }
    };

    // The four groups and the trading account's total and net, then every text.
    void copyFrom(const API::AccountAssets& assets);
    // Rebuilds every display text from the values (total and net included, so both show
    // the same valuation).
    void formatTexts();
    // Recomputes total and net at these prices (the site currency counts 1) and their
    // texts. A currency without a price is left out of both, and the note says which.
    void revalue(Rate btc, Rate ltc, Rate eth);

    // Truncated, not rounded: 4 decimals for coins and the maximum transfers, 2 for cash
    // and the valuation.
    std::wstring btcAvailableText = L"0.0000";
    std::wstring btcFrozenText = L"0.0000";
    std::wstring btcFutureMaxText = L"0.0000";
    std::wstring btcMaxText = L"0.0000";
    std::wstring cashAvailableText = L"0.00";
    std::wstring cashFrozenText = L"0.00";
    std::wstring cashMaxText = L"0.0000";
    std::wstring ltcAvailableText = L"0.0000";
    std::wstring ltcFrozenText = L"0.0000";
    std::wstring ltcFutureMaxText = L"0.0000";
    std::wstring ltcMaxText = L"0.0000";
    std::wstring totalText = L"0.00";
    std::wstring netText = L"0.00";
    // Empty, or which holdings the last revaluation could not price ("ETH未计入估值").
    std::wstring valuationNote;

    CurrencyBalances cash;  // CNY on "cn", USD on "com"
    CurrencyBalances btc;
    CurrencyBalances ltc;
    CurrencyBalances eth;
    double total = 0;
    double net = 0;
};

}  // namespace NData
}  // namespace Velmor
