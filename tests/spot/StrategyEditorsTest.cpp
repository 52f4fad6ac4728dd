// Iceberg, trail, trigger, TWAP and OCO forms: the complaint of each entry as it is made,
// the first failing step of validate with its field, the inclusive and exclusive bounds,
// and what a kind change, a balance change and reset keep.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "spot/SpotOrderEditorIceberg.h"
#include "spot/SpotOrderEditorOco.h"
#include "spot/SpotOrderEditorTWAP.h"
#include "spot/SpotOrderEditorTrigger.h"
#include "spot/SpotOrderTrailEditor.h"
#include "tests/spot/EditorTestSupport.h"

using namespace Velmor::NData;
using SpotTest::narrow;
using SpotTest::Recorder;

namespace {


// An entry on a form: the codes it sends and the complaint it leaves.
template <typename Editor>
struct EntryCase {
    // Printed through SCOPED_TRACE when a check fails, so it is what tells one row of a table from
    // another.
    const char* name;
    // May be null. It runs before the recorder is attached, so whatever it sends stays out of the
    // expected codes.
    std::function<void(Editor&)> setup;
    // The one action under test. It is called without a null check, so each row has to supply it.
    std::function<void(Editor&)> step;
    // The exact sequence, so an extra, missing or reordered code fails the row. An empty list
    // means the step must send nothing.
    std::vector<int> codes;
    // Read after the step has finished, so it is the last complaint that counts. Empty text means
    // that no complaint is left standing.
    std::wstring errorText;
};

// Each row gets a new form from make, so no entry or complaint leaks from one row to the next and
// rows can be added or moved freely.
template <typename Editor>
void runEntries(const std::function<std::unique_ptr<Editor>()>& make,
                const std::vector<EntryCase<Editor>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Editor> e = make();
        if (c.setup) c.setup(*e);
        // Attaching between setup and step is what limits the recorded codes to the step. The
        // recorder is declared after the form it refers to, so it is destroyed before it.
        Recorder r(*e);
        c.step(*e);
        EXPECT_EQ(r.take(), c.codes);
        EXPECT_EQ(e->getErrorText(), c.errorText) << narrow(e->getErrorText());
    }
}

// A filled form and what validate says of it.
template <typename Editor>
struct ValidateCase {
    const char* name;
    // Unlike setup in EntryCase this may not be null, because an empty std::function throws when
    // called. Rows for a new form pass a lambda that does nothing.
    std::function<void(Editor&)> fill;
    std::wstring message;
    // The number of the form field that validate blames, or 0 when the form passes.
    int field;
};

// Only the outcome of validate is compared here. Complaints raised while fill makes its entries
// are not looked at, which lets a row fill in bad values and still test which step of validate
// reports first.
template <typename Editor>
void runValidation(const std::function<std::unique_ptr<Editor>()>& make,
                   const std::vector<ValidateCase<Editor>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Editor> e = make();
        c.fill(*e);
        // validate has to run before getErrorField is read, since the field checked below is the
        // one this call leaves behind.
        const std::wstring message = e->validate();
        EXPECT_EQ(message, c.message) << narrow(message);
        EXPECT_EQ(e->getErrorField(), c.field);
    }
}

// ---------------------------------------------------------------------------------------------
// Iceberg

using BuyIceberg = SpotOrderEditorBuyIceberg;
using SellIceberg = SpotOrderEditorSellIceberg;

// The form starts without a kind, and setBalance is what makes it an iceberg form. With 1 as the
// second argument the converted balance equals the balance.
std::unique_ptr<BuyIceberg> buyIceberg(double balance) {
    auto e = std::make_unique<BuyIceberg>();
    e->setBalance(balance, 1);
    return e;
}
// The coin decides the smallest amount that can be sold: 0.1 for LTC and 0.01 for BTC in the rows
// below.
std::unique_ptr<SellIceberg> sellIceberg(const char* coin, double balance) {
    auto e = std::make_unique<SellIceberg>();
    e->coin = coin;
    e->setBalance(balance, 1);
    return e;
}

TEST(IcebergEditorsTest, EntriesComplainAtOnce) {
    // Code 9 goes with a change of the complaint, both when one appears and when one is cleared.
    // That is why entering a valid average after a bad total sends 9 with an empty text, while a
    // valid entry on a clean form sends nothing. The values 0 for money and -1 for depth count as
    // not filled in and are left for validate to report.
    runEntries<BuyIceberg>([] { return buyIceberg(1000); }, {
        {"99.99 is below the minimum", nullptr, [](BuyIceberg& e) { e.setTotal(99.99); }, {9}, L"买入金额不能小于100"},
        {"0 says nothing", nullptr, [](BuyIceberg& e) { e.setTotal(0); }, {}, L""},
        {"above the balance", nullptr, [](BuyIceberg& e) { e.setTotal(1000.5); }, {9}, SpotTest::kNotEnough},
        {"a new entry clears the complaint", [](BuyIceberg& e) { e.setTotal(5); },
         [](BuyIceberg& e) { e.setSingleAverage(1); }, {9}, L""},
        {"depth above 0.5", nullptr, [](BuyIceberg& e) { e.setDepthRange(0.51); }, {9}, L"委托深度范围应在0%-0.5%之间"},
        {"depth -1 says nothing", nullptr, [](BuyIceberg& e) { e.setDepthRange(-1); }, {}, L""},
    });
    // In the second row 0.05 is both above the balance of 0.01 and below the minimum of 0.1, so
    // the text shows which check has the last word at entry. The trigger form settles the same
    // clash the other way.
    runEntries<SellIceberg>([] { return sellIceberg("LTC", 10); }, {
        {"0.05 LTC is below 0.1", nullptr, [](SellIceberg& e) { e.setAmount(0.05); }, {9}, L"卖出数量不能少于0.1"},
        {"above the balance wins over the minimum", [](SellIceberg& e) { e.setBalance(0.01, 1); },
         [](SellIceberg& e) { e.setAmount(0.05); }, {9}, SpotTest::kNotEnough},
    });
    // The same 0.05 that fails for LTC passes here, so the minimum must come from the coin and not
    // from a constant.
    runEntries<SellIceberg>([] { return sellIceberg("BTC", 10); }, {
        {"0.05 BTC passes the minimum", nullptr, [](SellIceberg& e) { e.setAmount(0.05); }, {}, L""},
        {"0.005 BTC", nullptr, [](SellIceberg& e) { e.setAmount(0.005); }, {9}, L"卖出数量不能少于0.01"},
    });
}

