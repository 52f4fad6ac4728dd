#pragma once
// What the trading windows say where the current account belongs to another site than the
// coin shown: each site's coins and contracts trade only with an account of that site, so
// the trader is told which account is needed instead of being shown an empty panel or a
// button that does nothing.
//
// Threading: UI thread only.

#include <string>

namespace Velmor {
namespace NData {
class Account;
class Coin;
}  // namespace NData
}  // namespace Velmor

// The account a futures contract needs.
extern const wchar_t* const kContractNeedsComAccountText;

// Which account the coin needs, or the empty text when the account may trade it.
std::wstring siteAccountNotice(const Velmor::NData::Account& account, const Velmor::NData::Coin& coin);
