// Limit and market forms: derivations on every edit, the slider, order-book clicks, the
// balance checks, validation and the 1e-8 tolerance.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/StringUtil.h"

#include "spot/SpotOrderEditorBuy.h"
#include "spot/SpotOrderEditorSell.h"
#include "tests/spot/EditorTestSupport.h"

using namespace Velmor::NData;
using SpotTest::Recorder;

namespace {

const std::wstring kOutOfRange = L"数值超出范围";

// One edit on a form in a given state: `setup` brings it there, `step` is the edit whose
// change codes are compared; then the form's values and error text.
template <typename Editor>
struct EditCase {
    const char* name;
    double balance;
    // 0 is a limit form, 1 a market form.
    int kind;
    std::function<void(Editor&)> setup;
    std::function<void(Editor&)> step;
    double price, amount, total;
    int percent;
    // Compared whole and in order, so a missing, extra or swapped notification fails the case. By
    // the cases below, 2 follows an edit of the amount, 3 of the total, 4 of the price, 5 the
    // slider, 8 an order-book click and 9 a change of the error text.
    std::vector<int> codes;
    std::wstring errorText;
};

template <typename Editor>
void runCases(const std::vector<EditCase<Editor>>& cases) {
    for (const EditCase<Editor>& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.balance, 1);
        // The kind comes first, because changing it clears the entries.
        e.setOrderType(c.kind);
        if (c.setup) c.setup(e);
        // The recorder joins after setup, so the codes hold what the step alone sent.
        Recorder r(e);
        c.step(e);
        EXPECT_EQ(r.take(), c.codes);
        EXPECT_DOUBLE_EQ(e.getPrice(), c.price);
        EXPECT_DOUBLE_EQ(e.getAmount(), c.amount);
        EXPECT_DOUBLE_EQ(e.getTotal(), c.total);
        EXPECT_EQ(e.getPercent(), c.percent);
        EXPECT_EQ(e.getErrorText(), c.errorText) << SpotTest::narrow(e.getErrorText());
    }
}

using Buy = SpotOrderEditorBuy;
using Sell = SpotOrderEditorSell;

