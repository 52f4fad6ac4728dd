#pragma once
// The signs and unit labels that prices and futures amounts are shown with. They need the
// site table and the coin signs of the market model besides the display settings, so they
// live here rather than with the settings manager (which the store holds, below the model).
//
// Threading: UI thread (the settings' getters may make a default, saved there).

#include <string>

namespace Velmor {
namespace NData {

class PropertyManager;

// The currency sign of "cn" for a non-zero flag, else of "com".
std::wstring getCurrencySign(int flag);
// The sign futures prices are shown in, by the settings' "showCurrencyType".
std::wstring getDisplayCurrencySign(PropertyManager& settings);
// The unit of futures amounts of a contract, by the settings' "showContractType".
std::wstring getContractLabel(PropertyManager& settings, const std::string& contractKey);
// type 1: the coin's sign; anything else: "张".
std::wstring makeContractLabel(int type, const std::string& coinKey);

}  // namespace NData
}  // namespace Velmor
