// The display helpers of the settings manager that need the site table and the coin signs;
// they live with the market model, which the store comes before.

#include "model/Coin.h"
#include "model/ExchangeList.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

std::wstring PropertyManager::getCurrencySign(int flag) {
    return ExchangeList::getInstance()->get(flag != 0 ? "cn" : "com")->getCurrencySign();
}

std::wstring PropertyManager::getDisplayCurrencySign() {
    return getCurrencySign(static_cast<int32_t>(getInt64("showCurrencyType")) != 0);
}

std::wstring PropertyManager::getContractLabel(const std::string& contractKey) {
    return makeContractLabel(static_cast<int32_t>(getInt64("showContractType")), contractKey);
}

std::wstring PropertyManager::makeContractLabel(int type, const std::string& coinKey) {
    return type == 1 ? getCoinSign(coinKey) : std::wstring(L"张");
}

}  // namespace NData
}  // namespace Velmor
