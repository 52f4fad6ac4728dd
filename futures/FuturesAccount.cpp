/*
 * Decodes a reply into BTC and LTC funds and computes margin, profit and price figures from them
 * on demand. decode reads the margin mode first, and that mode decides whether a coin's object
 * lands in its fixed or its cross record. The decoded values then move into a long-lived record
 * through copyFrom. The figures are computed from the stored fields at each call and nothing is
 * cached, so a changed field shows in the next answer.
 */
#include "futures/FuturesAccount.h"

#include <algorithm>
#include <cmath>

#include "futures/FuturesJson.h"
#include "futures/FuturesNumbers.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(FuturesAccount);

namespace {

using namespace FuturesJson;

// Rows are appended, not replaced, so the target must start empty: decoding twice into one record
// would list its contracts twice and double the sums built on them.
void decodeFixed(const rapidjson::Value& v, FixedMarginFunds& fixed) {
    readNumber(v, "balance", fixed.balance);
    const auto it = v.FindMember("contracts");
    if (it != v.MemberEnd() && it->value.IsArray()) {
        for (const rapidjson::Value& c : it->value.GetArray()) {
            FixedContractRow row;
            readNumber(c, "available", row.available);
            readNumber(c, "balance", row.balance);
            readNumber(c, "bond", row.bond);
            readIdText(c, "contractid", row.contractId);
            readNumber(c, "freeze", row.freeze);
            readNumber(c, "profit", row.profit);
            readNumber(c, "unprofit", row.unprofit);
            fixed.contracts.push_back(std::move(row));
        }
    }
    readNumber(v, "profit", fixed.profit);
    readNumber(v, "rights", fixed.rights);
    readNumber(v, "unprofit", fixed.unprofit);
}

// A reply with accountRights 10 and profitUnreal 2 is stored as 8, and getRights adds the 2 back.
// The subtraction also needs a fresh record: if a second reply lacked accountRights, the profit
// would be taken off the already reduced value.
void decodeCross(const rapidjson::Value& v, CrossMarginFunds& cross) {
    readNumber(v, "balance", cross.balance);
    readNumber(v, "accountRights", cross.accountRights);
    readNumber(v, "keepDeposit", cross.keepDeposit);
    readNumber(v, "profitReal", cross.profitReal);
    readNumber(v, "profitUnreal", cross.profitUnreal);
    readNumber(v, "riskRate", cross.riskRate);
    // The equity is kept without the unrealised profit, which revaluations replace.
    cross.accountRights -= cross.profitUnreal;
}

// Fills one of the coin's two records and leaves the other at its defaults. The object check comes
// before the decoders because FindMember may only be called on a JSON object.
void decodeCoin(const rapidjson::Value& info, const char* name, int32_t bondType, FuturesCoinFunds& funds) {
    const auto it = info.FindMember(name);
    if (it == info.MemberEnd() || !it->value.IsObject()) return;
    if (bondType == BOND_FIXED)
        decodeFixed(it->value, funds.fixed);
    else
        decodeCross(it->value, funds.cross);
}

// v = profit + balance - bond - freeze of a fixed row.
double freeValue(const FixedContractRow& row) { return row.profit + row.balance - row.bond - row.freeze; }

}  // namespace

// Anything but an object leaves the record untouched. A missing member keeps its default, so a
// reply without a lever rate leaves 10, and one without "bondType" leaves 0, which selects the
// cross records.
void FuturesAccount::decode(const rapidjson::Value& info) {
    if (!info.IsObject()) return;
    readNumber(info, "availableBtc", btc.available);
    readNumber(info, "availableLtc", ltc.available);
    readNumber(info, "availableOpenBtc", btc.availableOpen);
    readNumber(info, "availableOpenLtc", ltc.availableOpen);
    // Read before "btc" and "ltc": it chooses their record whatever the member order.
    readInt32(info, "bondType", bondType);
    decodeCoin(info, "btc", bondType, btc);
    readInt32(info, "btc_leverRate", btc.leverRate);
    readInt32(info, "contractSymbol", contractSymbol);
    readInt32(info, "currencySymbol", currencySymbol);
    readInt32(info, "isAutoConvert", isAutoConvert);
    decodeCoin(info, "ltc", bondType, ltc);
    readInt32(info, "ltc_leverRate", ltc.leverRate);
    readIdText(info, "masterAccountId", masterAccountId);
    readText(info, "nickname", nickname);
}

// The name stays because it is the key under which the record is looked up. Both margin records of
// a coin are overwritten, including the one that the last reply did not fill.
void FuturesAccount::copyFrom(const FuturesAccount& other) {
    if (&other == this) return;
    btc = other.btc;
    ltc = other.ltc;
    bondType = other.bondType;
    contractSymbol = other.contractSymbol;
    currencySymbol = other.currencySymbol;
    isAutoConvert = other.isAutoConvert;
    masterAccountId = other.masterAccountId;
    nickname = other.nickname;
}

// The fixed figure is summed from the rows; the reply's own total in fixed.rights is not used.
// With balance 3 and one row of bond 1 and unprofit 0.5 it is 4.5.
double FuturesAccount::getRights(bool cross, bool isBtc) const {
    const FuturesCoinFunds& f = funds(isBtc);
    if (cross) return f.cross.accountRights + f.cross.profitUnreal;
    double sum = f.fixed.balance;
    for (const FixedContractRow& row : f.fixed.contracts) sum += row.bond + row.unprofit;
    return sum;
}

double FuturesAccount::getProfitReal(bool cross, bool isBtc) const {
    const FuturesCoinFunds& f = funds(isBtc);
    if (cross) return f.cross.profitReal;
    double sum = 0;
    for (const FixedContractRow& row : f.fixed.contracts) sum += row.profit;
    return sum;
}

