// The futures account record: decoding the user-information "info" object and the derived
// figures, with the worked numbers of the exchange's rules and the figures that cannot be
// computed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "futures/FuturesAccount.h"
#include "futures/FuturesNumbers.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

FuturesAccount decoded(const std::string& info) {
    FuturesAccount a("temp");
    a.decode(json(info));
    return a;
}

FixedContractRow row(const char* id, double profit, double balance, double freeze, double bond) {
    FixedContractRow r;
    r.contractId = id;
    r.profit = profit;
    r.balance = balance;
    r.freeze = freeze;
    r.bond = bond;
    return r;
}

}  // namespace

TEST(FuturesAccountDecode, ABondTypeOf2FillsTheFixedRecordsAnythingElseTheCross) {
    const char* coins = R"("btc":{"balance":2,"accountRights":5,"profitUnreal":1,"keepDeposit":0.5,
                                 "profitReal":0.25,"riskRate":3,"rights":7,"profit":0.1,"unprofit":0.2},
                           "ltc":{"balance":30})";
    for (const char* bondType : {"", R"("bondType":1,)", R"("bondType":0,)"}) {
        SCOPED_TRACE(bondType);
        const FuturesAccount a = decoded(std::string("{") + bondType + coins + "}");
        EXPECT_DOUBLE_EQ(a.btc.cross.balance, 2);
        // Kept without the unrealised profit; the equity adds it back.
        EXPECT_DOUBLE_EQ(a.btc.cross.accountRights, 4);
        EXPECT_DOUBLE_EQ(a.getRights(true, true), 5);
        EXPECT_DOUBLE_EQ(a.btc.cross.keepDeposit, 0.5);
        EXPECT_DOUBLE_EQ(a.btc.cross.profitReal, 0.25);
        EXPECT_DOUBLE_EQ(a.btc.cross.riskRate, 3);
        EXPECT_DOUBLE_EQ(a.ltc.cross.balance, 30);
        EXPECT_DOUBLE_EQ(a.btc.fixed.balance, 0);
        EXPECT_TRUE(a.btc.fixed.contracts.empty());
    }
    // "bondType" after the coins in the text still decides their record.
    const FuturesAccount fixed = decoded(std::string("{") + coins + R"(,"bondType":2})");
    EXPECT_EQ(fixed.bondType, 2);
    EXPECT_DOUBLE_EQ(fixed.btc.fixed.balance, 2);
    EXPECT_DOUBLE_EQ(fixed.btc.fixed.rights, 7);
    EXPECT_DOUBLE_EQ(fixed.btc.fixed.profit, 0.1);
    EXPECT_DOUBLE_EQ(fixed.btc.fixed.unprofit, 0.2);
    EXPECT_DOUBLE_EQ(fixed.btc.cross.balance, 0);
    EXPECT_DOUBLE_EQ(fixed.btc.cross.accountRights, 0);
    EXPECT_DOUBLE_EQ(fixed.ltc.fixed.balance, 30);
}

TEST(FuturesAccountDecode, ReadsEveryMemberAndTheContractRows) {
    const FuturesAccount a = decoded(R"({"availableBtc":1.5,"availableLtc":20,"availableOpenBtc":1.25,
        "availableOpenLtc":18,"bondType":2,"btc_leverRate":20,"ltc_leverRate":10,"contractSymbol":3,
        "currencySymbol":1,"isAutoConvert":1,"masterAccountId":9007199254740993,"nickname":"交易员",
        "btc":{"balance":2,"contracts":[
            {"available":0.5,"balance":0.25,"bond":0.75,"contractid":20140926034,"freeze":0.1,"profit":0.2,"unprofit":-0.05},
            {"contractid":20141003034}]}})");
    EXPECT_DOUBLE_EQ(a.btc.available, 1.5);
    EXPECT_DOUBLE_EQ(a.ltc.available, 20);
    EXPECT_DOUBLE_EQ(a.btc.availableOpen, 1.25);
    EXPECT_DOUBLE_EQ(a.ltc.availableOpen, 18);
    EXPECT_EQ(a.btc.leverRate, 20);
    EXPECT_EQ(a.ltc.leverRate, 10);
    EXPECT_EQ(a.contractSymbol, 3);
    EXPECT_EQ(a.currencySymbol, 1);
    EXPECT_EQ(a.isAutoConvert, 1);
    EXPECT_EQ(a.masterAccountId, "9007199254740993");  // exact, not through a double
    EXPECT_EQ(a.nickname, "交易员");
    ASSERT_EQ(a.btc.fixed.contracts.size(), 2u);
    const FixedContractRow& r = a.btc.fixed.contracts[0];
    EXPECT_EQ(r.contractId, "20140926034");
    EXPECT_DOUBLE_EQ(r.available, 0.5);
    EXPECT_DOUBLE_EQ(r.balance, 0.25);
    EXPECT_DOUBLE_EQ(r.bond, 0.75);
    EXPECT_DOUBLE_EQ(r.freeze, 0.1);
    EXPECT_DOUBLE_EQ(r.profit, 0.2);
    EXPECT_DOUBLE_EQ(r.unprofit, -0.05);
    // A row starts at zeros and takes only what it has.
    EXPECT_EQ(a.btc.fixed.contracts[1].contractId, "20141003034");
    EXPECT_DOUBLE_EQ(a.btc.fixed.contracts[1].bond, 0);
}

