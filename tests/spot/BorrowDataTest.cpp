// The borrow window's model: the texts of one currency's figures and coupons, the coupon
// selection by page and place, and the checks of the entered amount (against the exact
// borrowable figure, with the minimum of the currency).

#include <gtest/gtest.h>

#include <vector>

#include "spot/CBorrowData.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

// The default deadline is 2017-01-02 00:00 at UTC+8, in milliseconds, and the creation time falls
// on 2016-12-30. Both are texts, so a test can also pass one that is no usable date.
BorrowCoupon coupon(const char* id, double amount, double discount, const char* deadline = "1483286400000") {
    BorrowCoupon c;
    c.id = id;
    c.amount = amount;
    c.discount = discount;
    c.createdDate = "1483064430123";
    c.deadlineDate = deadline;
    return c;
}

// Records the code of each change the model announces, so the tests can check the order and number
// of notifications besides the values.
class BorrowDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        sub = data.listeners.subscribe([this](CBorrowData::ItemChangeType t) { heard.push_back(t); });
    }
    CBorrowData data;
    std::vector<int> heard;
    // Declared last and so destroyed first: the subscription ends while the model and the list its
    // callback writes to still exist.
    OS::Subscription sub;
};

}  // namespace

TEST_F(BorrowDataTest, AFreshModelShowsNothingAndRefusesTheUntouchedAmount) {
    EXPECT_EQ(data.getCurrencySign(), L"");
    EXPECT_EQ(data.getItem().canBorrowText, L"0");
    EXPECT_EQ(data.getAmountText(), L"0.0");
    EXPECT_FALSE(data.validateAmount());
    EXPECT_EQ(data.getMessage(), L"请输入有效数量");
    // Exactly one notification: the getters stay silent and the refused check announces its
    // message.
    EXPECT_EQ(heard, std::vector<int>{CBorrowData::MessageChanged});
}

// Amounts are cut, to two decimals for cash and four for BTC, so the shown figure does not exceed
// the real one. The rate is rounded instead: 0.126 becomes 0.13.
TEST_F(BorrowDataTest, FiguresBecomeTextsInTheDecimalsOfTheirCurrency) {
    BorrowInfo info;
    info.borrowBalance = 1000.129;
    info.alreadyBorrow = 5;
    info.canBorrow = 12.349;
    info.lendScale = 150.9;
    info.isopen = 1;
    info.minRate = 0.126;
    info.rateLevel = 6;
    data.setBorrowAccount(info, kLendCash);
    BorrowItem item = data.getItem();
    EXPECT_EQ(item.borrowBalanceText, L"1000.12");  // cut, not rounded
    EXPECT_EQ(item.alreadyBorrowText, L"5");
    EXPECT_EQ(item.canBorrowText, L"12.34");
    EXPECT_EQ(item.lendScaleText, L"150");
    EXPECT_EQ(item.minRateText, L"0.13");
    EXPECT_EQ(item.rateLevelText, L"6.0");
    EXPECT_EQ(item.isopen, 1);
    EXPECT_EQ(data.getCurrencySign(), L"￥");
    data.site = "com";
    EXPECT_EQ(data.getCurrencySign(), L"$");

    info.borrowBalance = 0.004;
    info.canBorrow = 0.12345;
    data.setBorrowAccount(info, kLendBtc);
    EXPECT_EQ(data.getItem().borrowBalanceText, L"0.004");
    EXPECT_EQ(data.getItem().canBorrowText, L"0.1234");
    EXPECT_EQ(data.getCurrencySign(), L"฿");
    data.setBorrowAccount(info, kLendLtc);
    EXPECT_EQ(data.getCurrencySign(), L"Ł");
    // An unknown currency keeps the shown one.
    data.setBorrowAccount(info, 5);
    EXPECT_EQ(data.getCurrency(), kLendLtc);
    // The calls were cash, BTC, LTC and the unknown 5. The last still notifies, with the code of
    // the currency that stayed.
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 2}));

    CBorrowData fresh;
    std::vector<int> freshHeard;
    OS::Subscription s = fresh.listeners.subscribe([&](CBorrowData::ItemChangeType t) { freshHeard.push_back(t); });
    // With no currency chosen before, there is none to keep, and the code is -1.
    fresh.setBorrowAccount(info, 5);
    EXPECT_EQ(freshHeard, std::vector<int>{-1});
}

