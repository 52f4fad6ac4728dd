#pragma once
// What an account may borrow: per lending currency the figures of the borrows reply
// ("api/borrows.do"), the interest-free coupons, and the texts the borrow windows show.
// One BorrowAccount per account lives in BorrowAccountList, named by the account key; each
// borrows reply overwrites the figures of its own currency in place.
//
// Threading: BorrowInfo is decoded on the REST pool thread; BorrowAccount is UI thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/NamedObject.h"
#include "core/Object.h"
#include "spot/LendCurrency.h"

namespace Velmor {
namespace NData {

// One interest-free coupon. discount is the share of the interest still to pay; 1 marks a
// coupon of a fixed amount, any other value a percentage coupon of at most `amount`.
struct BorrowCoupon {
    std::string id;
    std::string createdDate = "0";
    std::string deadlineDate = "0";
    double amount = 0;
    double discount = 1.0;
};

// The borrowable figures of one lending currency.
struct BorrowInfo {
    double borrowBalance = 0;
    double alreadyBorrow = 0;
    double canBorrow = 0;
    double lendScale = 0;  // the account's lending safety ratio, percent
    int32_t isopen = 0;
    double minRate = 0.1;
    double rateLevel = 5.0;  // the reply's "rateLevel" + 1
    std::vector<BorrowCoupon> coupons;
};

// A BorrowInfo as a reply carries it: the currency it belongs to and its figures.
class BorrowInfoRecord : public OS::Object {
    VELMOR_CLASS_ID(BorrowInfoRecord, OS::Object)
public:
    int currency = kLendBtc;
    BorrowInfo info;
};

// Fills `info` from the borrows reply for one currency (0 cash, 1 BTC, 2 LTC).
void parseBorrowsInfo(int currency, const rapidjson::Value& reply, BorrowInfo& info);
// Appends one coupon per element of the array.
void parseBorrowCoupons(BorrowInfo& info, const rapidjson::Value& array);

class BorrowAccount : public NamedObject {
    VELMOR_CLASS_ID(BorrowAccount, NamedObject)
public:
    explicit BorrowAccount(const std::string& accountKey);

    // Recomputes the three texts of one currency (0, 1 or 2; other values change nothing):
    // cash with 2 decimals, BTC and LTC with 4, the decimals their amounts are traded in.
    void updateTexts(int currency);

    std::array<BorrowInfo, kLendCurrencyCount> info;
    double lendScale = 0;  // of the last borrows reply of any currency
    std::array<std::wstring, kLendCurrencyCount> canBorrowText;
    std::array<std::wstring, kLendCurrencyCount> borrowBalanceText;
    std::array<std::wstring, kLendCurrencyCount> alreadyBorrowText;
};

}  // namespace NData
}  // namespace Velmor