TEST(FuturesAccountDecode, MembersOfAnotherTypeLeaveTheirFieldsAlone) {
    FuturesAccount a("temp");
    a.btc.available = 3;
    a.decode(json(R"({"availableBtc":"5","btc_leverRate":"20","bondType":null,"nickname":7,
                      "masterAccountId":"12","btc":[1,2],"ltc":{"balance":"x","contracts":{}}})"));
    EXPECT_DOUBLE_EQ(a.btc.available, 3);
    EXPECT_EQ(a.btc.leverRate, 10);
    EXPECT_EQ(a.bondType, 0);
    EXPECT_EQ(a.nickname, "");
    EXPECT_EQ(a.masterAccountId, "");
    EXPECT_DOUBLE_EQ(a.ltc.cross.balance, 0);
    // A lever rate sent as a real number is cut to a whole one; one out of range is ignored.
    a.decode(json(R"({"btc_leverRate":20.9,"ltc_leverRate":1e12})"));
    EXPECT_EQ(a.btc.leverRate, 20);
    EXPECT_EQ(a.ltc.leverRate, 10);
    // Not an object at all: nothing changes.
    a.decode(json("[1]"));
    EXPECT_EQ(a.btc.leverRate, 20);
}

TEST(FuturesAccountDecode, CopyFromTakesEverythingButTheName) {
    FuturesAccount from = decoded(R"({"bondType":2,"btc":{"balance":2,"contracts":[{"contractid":1,"bond":1}]},
                                      "btc_leverRate":20,"isAutoConvert":1,"nickname":"n"})");
    FuturesAccount to("com.abc");
    to.copyFrom(from);
    EXPECT_EQ(to.getName(), "com.abc");
    EXPECT_EQ(to.bondType, 2);
    EXPECT_EQ(to.btc.leverRate, 20);
    EXPECT_EQ(to.isAutoConvert, 1);
    EXPECT_EQ(to.nickname, "n");
    ASSERT_EQ(to.btc.fixed.contracts.size(), 1u);
    EXPECT_DOUBLE_EQ(to.getRights(false, true), 3);
}

TEST(FuturesAccountFigures, FixedRecordLookupsAndTransferable) {
    FuturesAccount a("k");
    a.btc.fixed.balance = 2;
    // Without rows: the equity and the transferable amount are the balance.
    EXPECT_DOUBLE_EQ(a.getRights(false, true), 2);
    EXPECT_DOUBLE_EQ(a.getFixedTransferable("BTC"), 2);

    // profit + balance - freeze - bond: 0.1 + 0.2 - 0.3 - 0.4 = -0.4 and 0.1: -0.3 in all.
    a.btc.fixed.contracts = {row("A", 0.1, 0.2, 0.3, 0.4), row("B", 0.1, 0, 0, 0)};
    a.btc.fixed.contracts[0].available = 0.7;
    a.btc.fixed.contracts[0].unprofit = 0.05;
    EXPECT_NEAR(a.getFixedTransferable("BTC"), 1.7, 1e-12);
    a.btc.fixed.contracts[1].profit = 1;
    EXPECT_DOUBLE_EQ(a.getFixedTransferable("BTC"), 2);
    // Any coin other than "BTC" is LTC here.
    EXPECT_DOUBLE_EQ(a.getFixedTransferable("ETH"), 0);

    EXPECT_DOUBLE_EQ(a.getContractAvailable("A", "BTC"), 0.7);
    EXPECT_DOUBLE_EQ(a.getContractAvailable("C", "BTC"), 2);  // no row: the fixed balance
    EXPECT_DOUBLE_EQ(a.getContractBalance("A", "BTC"), 0.2);
    EXPECT_DOUBLE_EQ(a.getContractFreeze("A", "BTC"), 0.3);
    EXPECT_DOUBLE_EQ(a.getContractBond("A", "BTC"), 0.4);
    EXPECT_DOUBLE_EQ(a.getContractProfit("A", "BTC"), 0.1);
    EXPECT_DOUBLE_EQ(a.getContractUnprofit("A", "BTC"), 0.05);
    for (auto lookup : {&FuturesAccount::getContractBalance, &FuturesAccount::getContractFreeze,
                        &FuturesAccount::getContractBond, &FuturesAccount::getContractProfit,
                        &FuturesAccount::getContractUnprofit}) {
        EXPECT_DOUBLE_EQ((a.*lookup)("C", "BTC"), 0);
        EXPECT_DOUBLE_EQ((a.*lookup)("A", "ETH"), 0);
    }
    EXPECT_DOUBLE_EQ(a.getContractAvailable("A", "ETH"), 0);
    EXPECT_DOUBLE_EQ(a.getRights(false, true), 2 + 0.4 + 0.05);
    EXPECT_DOUBLE_EQ(a.getProfitReal(false, true), 1.1);
    EXPECT_DOUBLE_EQ(a.getProfitUnreal(false, true), 0.05);
}