TEST(IcebergEditorsTest, ValidateInOrder) {
    const auto filled = [](double total, double avg, double depth, double limit) {
        // The inner lambda captures by value because it is run after the outer call has returned
        // and its parameters are gone.
        return [=](BuyIceberg& e) {
            e.setTotal(total);
            e.setSingleAverage(avg);
            e.setDepthRange(depth);
            e.setPriceLimit(limit);
        };
    };
    // The balance of 100 equals the minimum total, so 100 is the one total that passes: 99 falls
    // under the minimum and 101 exceeds the balance. A depth of 0 is a real entry and passes,
    // while an untouched depth is refused, so the two must stay distinguishable. Each failing row
    // is valid up to the field it names, which pins the order of the steps as well as their texts.
    runValidation<BuyIceberg>([] { return buyIceberg(100); }, {
        {"new form", [](BuyIceberg&) {}, L"请输入有效的买入金额", 1},
        {"all at their bounds passes", filled(100, 1, 0, 1), L"", 0},
        {"depth 0.5 passes", filled(100, 1, 0.5, 1), L"", 0},
        {"below 100", filled(99, 1, 0, 1), L"买入金额不能小于100", 1},
        {"over the balance", filled(101, 1, 0, 1), SpotTest::kNotEnough, 1},
        {"no average", filled(100, 0, 0, 1), L"请输入有效的单笔均值", 2},
        {"depth untouched", [](BuyIceberg& e) { e.setTotal(100); e.setSingleAverage(1); e.setPriceLimit(1); },
         L"请输入有效的委托深度", 3},
        {"depth above 0.5", filled(100, 1, 0.6, 1), L"委托深度范围应在0%-0.5%之间", 3},
        {"no limit", filled(100, 1, 0.1, 0), L"请输入有效的最高价格", 4},
    });
    // An amount of exactly 0.1 LTC moves on to field 2, so the minimum is inclusive. In the last
    // row the missing price is blamed as field 4, the same number as the highest price on the buy
    // form.
    runValidation<SellIceberg>([] { return sellIceberg("LTC", 5); }, {
        {"new form", [](SellIceberg&) {}, L"请输入有效的卖出数量", 1},
        {"over the balance", [](SellIceberg& e) { e.setAmount(6); }, SpotTest::kNotEnough, 1},
        {"below the minimum", [](SellIceberg& e) { e.setAmount(0.05); }, L"卖出数量不能少于0.1", 1},
        {"the minimum itself passes to the next step", [](SellIceberg& e) { e.setAmount(0.1); },
         L"请输入有效的单笔均值", 2},
        {"no lowest price",
         [](SellIceberg& e) { e.setAmount(1); e.setSingleAverage(0.1); e.setDepthRange(0.2); },
         L"请输入有效的最低价格", 4},
    });
}

TEST(IcebergEditorsTest, KindBalanceAndReset) {
    // Built directly and not through sellIceberg, because the state before the first setBalance is
    // part of the test: kind -1 and balance 0.
    SellIceberg e;
    EXPECT_EQ(e.getOrderType(), -1);
    EXPECT_DOUBLE_EQ(e.getBalance(), 0);
    // Entered while the balance is still 0. The value must be stored all the same, as the check
    // after setBalance expects to find it.
    e.setAmount(1);
    e.setDepthRange(0.3);
    Recorder r(e);
    e.setBalance(5, 2);  // the entries stay, the kind becomes iceberg
    // Only the balance code 0 is sent, although the kind changes from -1 in the same call. Code 6
    // belongs to setOrderType.
    EXPECT_EQ(r.take(), std::vector<int>{0});
    EXPECT_EQ(e.getOrderType(), SPOT_ORDER_ICEBERG);
    EXPECT_DOUBLE_EQ(e.getAmount(), 1);
    // The converted balance is the balance times the second argument: 5 * 2 = 10.
    EXPECT_DOUBLE_EQ(e.getConvertedBalance(), 10);
    // Asking for the kind the form already has must not notify.
    e.setOrderType(SPOT_ORDER_ICEBERG);
    EXPECT_TRUE(r.take().empty());
    // A different kind clears the entries and sends a single 6, with no separate code for each
    // cleared field.
    e.setOrderType(SPOT_ORDER_LIMIT);
    EXPECT_EQ(r.take(), std::vector<int>{6});
    // The cleared depth is -1 and not 0, because 0 is a valid depth. The amount can use 0 as its
    // empty value.
    EXPECT_EQ(e.getDepthRange(), -1);
    EXPECT_EQ(e.getAmount(), 0);
    e.setDepthRange(0.2);
    e.reset();
    EXPECT_EQ(e.getDepthRange(), -1);
    // The form reports iceberg after reset, even though the limit kind was the last one asked for.
    EXPECT_EQ(e.getOrderType(), SPOT_ORDER_ICEBERG);
    EXPECT_TRUE(e.isBalanceEnough());
}