// An amount derived as 1e15 / 0.001 = 1e18 is refused: the total stays, the amount stays 0 and
// code 9 follows 3. A quotient too small, 1e-5 / 1e12, is raised to 1e-8 instead. An order-book
// click takes the smaller of the row's amount and what the balance pays, 1 / 4 = 0.25, and cuts
// the total to 3 places: 3.3333 * 0.3 = 0.99999 gives 0.999.
TEST(SpotOrderEditorBuyTest, EditsDeriveTheOtherValues) {
    // A buy form's balance is money. Price 200 on total 1000 derives amount 5, and 1000 of 10000
    // is 10 percent. A typed amount is cut to 4 places: 1.23456789 becomes 1.2345 and the total
    // twice that, 2.469. Percent is rounded and held between 0 and 100, so 0.999 of 100 gives 1,
    // 4.994 of 1000 gives 0 and 1010 of 1000 gives 100.
    runCases<Buy>({
        {"new price keeps the total", 10000, 0, [](Buy& e) { e.setPrice(100); e.setTotal(1000); },
         [](Buy& e) { e.setPrice(200); }, 200, 5, 1000, 10, {4}, L""},
        {"amount rounded down to 4 decimals", 10000, 0, [](Buy& e) { e.setPrice(2); },
         [](Buy& e) { e.setAmount(1.23456789); }, 2, 1.2345, 2.469, 0, {2}, L""},
        {"a typed 0.29 stays 0.29", 10000, 0, [](Buy& e) { e.setPrice(10); },
         [](Buy& e) { e.setAmount(0.29); }, 10, 0.29, 2.9, 0, {2}, L""},
        {"amount without a price is stored silently", 10000, 0, nullptr,
         [](Buy& e) { e.setAmount(3); }, 0, 3, 0, 0, {}, L""},
        {"an equal amount changes nothing", 10000, 0, [](Buy& e) { e.setPrice(2); e.setAmount(1); },
         [](Buy& e) { e.setAmount(1.00001); }, 2, 1, 2, 0, {}, L""},
        {"price 0 is stored, clears the complaint and notifies nothing else", 100, 0,
         [](Buy& e) { e.setPrice(100); e.setTotal(1000); }, [](Buy& e) { e.setPrice(0); },
         0, 10, 1000, 100, {9}, L""},
        {"price with an amount and no total derives the total", 10000, 0,
         [](Buy& e) { e.setAmount(2); }, [](Buy& e) { e.setPrice(50); }, 50, 2, 100, 1, {4}, L""},
        {"total above the balance complains right after code 3", 1000, 0, [](Buy& e) { e.setPrice(10); },
         [](Buy& e) { e.setTotal(1000.1); }, 10, 100.01, 1000.1, 100, {3, 9}, SpotTest::kNotEnough},
        {"total within 1e-8 of the balance passes", 1, 0, [](Buy& e) { e.setPrice(1); },
         [](Buy& e) { e.setTotal(1 + 1e-8); }, 1, 1 + 1e-8, 1 + 1e-8, 100, {3}, L""},
        {"total 2e-8 above the balance does not", 1, 0, [](Buy& e) { e.setPrice(1); },
         [](Buy& e) { e.setTotal(1 + 2e-8); }, 1, 1 + 2e-8, 1 + 2e-8, 100, {3, 9}, SpotTest::kNotEnough},
        {"total without a price checks the balance, no value code", 1000, 0, nullptr,
         [](Buy& e) { e.setTotal(2000); }, 0, 0, 2000, 0, {9}, SpotTest::kNotEnough},
        {"market total takes the percent", 1000, 1, nullptr, [](Buy& e) { e.setTotal(250); },
         0, 0, 250, 25, {3}, L""},
        {"slider 50 on 1000 at 250", 1000, 0, [](Buy& e) { e.setPrice(250); },
         [](Buy& e) { e.setPercent(50); }, 250, 2, 500, 50, {5}, L""},
        {"total 1010 on 1000 gives percent 100", 1000, 0, [](Buy& e) { e.setPrice(1); },
         [](Buy& e) { e.setTotal(1010); }, 1, 1010, 1010, 100, {3, 9}, SpotTest::kNotEnough},
        {"total 4.994 on 1000 gives percent 0", 1000, 0, [](Buy& e) { e.setPrice(1); },
         [](Buy& e) { e.setTotal(4.994); }, 1, 4.994, 4.994, 0, {3}, L""},
        {"a negative total gives percent 0, not 100", 1000, 1, nullptr,
         [](Buy& e) { e.setTotal(-20); }, 0, 0, -20, 0, {3}, L""},
        {"a tiny derived amount becomes 1e-8", 1000, 0, [](Buy& e) { e.setPrice(1e12); },
         [](Buy& e) { e.setTotal(1e-5); }, 1e12, 1e-8, 1e-5, 0, {3}, L""},
        {"an amount too large to represent is refused, not shown as 1e-8", 1e18, 0,
         [](Buy& e) { e.setPrice(0.001); }, [](Buy& e) { e.setTotal(1e15); },
         0.001, 0, 1e15, 0, {3, 9}, kOutOfRange},
        {"a total too large from a new price is refused", 1e18, 0, [](Buy& e) { e.setAmount(1e10); },
         [](Buy& e) { e.setPrice(1e6); }, 1e6, 1e10, 0, 0, {4, 9}, kOutOfRange},
        {"order-book click caps the amount by the balance", 1, 0, nullptr,
         [](Buy& e) { e.setPriceAndAmount(4, 0.5); }, 4, 0.25, 1, 100, {8}, L""},
        {"order-book click keeps the total to 3 decimals", 100, 0, nullptr,
         [](Buy& e) { e.setPriceAndAmount(3.3333, 0.3); }, 3.3333, 0.3, 0.999, 1, {8}, L""},
        {"order-book click without a price notifies nothing", 100, 0, nullptr,
         [](Buy& e) { e.setPriceAndAmount(0, 0.3); }, 0, 0.3, 0, 0, {}, L""},
    });
}

