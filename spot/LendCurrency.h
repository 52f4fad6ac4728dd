#pragma once
// The lending currencies and their codes. The borrowing figures index the currencies 0 cash
// (the site's own: CNY on "cn", USD on "com"), 1 BTC, 2 LTC; the loan windows name cash 3;
// the exchange's lending endpoints name them "1" BTC, "2" LTC and "3" cash. Every value other
// than 1 and 2 counts as cash wherever a key or a wire code is made of it.
//
// Threading: pure functions; any thread.

#include <memory>
#include <string>

namespace Velmor {
namespace NData {

class Account;

constexpr int kLendCash = 0;
constexpr int kLendBtc = 1;
constexpr int kLendLtc = 2;
constexpr int kLendCurrencyCount = 3;

// 0, 1 or 2: the index of the currency's borrowing figures.
inline int lendIndex(int currency) { return currency == kLendBtc || currency == kLendLtc ? currency : kLendCash; }
// "CASH", "BTC" or "LTC".
const char* lendCurrencyName(int currency);
// The code the lending endpoints use: "1" BTC, "2" LTC, "3" cash.
std::string lendWireSymbol(int currency);
// Decimals an amount of the currency is shown with: 2 for cash, 4 for the coins.
inline int lendDecimals(int currency) { return lendIndex(currency) == kLendCash ? 2 : 4; }
// accountKey + "." + lendCurrencyName(currency): the key of a per-currency lending list.
std::string lendAccountKey(const std::shared_ptr<Account>& account, int currency);

}  // namespace NData
}  // namespace Velmor