// ---------------------------------------------------------------------------------------------
// Trail

using BuyTrail = SpotOrderTrailEditorBuy;
using SellTrail = SpotOrderTrailEditorSell;

TEST(TrailEditorsTest, EntriesComplainAtOnce) {
    // Here the money entry sends 3 for the new value and then 9 if the complaint changes.
    // Repeating 1001 sends no 3, as the value is the same, but the balance is checked again and 9
    // comes twice. A ratio outside the range gets one common text at entry, whichever end it
    // misses, and 99.99 itself is still allowed. A ratio of 0 counts as empty.
    runEntries<BuyTrail>([] { return std::make_unique<BuyTrail>(1000, 1); }, {
        {"money notifies 3", nullptr, [](BuyTrail& e) { e.setTotal(500); }, {3}, L""},
        {"money above the balance", nullptr, [](BuyTrail& e) { e.setTotal(1001); }, {3, 9}, SpotTest::kNotEnough},
        {"equal money still checks the balance", [](BuyTrail& e) { e.setTotal(1001); },
         [](BuyTrail& e) { e.setTotal(1001); }, {9, 9}, SpotTest::kNotEnough},
        {"ratio 0 says nothing", nullptr, [](BuyTrail& e) { e.setCallbackRatio(0); }, {}, L""},
        {"ratio 100", nullptr, [](BuyTrail& e) { e.setCallbackRatio(100); }, {9}, L"回调幅度应在0.01%-99.99%之间"},
        {"ratio 0.005", nullptr, [](BuyTrail& e) { e.setCallbackRatio(0.005); }, {9}, L"回调幅度应在0.01%-99.99%之间"},
        {"ratio 99.99 passes", nullptr, [](BuyTrail& e) { e.setCallbackRatio(99.99); }, {}, L""},
        {"trigger price clears", [](BuyTrail& e) { e.setCallbackRatio(100); },
         [](BuyTrail& e) { e.setTriggerPrice(5); }, {9}, L""},
    });
    // On this form an amount of 0 is held to the minimum as well, unlike the empty money on the
    // buy side. That row enters 1 first, so that going to 0 is a real change and sends 3. The text
    // also carries the coin in lower case, which the iceberg form leaves out.
    runEntries<SellTrail>([] {
        auto e = std::make_unique<SellTrail>(1, 1);
        e->coin = "LTC";
        return e;
    }, {
        {"0.05 LTC", nullptr, [](SellTrail& e) { e.setAmount(0.05); }, {3, 9}, L"卖出数量不能少于0.1ltc"},
        {"0 gets the minimum too", [](SellTrail& e) { e.setAmount(1); }, [](SellTrail& e) { e.setAmount(0); },
         {3, 9}, L"卖出数量不能少于0.1ltc"},
        {"above the balance wins at entry", nullptr, [](SellTrail& e) { e.setAmount(1.5); }, {3, 9}, SpotTest::kNotEnough},
    });
}

TEST(TrailEditorsTest, ValidateInOrder) {
    const auto buyFilled = [](double money, double ratio, double trigger) {
        return [=](BuyTrail& e) {
            e.setTotal(money);
            e.setCallbackRatio(ratio);
            e.setTriggerPrice(trigger);
        };
    };
    // The last step converts the money to coins at the trigger price raised by the ratio. For 102
    // that is 102 / (1.01 * 10000) = 0.0101, just over the minimum of 0.01. It needs all three
    // entries, so it comes after the trigger check, yet it blames field 1. Unlike at entry, the
    // two ends of the ratio have texts of their own, and 0 is reported as too small.
    runValidation<BuyTrail>([] {
        auto e = std::make_unique<BuyTrail>(1000, 1);
        e->coin = "BTC";
        return e;
    }, {
        {"new form", [](BuyTrail&) {}, L"请输入有效的购买金额", 1},
        {"over the balance", buyFilled(1001, 1, 10000), SpotTest::kNotEnough, 1},
        {"ratio 0", buyFilled(500, 0, 10000), L"回调幅度不能小于0.01%", 2},
        {"ratio 100", buyFilled(500, 100, 10000), L"回调幅度不能大于99.99%", 2},
        {"ratio bounds pass", buyFilled(500, 0.01, 1000), L"", 0},
        {"no trigger", buyFilled(500, 1, 0), L"请输入有效的触发价格", 3},
        // 100 / (1.01 * 10000) = 0.0099: too little BTC at the highest price. The buy form
        // speaks of buying.
        {"buys less than 0.01 BTC", buyFilled(100, 1, 10000), L"买入数量不能少于0.01btc", 1},
        {"102 buys 0.0101 BTC", buyFilled(102, 1, 10000), L"", 0},
    });
    // In the first row 100 / (1.01 * 1000) = 0.099 LTC, under the minimum of 0.1. In the second,
    // 99.9 / 1000 = 0.0999 would be too little as well, but the ratio of 0 is reported because
    // that step runs before the conversion.
    runValidation<BuyTrail>([] {
        auto e = std::make_unique<BuyTrail>(1000, 1);
        e->coin = "LTC";
        return e;
    }, {
        {"buys less than 0.1 LTC", buyFilled(100, 1, 1000), L"买入数量不能少于0.1ltc", 1},
        {"0.0999 shown as 0.0999 fails", buyFilled(99.9, 0, 1000), L"回调幅度不能小于0.01%", 2},
    });
    // The row with balance 0.01 and amount 0.05 breaks both amount rules, so it fixes their order.
    // The amount of 0.1 in the last two rows is exactly the LTC minimum and passes.
    runValidation<SellTrail>([] {
        auto e = std::make_unique<SellTrail>(1, 1);
        e->coin = "LTC";
        return e;
    }, {
        {"new form", [](SellTrail&) {}, L"请输入有效的卖出数量", 1},
        // The minimum comes before the balance in validate (the other way round at entry).
        {"above the balance and below the minimum", [](SellTrail& e) { e.setBalance(0.01, 1); e.setAmount(0.05); },
         L"卖出数量不能少于0.1ltc", 1},
        {"above the balance", [](SellTrail& e) { e.setAmount(2); }, SpotTest::kNotEnough, 1},
        {"trigger missing", [](SellTrail& e) { e.setAmount(0.1); e.setCallbackRatio(5); }, L"请输入有效的触发价格", 3},
        {"complete", [](SellTrail& e) { e.setAmount(0.1); e.setCallbackRatio(5); e.setTriggerPrice(3); }, L"", 0},
    });
}