TEST(FuturesAccountFigures, FreeMargin) {
    FuturesAccount a("k");
    // Fixed: the other contract's free value, and this contract's only when negative.
    a.btc.fixed.contracts = {row("other", 1, 0, 0, 0), row("this", 2, 0, 0, 0)};
    EXPECT_DOUBLE_EQ(a.getFreeMargin(true, "this", false), 1);
    a.btc.fixed.contracts[1].profit = -2;
    EXPECT_DOUBLE_EQ(a.getFreeMargin(true, "this", false), -1);
    // The free balance counts too: an account whose only contract holds a position of 0.1649
    // (its balance, as the exchange sends it) and an order of 0.1 can add 5.16 less the order.
    a.btc.fixed.balance = 5.16;
    a.btc.fixed.contracts = {row("this", 0, 0.1649, 0.1, 0.1649)};
    EXPECT_NEAR(a.getFreeMargin(true, "this", false), 5.06, 1e-12);
    // Cross: the equity less the held margin.
    a.ltc.cross.accountRights = 4;
    a.ltc.cross.profitUnreal = 1;
    a.ltc.cross.keepDeposit = 1.5;
    EXPECT_DOUBLE_EQ(a.getFreeMargin(false, "any", true), 3.5);
}

TEST(FuturesAccountFigures, RiskFigure) {
    FuturesAccount a("k");
    a.btc.cross.accountRights = 1;
    a.ltc.cross.accountRights = 1;
    // BTC divides the lever rate by 100, LTC by 50.
    EXPECT_DOUBLE_EQ(a.getRiskRateValue(0.5, true), 190);
    EXPECT_DOUBLE_EQ(a.getRiskRateValue(0.5, false), 180);
    // A held margin below 1e-7 counts as 1.
    for (double x : {0.0, -3.0, 5e-8}) EXPECT_DOUBLE_EQ(a.getRiskRateValue(x, true), 90) << x;
    // A held margin or an equity not known gives no figure, never a number from the 1.
    EXPECT_FALSE(isKnown(a.getRiskRateValue(notKnown(), true)));
    a.btc.cross.profitUnreal = notKnown();
    EXPECT_FALSE(isKnown(a.getRiskRateValue(0.5, true)));
    EXPECT_EQ(figureText(a.getRiskRateValue(0.5, true), 2), L"--");
}

TEST(FuturesAccountFigures, LiquidationEstimate) {
    FuturesAccount a("k");
    a.btc.cross.balance = 1;
    // No positions: 0.
    EXPECT_DOUBLE_EQ(a.estimateLiquidationPrice(true, 0, 0, 0, 0), 0);
    // 10 long at 500, lever 10: m = 10 + 0.1 * 10 / 10 = 10.1, o = 1 / 100 + 10 / 500 = 0.03.
    EXPECT_NEAR(a.estimateLiquidationPrice(true, 10, 0, 10.0 / 500, 0), 10.1 / 0.03, 1e-9);
    // LTC: g = 10 / 50 and a face value of 10: m = 10 + 0.2 * 10 / 10 = 10.2, o = 1 / 10 + 0.4.
    a.ltc.cross.balance = 1;
    EXPECT_NEAR(a.estimateLiquidationPrice(false, 10, 0, 10.0 / 25, 0), 10.2 / 0.5, 1e-9);
    // A negative quotient is 0.
    EXPECT_DOUBLE_EQ(a.estimateLiquidationPrice(true, 0, 10, 0.02, 0), 0);
    // No funds against held positions: no price rather than the contract count.
    a.btc.cross.balance = 0;
    EXPECT_FALSE(isKnown(a.estimateLiquidationPrice(true, 10, 0, 0, 0)));
    // A lever rate of 0 counts as 1 in the divisor.
    a.btc.cross.balance = 1;
    a.btc.leverRate = 0;
    EXPECT_NEAR(a.estimateLiquidationPrice(true, 10, 0, 0.02, 0), 10 / 0.03, 1e-9);
    EXPECT_FALSE(isKnown(a.estimateLiquidationPrice(true, 10, 0, notKnown(), 0)));
    EXPECT_FALSE(isKnown(a.estimateLiquidationPrice(true, 10, 0, 0.02, std::numeric_limits<double>::infinity())));
}
