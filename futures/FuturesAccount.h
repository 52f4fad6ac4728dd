#pragma once
// The futures funds of one logged-in account, named by the account key: per coin (BTC, LTC)
// the available and openable amounts, the lever rate, a cross-margin record and a
// fixed-margin record with one row per contract. Filled from the futures user-information
// reply and kept current by the futures account manager; the account bars, the transfer
// and fixed-margin windows and the margin editor read the derived figures below.
//
// Amounts are in the coin, prices in USD per coin; a contract is worth 100 USD (BTC) or
// 10 USD (LTC). Figures that cannot be computed (a price of 0, a lever rate of 0, values
// that are not finite) are NaN, shown as "--" (FuturesNumbers.h).
//
// Threading: decode runs on a REST pool thread on a fresh record nobody else holds; every
// other use, copyFrom included, is on the UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/NamedObject.h"

namespace Velmor {
namespace NData {

enum BondType { BOND_CROSS = 1, BOND_FIXED = 2 };

struct FixedContractRow {
    double available = 0;
    double balance = 0;
    double bond = 0;
    std::string contractId;  // decimal digits of the 64-bit contract id
    double freeze = 0;
    double profit = 0;
    double unprofit = 0;
};

struct FixedMarginFunds {
    double rights = 0;
    double balance = 0;
    double profit = 0;
    double unprofit = 0;
    std::vector<FixedContractRow> contracts;
};

struct CrossMarginFunds {
    // Stored without the unrealised profit: the equity is accountRights + profitUnreal, so
    // it follows every revaluation of profitUnreal.
    double accountRights = 0;
    double keepDeposit = 0;  // margin held by positions and pending orders
    double profitReal = 0;
    double profitUnreal = 0;
    double riskRate = 0;
    double balance = 0;
};

struct FuturesCoinFunds {
    double available = 0;
    double availableOpen = 0;
    int32_t leverRate = 10;
    FixedMarginFunds fixed;
    CrossMarginFunds cross;
};

class FuturesAccount : public NamedObject {
    VELMOR_CLASS_ID(FuturesAccount, NamedObject)
public:
    explicit FuturesAccount(const std::string& key) : NamedObject(key) {}

    // Fills this record from the "info" object of the user-information reply. Only members
    // present with a usable type change their field; "bondType" 2 sends "btc"/"ltc" into
    // the fixed records, anything else into the cross records.
    void decode(const rapidjson::Value& info);
    // Every field but the name.
    void copyFrom(const FuturesAccount& other);

    FuturesCoinFunds& funds(bool isBtc) { return isBtc ? btc : ltc; }
    const FuturesCoinFunds& funds(bool isBtc) const { return isBtc ? btc : ltc; }
    // "BTC" selects btc, any other text ltc.
    const FuturesCoinFunds& funds(const std::string& coin) const { return funds(coin == "BTC"); }

    // cross: accountRights + profitUnreal; fixed: balance + sum of (bond + unprofit).
    double getRights(bool cross, bool isBtc) const;
    double getProfitReal(bool cross, bool isBtc) const;
    double getProfitUnreal(bool cross, bool isBtc) const;
    // The risk figure in percent against the held margin x (below 1e-7 counts as 1); not
    // known when x or the equity is not.
    double getRiskRateValue(double keepDeposit, bool isBtc) const;
    // What can be moved out of the fixed-margin funds of "BTC" (or the other coin).
    double getFixedTransferable(const std::string& coin) const;

    // Row lookups by contract id in the fixed record of "BTC" or "LTC" (any other coin: 0).
    // getContractAvailable answers the fixed balance when no row has the id.
    double getContractAvailable(const std::string& contractId, const std::string& coin) const;
    double getContractBalance(const std::string& contractId, const std::string& coin) const;
    double getContractFreeze(const std::string& contractId, const std::string& coin) const;
    double getContractBond(const std::string& contractId, const std::string& coin) const;
    double getContractProfit(const std::string& contractId, const std::string& coin) const;
    double getContractUnprofit(const std::string& contractId, const std::string& coin) const;

    // Margin free for a contract: cross, the equity less the held margin; fixed, the coin's
    // free balance and the free value of the other contracts, plus this contract's when it is
    // negative.
    double getFreeMargin(bool isBtc, const std::string& contractId, bool cross) const;
    // Estimated liquidation price of cross positions (long and short contract counts L and
    // S, net contracts per price N, realised profit R); 0 without positions or for a
    // negative quotient, not known when it cannot be computed.
    double estimateLiquidationPrice(bool isBtc, double longContracts, double shortContracts, double netPerPrice,
                                    double realisedProfit) const;

    FuturesCoinFunds btc;
    FuturesCoinFunds ltc;
    int32_t bondType = 0;
    int32_t contractSymbol = 0;
    int32_t currencySymbol = 0;
    int32_t isAutoConvert = 0;
    std::string masterAccountId;
    std::string nickname;

private:
    const FixedContractRow* findRow(const std::string& contractId, const std::string& coin) const;
};

}  // namespace NData
}  // namespace Velmor