TEST(TrailEditorsTest, KindStaysTrail) {
    SpotOrderTrailEditorSell e(5, 1);
    e.setAmount(1);
    e.setCallbackRatio(2);
    Recorder r(e);
    e.setOrderType(SPOT_ORDER_TRAIL);
    EXPECT_TRUE(r.take().empty());
    e.setBalance(3, 1);  // entries kept
    EXPECT_DOUBLE_EQ(e.getAmount(), 1);
    // Drops whatever the balance change sent, so that the next check sees the codes of
    // setOrderType alone.
    r.take();
    e.setOrderType(SPOT_ORDER_LIMIT);
    EXPECT_EQ(r.take(), std::vector<int>{6});
    EXPECT_EQ(e.getAmount(), 0);
    EXPECT_EQ(e.getCallbackRatio(), 0);
    // The request for the limit kind clears the form and notifies, but the form still reports
    // trail.
    EXPECT_EQ(e.getOrderType(), SPOT_ORDER_TRAIL);
}

// ---------------------------------------------------------------------------------------------
// Trigger

using BuyTrigger = SpotOrderEditorBuyTrigger;
using SellTrigger = SpotOrderEditorSellTrigger;

// The coin sets the minimum amount and also the currency sign that ends the complaint about it, so
// it must be in place before the rows make their entries.
std::unique_ptr<BuyTrigger> buyTrigger(const char* coin, double balance) {
    auto e = std::make_unique<BuyTrigger>(balance, 1);
    e->coin = coin;
    e->setOrderType(SPOT_ORDER_TRIGGER);
    return e;
}
std::unique_ptr<SellTrigger> sellTrigger(const char* coin, double balance) {
    auto e = std::make_unique<SellTrigger>(balance, 1);
    e->coin = coin;
    e->setOrderType(SPOT_ORDER_TRIGGER);
    return e;
}

TEST(TriggerEditorsTest, EntriesComplainAtOnce) {
    // The form starts in market mode, and rows on the limit part switch with setTriggerMode(0).
    // Market money is converted at the trigger price: 100 / 20000 = 0.005 BTC is too little and
    // 200 / 20000 = 0.01 is just enough. Either entry can complete the pair, so both setters run
    // the check. In the last row 1e9 / 1e-7 = 1e16 is out of range; the balance is raised first so
    // that it is not the one to complain, and the price follows because a balance change in limit
    // mode would wipe it.
    runEntries<BuyTrigger>([] { return buyTrigger("BTC", 1000); }, {
        {"market money below the minimum at the trigger", [](BuyTrigger& e) { e.setTriggerPrice(20000); },
         [](BuyTrigger& e) { e.setMarketTotal(100); }, {3, 9}, L"最小交易数量为：0.01฿"},
        {"market money of exactly the minimum", [](BuyTrigger& e) { e.setTriggerPrice(20000); },
         [](BuyTrigger& e) { e.setMarketTotal(200); }, {3}, L""},
        {"a new trigger checks the market money", [](BuyTrigger& e) { e.setMarketTotal(100); },
         [](BuyTrigger& e) { e.setTriggerPrice(20000); }, {9}, L"最小交易数量为：0.01฿"},
        {"limit amount below the minimum without a price", [](BuyTrigger& e) { e.setTriggerMode(0); },
         [](BuyTrigger& e) { e.setAmount(0.005); }, {9}, L"最小交易数量为：0.01฿"},
        {"limit amount with a price derives the total", [](BuyTrigger& e) { e.setTriggerMode(0); e.setPrice(10); },
         [](BuyTrigger& e) { e.setAmount(0.5); }, {2}, L""},
        {"limit total above the balance", [](BuyTrigger& e) { e.setTriggerMode(0); e.setPrice(10000); },
         [](BuyTrigger& e) { e.setTotal(2000); }, {3, 9}, SpotTest::kNotEnough},
        {"limit total below the minimum", [](BuyTrigger& e) { e.setTriggerMode(0); e.setPrice(10000); },
         [](BuyTrigger& e) { e.setTotal(50); }, {3, 9}, L"最小交易数量为：0.01฿"},
        {"limit total too large to derive an amount", [](BuyTrigger& e) { e.setTriggerMode(0); e.setBalance(1e20, 1); e.setPrice(1e-7); },
         [](BuyTrigger& e) { e.setTotal(1e9); }, {3, 9}, L"数值超出范围"},
    });
    // Two 9s in the first row show both complaints being raised, balance first and minimum second,
    // and the second one stays. A market amount above the balance gets only its value code 2 here;
    // validate reports it later at field 5.
    runEntries<SellTrigger>([] { return sellTrigger("LTC", 1); }, {
        // The minimum message replaces the balance message at entry.
        {"above the balance and below the minimum", [](SellTrigger& e) { e.setTriggerMode(0); e.setBalance(0.01, 1); },
         [](SellTrigger& e) { e.setAmount(0.05); }, {9, 9}, L"最小交易数量为：0.1Ł"},
        {"above the balance", [](SellTrigger& e) { e.setTriggerMode(0); e.setPrice(3); },
         [](SellTrigger& e) { e.setAmount(2); }, {2, 9}, SpotTest::kNotEnough},
        {"market amount below the minimum", nullptr, [](SellTrigger& e) { e.setMarketAmount(0.05); }, {2, 9},
         L"最小交易数量为：0.1Ł"},
        {"market amount above the balance is for validate", nullptr, [](SellTrigger& e) { e.setMarketAmount(5); },
         {2}, L""},
    });
}