double FuturesAccount::getProfitUnreal(bool cross, bool isBtc) const {
    const FuturesCoinFunds& f = funds(isBtc);
    if (cross) return f.cross.profitUnreal;
    double sum = 0;
    for (const FixedContractRow& row : f.fixed.contracts) sum += row.unprofit;
    return sum;
}

// For BTC with equity 2, held margin 0.5 and lever 10 this gives (2 / 0.5 - 10 / 100) * 100 = 390.
// With no margin held, x becomes 1, which avoids a division by zero and gives 190.
double FuturesAccount::getRiskRateValue(double x, bool isBtc) const {
    const double rights = getRights(true, isBtc);
    if (!isKnown(x) || !isKnown(rights)) return notKnown();
    if (x < 1e-7) x = 1;
    // The lever part is divided by 100 for BTC and by 50 for LTC.
    const double k = isBtc ? 100.0 : 50.0;
    return (rights / x - static_cast<double>(funds(isBtc).leverRate) / k) * 100.0;
}

// The free values are netted across the rows before the sign is tested, so a surplus in one
// contract covers a shortfall in another. With balance 5, a net of -2 leaves 3 to move, while a
// net of +2 still leaves 5.
double FuturesAccount::getFixedTransferable(const std::string& coin) const {
    const FixedMarginFunds& fixed = funds(coin).fixed;
    if (fixed.contracts.empty()) return fixed.balance;
    double s = 0;
    for (const FixedContractRow& row : fixed.contracts) s += freeValue(row);
    return s < 0 ? fixed.balance - std::fabs(s) : fixed.balance;
}

// The coin is checked here because funds(coin) would treat an unknown coin as LTC. The pointer
// refers into the contracts vector and is valid only until that vector changes.
const FixedContractRow* FuturesAccount::findRow(const std::string& contractId, const std::string& coin) const {
    if (coin != "BTC" && coin != "LTC") return nullptr;
    for (const FixedContractRow& row : funds(coin).fixed.contracts)
        if (row.contractId == contractId) return &row;
    return nullptr;
}

double FuturesAccount::getContractAvailable(const std::string& contractId, const std::string& coin) const {
    // Repeats the check in findRow: without it an unknown coin would get a null row and then fall
    // through to the LTC balance.
    if (coin != "BTC" && coin != "LTC") return 0;
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->available : funds(coin).fixed.balance;
}

// Here and in the four lookups below, 0 can mean either a missing row or a stored zero; the caller
// can't tell them apart.
double FuturesAccount::getContractBalance(const std::string& contractId, const std::string& coin) const {
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->balance : 0;
}

double FuturesAccount::getContractFreeze(const std::string& contractId, const std::string& coin) const {
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->freeze : 0;
}

double FuturesAccount::getContractBond(const std::string& contractId, const std::string& coin) const {
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->bond : 0;
}

double FuturesAccount::getContractProfit(const std::string& contractId, const std::string& coin) const {
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->profit : 0;
}

double FuturesAccount::getContractUnprofit(const std::string& contractId, const std::string& coin) const {
    const FixedContractRow* row = findRow(contractId, coin);
    return row ? row->unprofit : 0;
}

double FuturesAccount::getFreeMargin(bool isBtc, const std::string& contractId, bool cross) const {
    const FuturesCoinFunds& f = funds(isBtc);
    if (cross) return f.cross.accountRights + f.cross.profitUnreal - f.cross.keepDeposit;
    // The coin's free balance can go into any position's margin (without it an account's only
    // contract could never take more); then the free value of the other contracts, and this
    // contract's own only as a debt.
    double sum = f.fixed.balance;
    // With balance 5 and another contract worth 1, an own value of 0.5 adds nothing and gives 6,
    // while an own value of -0.5 gives 5.5.
    for (const FixedContractRow& row : f.fixed.contracts) {
        const double v = freeValue(row);
        sum += row.contractId == contractId ? std::min(v, 0.0) : v;
    }
    return sum;
}

// Example for BTC: balance 1, lever 10, 10 long contracts, netPerPrice 0.02 and no realised
// profit. Then m = 10 + 0.1 * 10 / 10 = 10.1, o = 1 / 100 + 0.02 = 0.03, and the price is about
// 336.67.
double FuturesAccount::estimateLiquidationPrice(bool isBtc, double longContracts, double shortContracts,
                                                double netPerPrice, double realisedProfit) const {
    const FuturesCoinFunds& f = funds(isBtc);
    const double lever = static_cast<double>(f.leverRate);
    const double g = lever / (isBtc ? 100.0 : 50.0);
    // Keeps a lever of 0 from dividing by zero; g is 0 then too, so the term vanishes. From 1
    // upwards the lever cancels out in g / d, leaving 1/100 for BTC and 1/50 for LTC.
    const double d = lever >= 1 ? lever : 1;
    const double m = longContracts - shortContracts + g * (longContracts + shortContracts) / d;
    const double face = isBtc ? 100.0 : 10.0;
    const double o = (f.cross.balance + realisedProfit) / face + netPerPrice;
    if (!isKnown(m) || !isKnown(o)) return notKnown();
    if (m == 0) return 0;  // nothing held on balance
    // Without funds against the positions there is no price to name.
    if (std::fabs(o) < 1e-6) return notKnown();
    const double p = m / o;
    if (!isKnown(p)) return notKnown();
    // A short position with ample funds ends here: 10 short BTC contracts, netPerPrice -0.02 and
    // balance 3 give -9.9 / 0.01 = -990, which is answered as 0.
    return p >= 1e-7 ? p : 0;
}

}  // namespace NData
}  // namespace Velmor