TEST_F(BorrowDataTest, TheAmountIsCheckedAgainstTheExactLimitAndTheMinimum) {
    BorrowInfo info;
    info.canBorrow = 12.349;
    data.setBorrowAccount(info, kLendCash);
    data.minimumAmount = 10;
    // The message is shown as given. Its 100.0 is not derived from the minimum of 10 set above.
    data.minimumMessage = L"借款CNY数量不能低于100.0";
    struct Case {
        const wchar_t* amount;
        bool ok;
        const wchar_t* message;
    };
    // 0.000000001 counts as no amount and gets the text for invalid input, not the one for the
    // minimum. "11abc" is read up to its first letter, and 11 lies between 10 and 12.349.
    const Case cases[] = {
        {L"12.345", true, L""},  // above the shown 12.34, within the exact 12.349
        {L"12.349", true, L""},
        {L"12.35", false, L"您的账户资金不足"},
        {L"9.99", false, L"借款CNY数量不能低于100.0"},
        {L"abc", false, L"请输入有效数量"},
        {L"0.000000001", false, L"请输入有效数量"},
        {L"11abc", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.amount)));
        // Clears the message of the previous case, so an accepted amount has to leave it empty.
        data.setMessage(L"");
        data.setAmountText(c.amount);
        EXPECT_EQ(data.validateAmount(), c.ok);
        EXPECT_EQ(data.getMessage(), c.message);
    }

    data.minimumAmount = 0.1;
    data.minimumMessage = L"借款BTC数量不能低于0.1";
    info.canBorrow = 1;
    data.setBorrowAccount(info, kLendBtc);
    data.setAmountText(L"0.05");
    EXPECT_FALSE(data.validateAmount());
    EXPECT_EQ(data.getMessage(), L"借款BTC数量不能低于0.1");
    // The minimum itself is allowed.
    data.setAmountText(L"0.1");
    EXPECT_TRUE(data.validateAmount());
}

TEST_F(BorrowDataTest, CouponRowsAndTheirTexts) {
    BorrowInfo info;
    // A discount of 1 makes a coupon worth its amount. A discount of 0.8 makes one that takes off
    // 20%, with the amount of 50 as the most it can save.
    info.coupons = {coupon("1", 50, 1), coupon("2", 50, 0.8)};
    data.setBorrowAccount(info, kLendCash);
    BorrowItem item = data.getItem();
    ASSERT_EQ(item.coupons.size(), 2u);
    EXPECT_EQ(item.coupons[0].createdDateText, L"2016-12-30");
    // The deadline is midnight of 2 January: the coupon serves until the 1st.
    EXPECT_EQ(item.coupons[0].deadlineText, L"2017-01-01");
    EXPECT_EQ(item.coupons[1].discountText, L"0.8");

    data.updateCouponTexts(0);
    item = data.getItem();
    EXPECT_EQ(item.couponValueText, L"50元");
    EXPECT_EQ(item.couponLimitText, L"");
    EXPECT_EQ(item.couponExpiryText, L"有效期至2017-01-01");
    data.updateCouponTexts(1);
    item = data.getItem();
    EXPECT_EQ(item.couponValueText, L"20%");
    EXPECT_EQ(item.couponLimitText, L"最多减免50元");
    data.updateCouponTexts(2);  // outside the rows: nothing changes
    EXPECT_EQ(data.getItem().couponValueText, L"20%");

    // The same coupon is now worded in the unit of the new currency.
    data.setBorrowAccount(info, kLendBtc);
    data.updateCouponTexts(0);
    EXPECT_EQ(data.getItem().couponValueText, L"50BTC");

    // A coupon without usable dates is shown with empty dates.
    info.coupons = {coupon("3", 1, 1, "12")};
    info.coupons[0].createdDate = "x";
    data.setBorrowAccount(info, kLendCash);
    EXPECT_EQ(data.getItem().coupons[0].deadlineText, L"");
    EXPECT_EQ(data.getItem().coupons[0].createdDateText, L"");
}

// The first argument is the place and the second the page, with three places to a page: the index
// is place + 3 * page. So (0, 1) is index 3, coupon "d", and (1, 1) is index 4, past the four
// coupons. Choosing the selected coupon again clears it.
TEST_F(BorrowDataTest, CouponSelectionByPageAndPlace) {
    BorrowInfo info;
    info.coupons = {coupon("a", 1, 1), coupon("b", 1, 1), coupon("c", 1, 1), coupon("d", 1, 1)};
    data.setBorrowAccount(info, kLendCash);
    // Filling the model has already sent a code, which would otherwise stand before the ones
    // compared below.
    heard.clear();
    data.selectCoupon(1, 0);
    EXPECT_EQ(data.getSelectedCouponId(), "b");
    data.selectCoupon(1, 0);
    EXPECT_EQ(data.getSelectedCouponId(), "");
    data.selectCoupon(0, 1);
    EXPECT_EQ(data.getSelectedCouponId(), "d");
    EXPECT_EQ(data.findCoupon("d"), 3);
    data.selectCoupon(1, 1);  // an empty place clears the selection
    EXPECT_EQ(data.getSelectedCouponId(), "");
    data.selectCoupon(2, 0);
    // The code is 4 plus the place, whatever the page: places 1, 1, 0, 1, 2 give 5, 5, 4, 5, 6.
    // Clearing a selection is announced as well.
    EXPECT_EQ(heard, (std::vector<int>{5, 5, 4, 5, 6}));
    // The selection survives a refill; the id is looked up again.
    info.coupons.erase(info.coupons.begin() + 2);
    data.setBorrowAccount(info, kLendCash);
    EXPECT_EQ(data.getSelectedCouponId(), "c");
    // Coupon "c" was the one taken out, so its id is still selected but has no row; a caller must
    // expect -1 here.
    EXPECT_EQ(data.findCoupon("c"), -1);
}
