#pragma once
// The borrow window's model: one lending currency's borrowable figures as texts, the
// interest-free coupons and the chosen one, the amount the user entered with its checks,
// and the window's message line. Listeners hear what changed (ItemChangeType).
//
// Amounts keep the decimals of their currency (2 for cash, 4 for BTC and LTC, cut, not
// rounded, so a text never promises more than the account has), and the entered amount is
// checked against the exact borrowable figure, not its shortened text.
//
// Threading: UI thread only; listeners run inside the operation that notifies.

#include <string>
#include <vector>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "spot/BorrowAccount.h"

namespace Velmor {
namespace NData {

// One coupon as the window shows it.
struct BorrowCouponRow {
    std::string id;
    std::wstring createdDateText = L"0";
    std::wstring deadlineText = L"0";  // the last day it can be used: the day before its deadline
    std::wstring amountText = L"0";
    std::wstring discountText = L"0";
};

struct BorrowItem {
    std::wstring borrowBalanceText = L"0";
    std::wstring alreadyBorrowText = L"0";
    std::wstring canBorrowText = L"0";
    double lendScale = 0;
    int32_t isopen = 0;
    std::wstring minRateText = L"0.0";
    std::wstring rateLevelText = L"0";
    std::vector<BorrowCouponRow> coupons;
    std::wstring lendScaleText = L"0";
    std::wstring amountText = L"0.0";  // what the user entered, written by the window
    std::wstring couponValueText, couponLimitText, couponExpiryText;
};

class CBorrowData : public OS::Object {
    VELMOR_CLASS_ID(CBorrowData, OS::Object)
public:
    enum ItemChangeType : int {
        CashItem = 0,
        BtcItem = 1,
        LtcItem = 2,
        FirstCouponClicked = 4,
        SecondCouponClicked = 5,
        ThirdCouponClicked = 6,
        MessageChanged = 7,
    };

    // Refills the item from one currency's figures (currency 0, 1 or 2; another value keeps
    // the shown currency), then notifies with the shown currency.
    void setBorrowAccount(const BorrowInfo& info, int currency);
    BorrowItem getItem() const { return item; }
    // "￥" or "$" (cash on "cn" or elsewhere), "฿", "Ł"; empty while no currency is shown.
    std::wstring getCurrencySign() const;
    std::string getSite() const { return site; }
    std::wstring getAmountText() const { return item.amountText; }
    void setAmountText(const std::wstring& text) { item.amountText = text; }
    std::wstring getMessage() const { return message; }
    std::string getSelectedCouponId() const { return selectedCouponId; }
    int getCurrency() const { return currency; }
    // The exact borrowable amount of the shown currency.
    double getCanBorrow() const { return canBorrow; }

    // Index of the coupon row with that id, or -1.
    int findCoupon(const std::string& id) const;
    // A click on coupon place 0..2 of page `page`: selects that coupon, or clears the
    // selection when it was selected (or the place is empty); notifies place + 4.
    void selectCoupon(int place, int page);
    // No coupon is chosen any more (nothing is notified).
    void clearSelectedCoupon() { selectedCouponId.clear(); }
    // Makes the coupon row's texts the item's current coupon texts.
    void updateCouponTexts(int index);
    void setMessage(const std::wstring& text);
    // True when the entered amount may be borrowed; otherwise false with the reason in
    // the message.
    bool validateAmount();

    OS::ListenerList<void(ItemChangeType)> listeners;

    std::string site = "cn";
    double minimumAmount = 0;
    std::wstring minimumMessage;
    bool busy = false;

private:
    BorrowItem item;
    int currency = -1;
    double canBorrow = 0;
    std::wstring message;
    std::string selectedCouponId;
};

}  // namespace NData
}  // namespace Velmor
