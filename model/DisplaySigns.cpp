/*
 * Turns display settings into signs and unit labels; the functions taking settings read one value
 * and pass it to a plain counterpart.
 */
#include "model/DisplaySigns.h"

#include "model/Coin.h"
#include "model/ExchangeList.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

std::wstring getCurrencySign(int flag) {
    return ExchangeList::getInstance()->get(flag != 0 ? "cn" : "com")->getCurrencySign();
}

std::wstring getDisplayCurrencySign(PropertyManager& settings) {
    return getCurrencySign(static_cast<int32_t>(settings.getInt64("showCurrencyType")) != 0);
}

std::wstring getContractLabel(PropertyManager& settings, const std::string& contractKey) {
    return makeContractLabel(static_cast<int32_t>(settings.getInt64("showContractType")), contractKey);
}

std::wstring makeContractLabel(int type, const std::string& coinKey) {
    // Only exactly 1 selects the coin's sign, so 2 gives "张", whereas any non-zero currency type
    // selects "cn".
    return type == 1 ? getCoinSign(coinKey) : std::wstring(L"张");
}

}  // namespace NData
}  // namespace Velmor