TEST(TriggerEditorsTest, ValidateInOrder) {
    // Fields 1 to 5 are trigger, limit price, limit amount, limit total and market value, and the
    // mode decides whether 2 to 4 or 5 is looked at. The balance comparison has no tolerance: 1000
    // passes and 1000.000000001 does not.
    runValidation<BuyTrigger>([] { return buyTrigger("BTC", 1000); }, {
        {"new form", [](BuyTrigger&) {}, L"请输入有效的触发价格", 1},
        {"trigger too high on the buy side", [](BuyTrigger& e) { e.setTriggerPrice(20000000000.0); },
         L"触发价格不能大于10000000000", 1},
        {"market money equal to the balance passes",
         [](BuyTrigger& e) { e.setTriggerPrice(10000); e.setMarketTotal(1000); }, L"", 0},
        {"market money above the balance by less than 1e-8 fails",
         [](BuyTrigger& e) { e.setTriggerPrice(10000); e.setMarketTotal(1000.000000001); }, SpotTest::kNotEnough, 5},
        {"market without money", [](BuyTrigger& e) { e.setTriggerPrice(10000); }, L"请输入有效的买入金额", 5},
        {"market minimum", [](BuyTrigger& e) { e.setTriggerPrice(20000); e.setMarketTotal(100); },
         L"最小交易数量为：0.01฿", 5},
        {"limit over the balance", [](BuyTrigger& e) {
             // The buy side blames the total, field 4, when the balance is exceeded, whereas the
             // sell side blames the amount, field 3.
             e.setTriggerMode(0); e.setTriggerPrice(1); e.setPrice(10); e.setTotal(2000); }, SpotTest::kNotEnough, 4},
        {"limit without price", [](BuyTrigger& e) { e.setTriggerMode(0); e.setTriggerPrice(1); },
         L"请输入有效的价格", 2},
        {"limit without amount", [](BuyTrigger& e) { e.setTriggerMode(0); e.setTriggerPrice(1); e.setPrice(5); },
         L"请输入有效的数量", 3},
        {"limit minimum", [](BuyTrigger& e) {
             // The total is only 0.001 * 5 = 0.005, well within the balance, so nothing but the
             // minimum can fail here.
             e.setTriggerMode(0); e.setTriggerPrice(1); e.setPrice(5); e.setAmount(0.001); },
         L"最小交易数量为：0.01฿", 3},
        {"limit complete", [](BuyTrigger& e) {
             e.setTriggerMode(0); e.setTriggerPrice(1); e.setPrice(5); e.setAmount(1); }, L"", 0},
    });
    // The trigger of 20000000000 that the buy form refuses is accepted on this side.
    runValidation<SellTrigger>([] { return sellTrigger("LTC", 1); }, {
        {"no upper bound on the sell trigger",
         [](SellTrigger& e) { e.setTriggerPrice(20000000000.0); e.setMarketAmount(0.5); }, L"", 0},
        {"limit: balance before the minimum", [](SellTrigger& e) {
             // The balance has to be set before the amount, because changing it in limit mode
             // clears the limit entries. No price is entered, yet field 3 is reported and not 2,
             // so the balance step also comes before the price step. At entry the same values
             // leave the minimum complaint instead.
             e.setTriggerMode(0); e.setTriggerPrice(1); e.setBalance(0.01, 1); e.setAmount(0.05); }, SpotTest::kNotEnough, 3},
        {"market without amount", [](SellTrigger& e) { e.setTriggerPrice(1); }, L"请输入有效的卖出数量", 5},
        {"market over the balance", [](SellTrigger& e) { e.setTriggerPrice(1); e.setMarketAmount(2); },
         SpotTest::kNotEnough, 5},
    });
}

