/*
 * Matches the account's site against the coin's; on a mismatch the futures notice comes first,
 * whatever site the contract names, then the spot notice by site.
 */
#include "ui/spot/SiteAccountNotice.h"

#include "model/Account.h"
#include "model/Coin.h"

const wchar_t* const kContractNeedsComAccountText = L"合约交易需使用国际站账户";

std::wstring siteAccountNotice(const Velmor::NData::Account& account, const Velmor::NData::Coin& coin) {
    if (account.getFirstNamePart() == coin.getSite()) return std::wstring();
    if (coin.kind == Velmor::NData::COIN_FUTURES) return kContractNeedsComAccountText;
    return coin.getSite() == "com" ? L"国际站币种需使用国际站账户"
                                   : L"中国站币种需使用中国站账户";
}
