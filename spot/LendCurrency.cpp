/*
 * Maps a currency value to its name, wire code and list key, folding it through lendIndex first,
 * so that 0, 3 and -1 all end as cash.
 */
#include "spot/LendCurrency.h"

#include "model/AccountKeys.h"

namespace Velmor {
namespace NData {

const char* lendCurrencyName(int currency) {
    switch (lendIndex(currency)) {
        case kLendBtc: return "BTC";
        case kLendLtc: return "LTC";
        default: return "CASH";
    }
}

std::string lendWireSymbol(int currency) {
    switch (lendIndex(currency)) {
        case kLendBtc: return "1";
        case kLendLtc: return "2";
        default: return "3";
    }
}

std::string lendAccountKey(const std::shared_ptr<Account>& account, int currency) {
    // The string argument selects a different overload from this one, which takes an int.
    return lendAccountKey(account, std::string(lendCurrencyName(currency)));
}

}  // namespace NData
}  // namespace Velmor