// The sell balance is coins, so the amount is what gets checked and what gives the percent. A new
// price keeps the amount: 3 at 200 makes 600, still 30 percent of 10. A total of 1000 at 10
// derives 100 coins against a balance of 1 and sends no complaint; validate checks the amount
// again.
TEST(SpotOrderEditorSellTest, EditsDeriveTheOtherValues) {
    // An order-book click caps the amount at the balance, cuts it to 4 places and the total to 3:
    // 0.123456 at 2 gives 0.1234, and 0.2468 becomes 0.246. On a market form the click stores
    // price and amount and leaves the total at 0.
    runCases<Sell>({
        {"new price keeps the amount", 10, 0, [](Sell& e) { e.setPrice(100); e.setAmount(3); },
         [](Sell& e) { e.setPrice(200); }, 200, 3, 600, 30, {4}, L""},
        {"amount stored as given", 10, 0, [](Sell& e) { e.setPrice(2); },
         [](Sell& e) { e.setAmount(1.23456789); }, 2, 1.23456789, 2.46913578, 12, {2}, L""},
        {"amount above the balance complains", 10, 0, [](Sell& e) { e.setPrice(2); },
         [](Sell& e) { e.setAmount(10.5); }, 2, 10.5, 21, 100, {2, 9}, SpotTest::kNotEnough},
        {"amount within 1e-8 of the balance passes", 1, 0, nullptr,
         [](Sell& e) { e.setAmount(1 + 1e-8); }, 0, 1 + 1e-8, 0, 0, {}, L""},
        {"market amount takes the percent", 10, 1, nullptr, [](Sell& e) { e.setAmount(2.5); },
         0, 2.5, 0, 25, {2}, L""},
        {"total derives the amount and never checks the balance", 1, 0, [](Sell& e) { e.setPrice(10); },
         [](Sell& e) { e.setTotal(1000); }, 10, 100, 1000, 100, {3}, L""},
        {"total without a price is stored silently", 1, 0, nullptr,
         [](Sell& e) { e.setTotal(1000); }, 0, 0, 1000, 0, {}, L""},
        {"price with a total and no amount derives the amount", 10, 0, [](Sell& e) { e.setTotal(50); },
         [](Sell& e) { e.setPrice(25); }, 25, 2, 50, 20, {4}, L""},
        {"slider 40 on 10 at 5", 10, 0, [](Sell& e) { e.setPrice(5); },
         [](Sell& e) { e.setPercent(40); }, 5, 4, 20, 40, {5}, L""},
        {"a negative amount gives percent 0", 10, 1, nullptr, [](Sell& e) { e.setAmount(-1); },
         0, -1, 0, 0, {2}, L""},
        {"a total too large to represent is refused", 1e18, 0, [](Sell& e) { e.setPrice(1e9); },
         [](Sell& e) { e.setAmount(1e7); }, 1e9, 1e7, 0, 0, {2, 9}, kOutOfRange},
        {"order-book click caps by the balance, 4 decimals", 0.1, 0, nullptr,
         [](Sell& e) { e.setPriceAndAmount(4, 0.123456); }, 4, 0.1, 0.4, 100, {8}, L""},
        {"order-book click rounds the amount down", 10, 0, nullptr,
         [](Sell& e) { e.setPriceAndAmount(2, 0.123456); }, 2, 0.1234, 0.246, 1, {8}, L""},
        // Floored at 4 places, never rounded up past the free balance it is capped by.
        {"order-book click on the whole of 1999.99999999", 1999.99999999, 0, nullptr,
         [](Sell& e) { e.setPriceAndAmount(1, 5000); }, 1, 1999.9999, 1999.999, 100, {8}, L""},
        {"order-book click on the whole of 6000.12349999", 6000.12349999, 0, nullptr,
         [](Sell& e) { e.setPriceAndAmount(1, 7000); }, 1, 6000.1234, 6000.123, 100, {8}, L""},
        {"order-book click on the whole of 60000.12349999", 60000.12349999, 0, nullptr,
         [](Sell& e) { e.setPriceAndAmount(1, 70000); }, 1, 60000.1234, 60000.123, 100, {8}, L""},
        {"order-book click on a market form keeps the total", 10, 1, nullptr,
         [](Sell& e) { e.setPriceAndAmount(2, 5); }, 2, 5, 0, 50, {8}, L""},
    });
}

