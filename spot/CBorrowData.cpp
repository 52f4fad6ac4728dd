/*
 * Turns one currency's borrow figures into display texts and checks the entered amount against
 * them. setBorrowAccount fills the item and canBorrow, which the coupon methods and validateAmount
 * then work on, so it has to come first. The chosen coupon is held by id and not by index, so a
 * refill leaves the choice in place, and findCoupon gives -1 if that coupon is gone. Notifications
 * follow the writes, so a listener reads the new state.
 */
#include "spot/CBorrowData.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/StringUtil.h"
#include "spot/LendingTexts.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(CBorrowData);

namespace {

// A coupon date is the exchange's date of its seconds; a date text without seconds shows nothing.
std::wstring couponDate(const std::string& text, int64_t shift) {
    int64_t seconds = 0;
    return dateSeconds(text, seconds) ? dateText(seconds + shift) : std::wstring();
}

// The number the text begins with (0 when it begins with none), read the same whatever the
// process's locale: "12.5" is twelve and a half even where a comma separates decimals.
double leadingNumber(const std::wstring& text) {
    return Util::leadingDoubleOr0(Util::wideToAnsi(text));
}

}  // namespace

void CBorrowData::setBorrowAccount(const BorrowInfo& info, int newCurrency) {
    if (newCurrency == kLendCash || newCurrency == kLendBtc || newCurrency == kLendLtc) currency = newCurrency;
    // Taken from the member and not from newCurrency, so a rejected value keeps the decimals of
    // the currency still shown. For BTC, 0.123456 is cut to 0.1234.
    const int places = lendDecimals(currency);
    item.borrowBalanceText = Util::doubleToWStringTruncated(info.borrowBalance, places, true);
    item.alreadyBorrowText = Util::doubleToWStringTruncated(info.alreadyBorrow, places, true);
    item.canBorrowText = Util::doubleToWStringTruncated(info.canBorrow, places, true);
    canBorrow = info.canBorrow;
    item.lendScale = info.lendScale;
    item.isopen = info.isopen;
    item.lendScaleText = Util::doubleToWStringTruncated(info.lendScale, 0, false);
    item.minRateText = trimmedText(info.minRate, 2);
    item.rateLevelText = Util::doubleToWString(info.rateLevel, 1, false);
    item.coupons.clear();
    item.coupons.reserve(info.coupons.size());
    for (const BorrowCoupon& c : info.coupons) {
        BorrowCouponRow row;
        row.id = c.id;
        row.createdDateText = couponDate(c.createdDate, 0);
        // One day is 86400 seconds: a deadline of 1700000000 is shown as the date of 1699913600,
        // the last day of use.
        row.deadlineText = couponDate(c.deadlineDate, -86400);
        row.amountText = trimmedText(c.amount, 3);
        row.discountText = trimmedText(c.discount, 2);
        item.coupons.push_back(std::move(row));
    }
    listeners.notify(static_cast<ItemChangeType>(currency));
}

std::wstring CBorrowData::getCurrencySign() const {
    switch (currency) {
        case kLendCash: return site == "cn" ? L"￥" : L"$";
        case kLendBtc: return L"฿";
        case kLendLtc: return L"Ł";
        default: return std::wstring();
    }
}

int CBorrowData::findCoupon(const std::string& id) const {
    for (size_t i = 0; i < item.coupons.size(); ++i)
        if (item.coupons[i].id == id) return static_cast<int>(i);
    return -1;
}

void CBorrowData::selectCoupon(int place, int page) {
    // Pages hold three coupons, so place 1 of page 2 is index 7. Widening before the
    // multiplication keeps a large page from overflowing int.
    const long long index = static_cast<long long>(page) * 3 + place;
    std::string id;
    if (index >= 0 && index < static_cast<long long>(item.coupons.size())) id = item.coupons[static_cast<size_t>(index)].id;
    // An index out of range leaves id empty, so both branches then end with no selection.
    selectedCouponId = selectedCouponId == id ? std::string() : id;
    listeners.notify(static_cast<ItemChangeType>(place + 4));
}

void CBorrowData::updateCouponTexts(int index) {
    if (index < 0 || index >= static_cast<int>(item.coupons.size())) return;
    const BorrowCouponRow& row = item.coupons[static_cast<size_t>(index)];
    const wchar_t* unit = nullptr;
    if (currency == kLendCash) unit = L"元";
    else if (currency == kLendBtc) unit = L"BTC";
    else if (currency == kLendLtc) unit = L"LTC";
    // The text is compared after rounding to two places and trimming, so 1.00 and 0.999 both read
    // "1" and count as a coupon without a discount, worth its plain amount.
    if (row.discountText != L"1") {
        const double discount = leadingNumber(row.discountText);
        // The discount is the share still paid: 0.85 gives 15%.
        item.couponValueText = Util::doubleToWString((1 - discount) * 100, 0, false) + L"%";
        if (unit != nullptr) item.couponLimitText = L"最多减免" + row.amountText + unit;
    } else {
        if (unit != nullptr) item.couponValueText = row.amountText + unit;
        item.couponLimitText.clear();
    }
    item.couponExpiryText = L"有效期至" + row.deadlineText;
}

void CBorrowData::setMessage(const std::wstring& text) {
    message = text;
    listeners.notify(MessageChanged);
}

// The checks run in order and the first that fails sets the message. Text that begins with no
// number reads as 0 and stops at the first check. An amount equal to the minimum or to canBorrow
// passes, and success leaves the previous message standing.
bool CBorrowData::validateAmount() {
    const double amount = leadingNumber(item.amountText);
    if (amount < 0.00000001) {
        setMessage(L"请输入有效数量");
        return false;
    }
    if (amount < minimumAmount) {
        setMessage(minimumMessage);
        return false;
    }
    if (canBorrow < amount) {
        setMessage(L"您的账户资金不足");
        return false;
    }
    return true;
}

}  // namespace NData
}  // namespace Velmor