TEST(TriggerEditorsTest, ModeKindBalanceAndReset) {
    BuyTrigger e(1000, 1);
    EXPECT_EQ(e.getTriggerMode(), 1);
    EXPECT_EQ(e.getOrderType(), SPOT_ORDER_TRIGGER);
    e.setTriggerPrice(3);
    // Entered in market mode and then followed through each later step, to show that only the kind
    // change removes it.
    e.setMarketTotal(50);
    e.setTriggerMode(0);
    e.setPrice(10);
    e.setAmount(2);
    // With a price of 10 in place, the amount of 2 derives the total: 2 * 10 = 20.
    EXPECT_DOUBLE_EQ(e.getTotal(), 20);
    // reset in limit mode clears the limit part and the trigger, keeps the market money.
    e.reset();
    EXPECT_EQ(e.getPrice(), 0);
    EXPECT_EQ(e.getAmount(), 0);
    EXPECT_EQ(e.getTriggerPrice(), 0);
    EXPECT_DOUBLE_EQ(e.getMarketValue(), 50);
    // a balance move in limit mode clears the limit part only.
    e.setTriggerPrice(4);
    e.setPrice(10);
    // The trigger is set anew before this call, because reset has just cleared it and a 0 could
    // not show that the balance change leaves it alone.
    e.setBalance(500, 1);
    EXPECT_EQ(e.getPrice(), 0);
    EXPECT_DOUBLE_EQ(e.getTriggerPrice(), 4);
    EXPECT_DOUBLE_EQ(e.getMarketValue(), 50);
    // a new kind clears all five and puts the mode back to market.
    Recorder r(e);
    // The form already has this kind, so the call is silent, as on the other forms.
    e.setOrderType(SPOT_ORDER_TRIGGER);
    EXPECT_TRUE(r.take().empty());
    e.setOrderType(SPOT_ORDER_LIMIT);
    EXPECT_EQ(r.take(), std::vector<int>{6});
    EXPECT_EQ(e.getTriggerMode(), 1);
    // This is the 50 that survived both reset and the balance change.
    EXPECT_EQ(e.getMarketValue(), 0);
    EXPECT_EQ(e.getTriggerPrice(), 0);
}

// ---------------------------------------------------------------------------------------------
// TWAP

using BuyTWAP = SpotOrderEditorBuyTWAP;
using SellTWAP = SpotOrderEditorSellTWAP;

TEST(TWAPEditorsTest, EntriesComplainAtOnce) {
    // Money sends no value code on this form, so a valid entry is silent. The minimum of 100 is
    // left to validate, which is why 50 passes here without a word. The limits themselves are
    // allowed: a cap of 10000 and an interval of 600 pass, while 999 and 600.5 fail. A range of -1
    // and an interval of 0 stand for empty fields.
    runEntries<BuyTWAP>([] { return std::make_unique<BuyTWAP>(1000, 1); }, {
        {"money 50 says nothing at entry", nullptr, [](BuyTWAP& e) { e.setTotal(50); }, {}, L""},
        {"money above the balance", nullptr, [](BuyTWAP& e) { e.setTotal(2000); }, {9}, SpotTest::kNotEnough},
        {"range above 5", nullptr, [](BuyTWAP& e) { e.setSweepRange(5.1); }, {9}, L"扫单范围应在0%-5%之间"},
        {"range -1 says nothing", nullptr, [](BuyTWAP& e) { e.setSweepRange(-1); }, {}, L""},
        {"ratio 0.05", nullptr, [](BuyTWAP& e) { e.setSweepRatio(0.05); }, {9}, L"扫单比例应在0.1%-100%之间"},
        {"cap 999", nullptr, [](BuyTWAP& e) { e.setSingleOrderCap(999); }, {9}, L"单笔委托上限应在1000-10000之间"},
        {"cap 10000 passes", nullptr, [](BuyTWAP& e) { e.setSingleOrderCap(10000); }, {}, L""},
        {"interval 0 says nothing", nullptr, [](BuyTWAP& e) { e.setOrderInterval(0); }, {}, L""},
        {"interval 600 is accepted, as the message says", nullptr, [](BuyTWAP& e) { e.setOrderInterval(600); }, {}, L""},
        {"interval 600.5", nullptr, [](BuyTWAP& e) { e.setOrderInterval(600.5); }, {9}, L"委托间隔应在1-600之间"},
        {"interval 0.5", nullptr, [](BuyTWAP& e) { e.setOrderInterval(0.5); }, {9}, L"委托间隔应在1-600之间"},
    });
    // The cap on the sell side is counted in coins and depends on the coin, 0.1 to 10 for BTC.
    runEntries<SellTWAP>([] {
        auto e = std::make_unique<SellTWAP>(100, 1);
        e->coin = "BTC";
        return e;
    }, {
        {"cap 20 on BTC", nullptr, [](SellTWAP& e) { e.setSingleOrderCap(20); }, {9}, L"单笔委托上限应在0.1-10之间"},
        {"amount 0 gets the minimum", [](SellTWAP& e) { e.setAmount(1); }, [](SellTWAP& e) { e.setAmount(0); },
         {9}, L"卖出数量不能少于0.01"},
    });
    // A cap of 20, refused for BTC just above, is fine for LTC, whose range is 10 to 1000.
    runEntries<SellTWAP>([] {
        auto e = std::make_unique<SellTWAP>(100, 1);
        e->coin = "LTC";
        return e;
    }, {
        {"cap 20 on LTC passes", nullptr, [](SellTWAP& e) { e.setSingleOrderCap(20); }, {}, L""},
        {"cap 5 on LTC", nullptr, [](SellTWAP& e) { e.setSingleOrderCap(5); }, {9}, L"单笔委托上限应在10-1000之间"},
    });
}

