/*
 * Reads the borrowing figures of one currency from a reply into a BorrowInfo, and formats three of
 * them for a BorrowAccount. The parse functions write only to the BorrowInfo they are given.
 * updateTexts works from the figures already stored in the account, so these must be in place
 * before it is called.
 */
#include "spot/BorrowAccount.h"

#include <cmath>

#include "core/StringUtil.h"
#include "rest/requests/Json.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(BorrowInfoRecord);
VELMOR_DEFINE_CLASS_ID(BorrowAccount);

using API::Json::findArray;
using API::Json::findObject;
using API::Json::readDouble;

void parseBorrowsInfo(int currency, const rapidjson::Value& reply, BorrowInfo& info) {
    // The cash names are the fallback, so any currency other than BTC and LTC reads the cash
    // members.
    const char* balanceKey = "borrowCnyBalance";
    const char* alreadyKey = "alreadyBorrowCny";
    if (currency == kLendBtc) {
        balanceKey = "borrowBtcBalance";
        alreadyKey = "alreadyBorrowBtc";
    } else if (currency == kLendLtc) {
        balanceKey = "borrowLtcBalance";
        alreadyKey = "alreadyBorrowLtc";
    }
    if (const rapidjson::Value* balance = findObject(reply, "userBalance")) readDouble(*balance, balanceKey, info.borrowBalance);
    if (const rapidjson::Value* borrows = findObject(reply, "borrowsInfo")) {
        readDouble(*borrows, "canBorrow", info.canBorrow);
        readDouble(*borrows, alreadyKey, info.alreadyBorrow);
        // Read into a local so that a missing level keeps the default of 5 instead of becoming 1;
        // a level of 2 is stored as 3.
        double level = 0;
        if (readDouble(*borrows, "rateLevel", level)) info.rateLevel = level + 1;
    }
    readDouble(reply, "lendScale", info.lendScale);
    // The range is tested before the cast because converting a double that does not fit an int32_t
    // is undefined in C++. So 1.9 gives 1 and 1e12 gives 0.
    double isopen = 0;
    if (readDouble(reply, "isopen", isopen)) {
        // Truncated toward zero; a figure outside the int range reads as closed.
        info.isopen = std::isfinite(isopen) && std::fabs(isopen) < 2147483647.0 ? static_cast<int32_t>(isopen) : 0;
    }
    readDouble(reply, "minRate", info.minRate);
    if (const rapidjson::Value* coupons = findArray(reply, "enabledCoupons")) parseBorrowCoupons(info, *coupons);
}

// Nothing is cleared first: parsing twice into the same BorrowInfo would list the coupons twice.
void parseBorrowCoupons(BorrowInfo& info, const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    for (const auto& element : array.GetArray()) {
        BorrowCoupon c;
        readIdText(element, "id", c.id);
        readIdText(element, "createdDate", c.createdDate);
        readIdText(element, "deadlineDate", c.deadlineDate);
        readDouble(element, "amount", c.amount);
        readDouble(element, "discount", c.discount);
        info.coupons.push_back(std::move(c));
    }
}

BorrowAccount::BorrowAccount(const std::string& accountKey) : NamedObject(accountKey) {
    for (int c = 0; c < kLendCurrencyCount; ++c) {
        // These zeros stand in until the first updateTexts and have the same 2 and 4 decimals.
        const std::wstring zero = c == kLendCash ? L"0.00" : L"0.0000";
        canBorrowText[c] = borrowBalanceText[c] = alreadyBorrowText[c] = zero;
    }
}

void BorrowAccount::updateTexts(int currency) {
    // Must come before the array accesses below, which do no range check of their own.
    if (currency < 0 || currency >= kLendCurrencyCount) return;
    const int places = lendDecimals(currency);
    const BorrowInfo& i = info[currency];
    canBorrowText[currency] = Util::doubleToWString(i.canBorrow, places, false);
    borrowBalanceText[currency] = Util::doubleToWString(i.borrowBalance, places, false);
    alreadyBorrowText[currency] = Util::doubleToWString(i.alreadyBorrow, places, false);
}

}  // namespace NData
}  // namespace Velmor