// What the forms fill in from the balance (the slider, an order-book row's amount capped by
// the balance, 可买) is never more than the balance pays for at the exchange's places: the
// whole of 1999999.99999999 at 4000 is 499.9999999999975 coins, which go out as 499.9999, not
// as the 500 the balance cannot pay.
TEST(SpotOrderEditorPlainTest, WhatTheBalanceBuysIsFlooredAtItsExactValue) {
    using Velmor::Util::floorToWString4;
    struct Case {
        const char* name;
        std::function<void(Buy&)> step;
    };
    // Four ways to spend the whole balance, with the slider before and after the price because the
    // amount is then derived in a different edit; each must end at the same amount.
    const Case cases[] = {
        {"the slider at 100", [](Buy& e) { e.setPrice(4000); e.setPercent(100); }},
        {"the slider at 100, then the price", [](Buy& e) { e.setPercent(100); e.setPrice(4000); }},
        {"the whole balance typed as the total", [](Buy& e) { e.setPrice(4000); e.setTotal(1999999.99999999); }},
        {"an order-book row of more than it pays", [](Buy& e) { e.setPriceAndAmount(4000, 600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buy e(1999999.99999999, 4000);
        // Shown by cutting: rounding 499.9999999999975 to 4 places would read 500.0000.
        EXPECT_EQ(Velmor::Util::doubleToWStringTruncated(e.getConvertedBalance(), 4), L"499.9999") << "可买";
        c.step(e);
        EXPECT_EQ(floorToWString4(e.getAmount()), L"499.9999");
        EXPECT_EQ(e.getPercent(), 100);
        EXPECT_EQ(e.validate(), L"");
    }
    // The sell side's share of the coins is a share of them, never a hair above.
    Sell s(0.3, 1);
    s.setPercent(100);
    // Compared without tolerance: the full slider returns the balance itself, and 33 percent gives
    // the same double as the literal 0.099, with no stray last bit above it.
    EXPECT_EQ(s.getAmount(), 0.3);
    s.setPercent(33);
    EXPECT_EQ(s.getAmount(), 0.099);
}

// The slider's amount through the buy form, against whole numbers: balances under 1e6, half
// of them 1 to 3 units of 10^-8 short of paying a 4-place amount at prices of 2 places.
TEST(SpotOrderEditorPlainTest, TheSlidersAmountNeverCostsMoreThanTheBalance) {
    // A fixed seed and plain remainders of the engine's output give the same 20000 forms on each
    // platform; the standard distributions may differ between libraries.
    std::mt19937_64 random(5);
    int wrong = 0;
    std::string first;
    // Writes whole units as a decimal with the point set in, without going through a double. Zeros
    // are put in front first, so 5 units at 2 places go from "5" to "005" to "0.05".
    auto text = [](int64_t units, int places) {
        std::string whole = std::to_string(units);
        if (places == 0) return whole;
        whole.insert(0, static_cast<size_t>(std::max(0, places + 1 - static_cast<int>(whole.size()))), '0');
        return whole.insert(whole.size() - static_cast<size_t>(places), ".");
    };
    for (int i = 0; i < 20000; ++i) {
        const int64_t cents = 1 + static_cast<int64_t>(random() % 10000000);  // the price, 0.01 to 100000
        int64_t balance = 1000001 + static_cast<int64_t>(random() % 99999999000000ull);  // of 10^-8
        // cents * 100 is the price of 0.0001 coin in units of 10^-8. The balance moves up to the
        // next multiple and then 1 to 3 units below it, just short of one more step: at 4000.00
        // the step is 40000000, so a balance of 10 becomes 10.4 and then, for example,
        // 10.39999999, which pays 0.0025 coin.
        if (i % 2 == 0) balance = (balance / (cents * 100) + 1) * cents * 100 - 1 - static_cast<int64_t>(random() % 3);
        // Parsed from text, so each double is the one nearest to the decimal, as if typed into the
        // form.
        const double b = std::stod(text(balance, 8)), price = std::stod(text(cents, 2));
        const int64_t paid = static_cast<int64_t>(static_cast<__int128>(balance) / (cents * 100));  // of 10^-4
        Buy e(b, price);
        e.setPrice(price);
        e.setPercent(100);
        const std::wstring shown = Velmor::Util::floorToWString4(e.getAmount());
        // wrong++ runs only on a mismatch, and first keeps the earliest one for the failure
        // message.
        if (shown != Velmor::Util::utf8ToWide(text(paid, 4)) && wrong++ == 0)
            first = text(balance, 8) + " at " + text(cents, 2) + ": " + Velmor::Util::wideToAnsi(shown);
    }
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST(SpotOrderEditorPlainTest, BalanceAndKindChangesStartTheFormOver) {
    SpotOrderEditorBuy e(1000, 1);
    e.setPrice(10);
    e.setTotal(100);
    Recorder r(e);

    // Within 1e-8 the entries stay; only the reference price goes on.
    e.setBalance(1000.000000001, 50);
    // Code 1 tells of a changed reference price alone; the converted balance follows as 1000 / 50
    // = 20.
    EXPECT_EQ(r.take(), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(e.getReferencePrice(), 50);
    EXPECT_DOUBLE_EQ(e.getConvertedBalance(), 20);
    EXPECT_DOUBLE_EQ(e.getTotal(), 100);

    // A balance change past the tolerance sends code 0 by itself and clears the entries; the
    // converted balance becomes 2000 / 50 = 40.
    e.setBalance(2000, 50);
    EXPECT_EQ(r.take(), std::vector<int>{0});
    EXPECT_EQ(e.getPrice(), 0);
    EXPECT_EQ(e.getTotal(), 0);
    EXPECT_DOUBLE_EQ(e.getConvertedBalance(), 40);

    e.setPrice(10);
    e.setTotal(100);
    r.take();
    e.setOrderType(0);  // unchanged
    EXPECT_TRUE(r.take().empty());
    e.setOrderType(1);
    EXPECT_EQ(r.take(), std::vector<int>{6});
    EXPECT_EQ(e.getTotal(), 0);
    EXPECT_EQ(e.getOrderType(), 1);

    // Construction and balances below 1e-8 are normalised; the sell side multiplies.
    SpotOrderEditorSell s(0, 0);
    // Both zeros are replaced, the balance by 1e-8 and the reference price by 1, so dividing by
    // either stays defined.
    EXPECT_DOUBLE_EQ(s.getBalance(), 1e-8);
    EXPECT_DOUBLE_EQ(s.getReferencePrice(), 1);
    s.setBalance(2, 300);
    // Coins times price, 2 * 300, where the buy form divides money by price.
    EXPECT_DOUBLE_EQ(s.getConvertedBalance(), 600);
}

TEST(SpotOrderEditorPlainTest, ValidateNamesTheFirstFailingField) {
    struct Case {
        const char* name;
        bool buy;
        int kind;
        double balance, price, amountOrTotal;
        std::wstring message;
        // 1 is the price, 2 the amount, 3 the total, 0 no failure.
        int field;
    };
    // A limit form is checked for price, then amount, then balance. The amount is judged after the
    // cut to 4 places: 0.29 / 4000 is 0.0000725 and counts as none, 12.34 / 123456.78 is just
    // under 0.0001 and would only pass if rounded, while 0.4 / 4000 is 0.0001 and passes.
    const Case cases[] = {
        {"empty market buy", true, 1, 100, 0, 0, L"请输入有效的金额", 3},
        {"market buy with money", true, 1, 100, 0, 50, L"", 0},
        {"market buy over the balance is for the server", true, 1, 100, 0, 500, L"", 0},
        // The money goes out at 2 places, the coins at 4: a figure that comes to 0 there
        // (the slider's share of a balance smaller than a fen) is none.
        {"market buy of 0.0042525", true, 1, 0.00567, 0, 0.0042525, L"请输入有效的金额", 3},
        {"market buy of 0.00999999", true, 1, 100, 0, 0.00999999, L"请输入有效的金额", 3},
        {"market buy of 0.01", true, 1, 100, 0, 0.01, L"", 0},
        {"market sell of 0.00005091", false, 1, 0.00006789, 0, 0.00005091, L"请输入有效的数量", 2},
        {"market sell of 0.0001", false, 1, 1, 0, 0.0001, L"", 0},
        {"empty limit buy", true, 0, 100, 0, 0, L"请输入有效的价格", 1},
        {"limit buy without amount", true, 0, 100, 10, 0, L"请输入有效的数量", 2},
        {"limit buy amount of exactly 1e-8 counts as empty", true, 0, 100, 1, 1e-8, L"请输入有效的数量", 2},
        {"limit buy over the balance", true, 0, 100, 10, 101, L"您的余额不足", 3},
        {"limit buy", true, 0, 100, 10, 100, L"", 0},
        {"empty market sell", false, 1, 1, 0, 0, L"请输入有效的数量", 2},
        {"empty limit sell", false, 0, 1, 0, 0, L"请输入有效的价格", 1},
        {"limit sell without amount", false, 0, 1, 5, 0, L"请输入有效的数量", 2},
        {"limit sell over the balance", false, 0, 1, 5, 1.5, L"您的余额不足", 2},
        // The amount goes out at 4 places: one that comes to 0 there is no amount.
        {"limit sell of 2e-8", false, 0, 1, 5, 2e-8, L"请输入有效的数量", 2},
        {"limit sell of 0.00009", false, 0, 1, 5, 0.00009, L"请输入有效的数量", 2},
        {"limit sell of 0.0001", false, 0, 1, 5, 0.0001, L"", 0},
        {"limit buy for 0.29 at 4000", true, 0, 100, 4000, 0.29, L"请输入有效的数量", 2},
        {"limit buy for 0.01 at 3999.99", true, 0, 100, 3999.99, 0.01, L"请输入有效的数量", 2},
        {"limit buy for 12.34 at 123456.78", true, 0, 100, 123456.78, 12.34, L"请输入有效的数量", 2},
        {"limit buy for 0.4 at 4000", true, 0, 100, 4000, 0.4, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SpotOrderEditorPlain> e;
        if (c.buy) {
            auto b = std::make_unique<SpotOrderEditorBuy>(c.balance, 1);
            // The order matters: the kind clears the entries, and the price has to be there for
            // the total to derive an amount.
            b->setOrderType(c.kind);
            b->setPrice(c.price);
            b->setTotal(c.amountOrTotal);
            e = std::move(b);
        } else {
            auto s = std::make_unique<SpotOrderEditorSell>(c.balance, 1);
            s->setOrderType(c.kind);
            s->setPrice(c.price);
            s->setAmount(c.amountOrTotal);
            e = std::move(s);
        }
        // Taken before validate and compared exactly, as nothing may be written to them, not even
        // the amount as cut for the check.
        const double price = e->getPrice(), amount = e->getAmount(), total = e->getTotal();
        EXPECT_EQ(e->validate(), c.message);
        EXPECT_EQ(e->getErrorField(), c.field);
        // A failed validation changes no value.
        EXPECT_EQ(e->getPrice(), price);
        EXPECT_EQ(e->getAmount(), amount);
        EXPECT_EQ(e->getTotal(), total);
    }
}

TEST(SpotOrderEditorPlainTest, ResetKeepsTheErrorTextAndClearsTheField) {
    SpotOrderEditorSell e(1, 1);
    e.setPrice(5);
    // 3 coins against a balance of 1: the edit already sets the error text, and validate then
    // names field 2.
    e.setAmount(3);
    EXPECT_EQ(e.getErrorText(), SpotTest::kNotEnough);
    EXPECT_EQ(e.validate(), SpotTest::kNotEnough);
    EXPECT_EQ(e.getErrorField(), 2);
    Recorder r(e);
    e.reset();
    // Code 10 alone: the error text stays, so no 9 goes out, and a caller that wants it gone must
    // set it empty.
    EXPECT_EQ(r.take(), std::vector<int>{10});
    EXPECT_EQ(e.getErrorField(), 0);
    EXPECT_EQ(e.getErrorText(), SpotTest::kNotEnough);
    EXPECT_EQ(e.getAmount(), 0);
    EXPECT_EQ(e.getPercent(), 0);
}

TEST(SpotOrderEditorPlainTest, ErrorTextAndPasswordFlagNotifyOnlyChanges) {
    SpotOrderEditorBuy e(1, 1);
    Recorder r(e);
    e.setErrorText(L"x");
    e.setErrorText(L"x");
    e.setNeedTradePassword(true);  // the initial value
    e.setNeedTradePassword(false);
    e.setErrorText(L"");
    // Five setters, three codes: the repeated text and the flag's initial value send nothing.
    EXPECT_EQ(r.take(), (std::vector<int>{9, 7, 9}));
    EXPECT_FALSE(e.getNeedTradePassword());
}

TEST(SpotOrderEditorPlainTest, AListenerMayUnsubscribeDuringItsCall) {
    SpotOrderEditorBuy e(1000, 1);
    int calls = 0;
    // Declared before it is assigned, since the listener refers to it. The count goes up before
    // the reset, and nothing captured is touched after it, because the reset may drop the listener
    // while it runs.
    Velmor::OS::Subscription s;
    s = e.listeners.subscribe([&](const SpotTest::Code&) {
        ++calls;
        s.reset();
    });
    e.setPrice(10);
    // This edit and the next would both send codes to a live subscription, so a final count of 1
    // shows that the reset took hold.
    e.setTotal(20);
    e.setPrice(20);
    EXPECT_EQ(calls, 1);
}

}  // namespace