TEST(TWAPEditorsTest, ValidateInOrder) {
    // The parameters follow the order in which validate checks the fields, 1 to 6, so a row can be
    // read against its expected field number.
    const auto buyFilled = [](double money, double range, double ratio, double cap, double limit, double interval) {
        return [=](BuyTWAP& e) {
            e.setTotal(money);
            e.setSweepRange(range);
            e.setSweepRatio(ratio);
            e.setSingleOrderCap(cap);
            e.setPriceLimit(limit);
            e.setOrderInterval(interval);
        };
    };
    // The two passing rows sit on the limits from both sides, for instance money 100 as the
    // minimum and 1000 as the whole balance. A failing row spoils one field and keeps the others
    // valid. An unset value and one out of range have different texts for the same field, so the
    // check for an empty field must come before the range check.
    runValidation<BuyTWAP>([] { return std::make_unique<BuyTWAP>(1000, 1); }, {
        {"money over the balance comes first", [](BuyTWAP& e) { e.setTotal(2000); }, SpotTest::kNotEnough, 1},
        {"new form", [](BuyTWAP&) {}, L"请输入有效的买入金额", 1},
        {"money 50", buyFilled(50, 1, 1, 1000, 1, 1), L"买入金额不能小于100", 1},
        {"bounds pass", buyFilled(100, 5, 0.1, 1000, 1, 1), L"", 0},
        {"upper bounds pass, interval 600 too", buyFilled(1000, 5, 100, 10000, 1, 600), L"", 0},
        {"range -1", buyFilled(100, -1, 1, 1000, 1, 1), L"请输入有效的扫单范围", 2},
        {"range 6", buyFilled(100, 6, 1, 1000, 1, 1), L"扫单范围应在0%-5%之间", 2},
        {"no ratio", buyFilled(100, 1, 0, 1000, 1, 1), L"请输入有效的扫单比例", 3},
        {"ratio 101", buyFilled(100, 1, 101, 1000, 1, 1), L"扫单比例应在0.1%-100%之间", 3},
        {"no cap", buyFilled(100, 1, 1, 0, 1, 1), L"请输入有效的单笔委托上限", 4},
        {"cap 10001", buyFilled(100, 1, 1, 10001, 1, 1), L"单笔委托上限应在1000-10000之间", 4},
        {"no limit", buyFilled(100, 1, 1, 1000, 0, 1), L"请输入有效的最高价格", 5},
        {"no interval", buyFilled(100, 1, 1, 1000, 1, 0), L"请输入有效的委托间隔", 6},
        {"interval 600.1", buyFilled(100, 1, 1, 1000, 1, 600.1), L"委托间隔应在1-600之间", 6},
    });
    runValidation<SellTWAP>([] {
        auto e = std::make_unique<SellTWAP>(100, 1);
        e->coin = "BTC";
        return e;
    }, {
        {"new form", [](SellTWAP&) {}, L"请输入有效的卖出数量", 1},
        {"below the minimum", [](SellTWAP& e) { e.setAmount(0.005); }, L"卖出数量不能少于0.01", 1},
        {"cap 10.5 on BTC", [](SellTWAP& e) {
             e.setAmount(1); e.setSweepRange(1); e.setSweepRatio(1); e.setSingleOrderCap(10.5); },
         L"单笔委托上限应在0.1-10之间", 4},
        {"no lowest price", [](SellTWAP& e) {
             // The cap of 0.1 is the lowest allowed for BTC, so it passes and the missing price
             // limit at field 5 is reached.
             e.setAmount(1); e.setSweepRange(1); e.setSweepRatio(1); e.setSingleOrderCap(0.1); },
         L"请输入有效的最低价格", 5},
    });
}

TEST(TWAPEditorsTest, KindChangeClearsWithoutNotifying) {
    SpotOrderEditorBuyTWAP e(1000, 1);
    e.setTotal(500);
    e.setOrderInterval(5);
    // The form is only partly filled, so this leaves an error field for the kind change to clear.
    // Without it the later check for field 0 would prove little.
    e.validate();
    Recorder r(e);
    e.setOrderType(SPOT_ORDER_TWAP);
    e.setOrderType(SPOT_ORDER_LIMIT);
    // The iceberg, trail and trigger forms send 6 when given another kind. This one clears its
    // entries silently.
    EXPECT_TRUE(r.take().empty());
    EXPECT_EQ(e.getTotal(), 0);
    EXPECT_EQ(e.getOrderInterval(), 0);
    EXPECT_EQ(e.getErrorField(), 0);
    e.setBalance(2000, 1);  // a balance move makes it a TWAP form again
    EXPECT_EQ(e.getOrderType(), SPOT_ORDER_TWAP);
    EXPECT_EQ(r.take(), std::vector<int>{0});
}

// ---------------------------------------------------------------------------------------------
// OCO

using BuyOco = SpotOrderEditorBuyOco;
using SellOco = SpotOrderEditorSellOco;

// The second argument is the market price, against which validate compares both triggers.
std::unique_ptr<BuyOco> buyOco(double balance, double market) {
    auto e = std::make_unique<BuyOco>();
    e->setBalance(balance, market);
    return e;
}
std::unique_ptr<SellOco> sellOco(const char* coin, double balance, double market) {
    auto e = std::make_unique<SellOco>();
    e->coin = coin;
    e->setBalance(balance, market);
    return e;
}

TEST(OcoEditorsTest, EntriesComplainAtOnce) {
    // The balance of 2000000 lies above the largest order, so a total of 1000000.01 meets the
    // maximum and not the balance. Each of the four prices has its own text for exceeding 100000,
    // which guards against one setter using the text of another. An empty price of 0 is left for
    // validate.
    runEntries<BuyOco>([] { return buyOco(2000000, 1000); }, {
        {"below 100", nullptr, [](BuyOco& e) { e.setTotal(50); }, {9}, L"委托金额不能小于100"},
        {"1000000 passes", nullptr, [](BuyOco& e) { e.setTotal(1000000); }, {}, L""},
        {"1000000.01", nullptr, [](BuyOco& e) { e.setTotal(1000000.01); }, {9}, L"委托金额不能大于1000000"},
        {"stop-loss price 100000 passes", nullptr, [](BuyOco& e) { e.setStopLossPrice(100000); }, {}, L""},
        {"stop-loss price 100001", nullptr, [](BuyOco& e) { e.setStopLossPrice(100001); }, {9}, L"止损委托价不能大于100000"},
        {"take-profit trigger 100001", nullptr, [](BuyOco& e) { e.setTakeProfitTriggerPrice(100001); }, {9},
         L"止盈触发价不能大于100000"},
        {"take-profit price 100001", nullptr, [](BuyOco& e) { e.setTakeProfitPrice(100001); }, {9},
         L"止盈委托价不能大于100000"},
        {"stop-loss trigger 100001", nullptr, [](BuyOco& e) { e.setStopLossTriggerPrice(100001); }, {9},
         L"止损触发价不能大于100000"},
        {"empty price says nothing", nullptr, [](BuyOco& e) { e.setStopLossPrice(0); }, {}, L""},
    });
    // With a balance of 500 the same total breaks both rules, and the balance complaint is the one
    // that stays.
    runEntries<BuyOco>([] { return buyOco(500, 1000); }, {
        {"the balance before the maximum", nullptr, [](BuyOco& e) { e.setTotal(1000000.01); }, {9}, SpotTest::kNotEnough},
    });
    // The balance of 5000 keeps the balance check out of the way, so 2000 can fail on the BTC
    // maximum of 1000 alone.
    runEntries<SellOco>([] { return sellOco("BTC", 5000, 1000); }, {
        {"2000 BTC above the maximum", nullptr, [](SellOco& e) { e.setAmount(2000); }, {9}, L"委托数量不能大于1000"},
        {"0.001 BTC below the minimum", nullptr, [](SellOco& e) { e.setAmount(0.001); }, {9}, L"委托数量不能小于0.01"},
    });
    runEntries<SellOco>([] { return sellOco("LTC", 5000, 1000); }, {
        {"2000 LTC passes", nullptr, [](SellOco& e) { e.setAmount(2000); }, {}, L""},
        {"0.05 LTC", nullptr, [](SellOco& e) { e.setAmount(0.05); }, {9}, L"委托数量不能小于0.1"},
    });
}

TEST(OcoEditorsTest, ValidateAgainstTheMarketPrice) {
    // The order of the parameters matches field numbers 1 to 5: money, take-profit trigger and
    // price, stop-loss trigger and price.
    const auto buyFilled = [](double money, double tpTrigger, double tp, double slTrigger, double sl) {
        return [=](BuyOco& e) {
            e.setTotal(money);
            e.setTakeProfitTriggerPrice(tpTrigger);
            e.setTakeProfitPrice(tp);
            e.setStopLossTriggerPrice(slTrigger);
            e.setStopLossPrice(sl);
        };
    };
    // A buy needs its take-profit trigger at or below the market of 1000 and its stop-loss trigger
    // at or above it. Each may equal the market, but the stop-loss trigger must be strictly higher
    // than the other, so 1000 and 1000 pass both market checks and then fail at field 4. The
    // prices are checked only for being present and within the maximum in these rows, not against
    // the market.
    runValidation<BuyOco>([] { return buyOco(2000000, 1000); }, {
        {"new form", [](BuyOco&) {}, L"请输入有效的委托金额", 1},
        {"valid", buyFilled(500, 900, 900, 1100, 1100), L"", 0},
        {"triggers at the market pass", buyFilled(500, 999, 900, 1000, 1100), L"", 0},
        {"money 1000000.01", buyFilled(1000000.01, 900, 900, 1100, 1100), L"委托金额不能大于1000000", 1},
        {"take-profit trigger above the market", buyFilled(500, 1001, 900, 1100, 1100), L"止盈触发价需低于市价", 2},
        {"stop-loss trigger below the market", buyFilled(500, 900, 900, 999, 1100), L"止损触发价需高于市价", 4},
        {"no take-profit price", buyFilled(500, 900, 0, 1100, 1100), L"请输入有效的止盈委托价", 3},
        {"no stop-loss price", buyFilled(500, 900, 900, 1100, 0), L"请输入有效的止损委托价", 5},
        {"stop-loss price too high", buyFilled(500, 900, 900, 1100, 100001), L"止损委托价不能大于100000", 5},
        {"equal triggers at the market", buyFilled(500, 1000, 900, 1000, 1100), L"止损触发价需高于止盈触发价", 4},
    });
    // The sell side mirrors the buy side: take-profit at or above the market, stop-loss at or
    // below it, and the take-profit trigger strictly the higher of the two.
    runValidation<SellOco>([] { return sellOco("BTC", 10, 1000); }, {
        {"valid", [](SellOco& e) {
             e.setAmount(1); e.setTakeProfitTriggerPrice(1100); e.setTakeProfitPrice(1100);
             e.setStopLossTriggerPrice(900); e.setStopLossPrice(900); }, L"", 0},
        {"both triggers at the market", [](SellOco& e) {
             e.setAmount(1); e.setTakeProfitTriggerPrice(1000); e.setTakeProfitPrice(1100);
             e.setStopLossTriggerPrice(1000); e.setStopLossPrice(900); }, L"止盈触发价需高于止损触发价", 4},
        {"take-profit below the market", [](SellOco& e) { e.setAmount(1); e.setTakeProfitTriggerPrice(999); },
         L"止盈触发价需高于市价", 2},
        {"stop-loss above the market", [](SellOco& e) {
             // The stop-loss trigger of 1001 is still below the take-profit trigger of 1100, so
             // the pair is in order and the market comparison alone fails. The stop-loss price can
             // stay empty because its step comes later.
             e.setAmount(1); e.setTakeProfitTriggerPrice(1100); e.setTakeProfitPrice(1100);
             e.setStopLossTriggerPrice(1001); }, L"止损触发价需低于市价", 4},
        {"over the balance", [](SellOco& e) { e.setAmount(11); }, SpotTest::kNotEnough, 1},
    });
}

}  // namespace
