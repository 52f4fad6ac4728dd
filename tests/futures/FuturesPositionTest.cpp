// Futures positions: both element formats, the keys and row texts, the position figures with
// worked numbers (long and short, BTC and LTC), the figures that cannot be computed, and the
// list operations that replies and pushes use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "futures/FuturesNumbers.h"
#include "futures/FuturesPositionList.h"
#include "tests/futures/FuturesTestSupport.h"

using namespace FuturesTest;

namespace {

// Builds a position by hand instead of decoding one, so the row texts and the position key are not
// set here; tests that need texts fill them in first. The coin key has to be the one given to
// setLast, because the figures that depend on the current price are tested through it. With 10
// contracts the face value is 10 * 100 = 1000 for BTC and 10 * 10 = 100 for LTC.
std::shared_ptr<FuturesPosition> position(int direction, bool btc, int amount, double avg, double cost, double lever,
                                          double bond) {
    auto p = std::make_shared<FuturesPosition>();
    p->direction = direction;
    p->symbol = btc ? 0 : 1;
    p->contractId = btc ? kBtcWeek : kLtcWeek;
    p->coinKey = btc ? "com.BTC0926" : "com.LTC0926";
    p->amount = amount;
    p->availableAmount = amount;
    p->unitAmount = btc ? 100 : 10;
    p->priceAvg = avg;
    p->priceCost = cost;
    p->leverRate = lever;
    p->bond = bond;
    return p;
}

// Turns each position into contract id, side letter and amount, such as "20140926034L3", so that
// one comparison covers order, side and amount together.
std::vector<std::string> order(const FuturesPositionList& list) {
    std::vector<std::string> out;
    for (const auto& p : list.positions())
        out.push_back(p->contractId + (p->direction == POSITION_LONG ? "L" : "S") + std::to_string(p->amount));
    return out;
}

// A pushed element of a cross position.
std::string crossPush(const char* id, const char* side, int amount, double realized = 0) {
    // The amount goes into both the held and the closable member, so the two cannot differ in
    // positions made here. std::to_string writes six decimals, which keeps 0.123456 whole and
    // leaves the rounding to four decimals to the code under test.
    return std::string(R"({"contract_id":")") + id + R"(","position_id":"7","contractposition":")" + side +
           R"(","contractavgprice":"500","contractcostprice":"500","contracteveningup":")" + std::to_string(amount) +
           R"(","holdAmount":")" + std::to_string(amount) + R"(","margin":"0.2","realized":")" +
           std::to_string(realized) + R"("})";
}

// Decodes in margin mode 1, cross. Each element yields a long and a short position, the side it
// does not name having amount 0, so element i ends up at indexes 2i (long) and 2i + 1 (short).
std::shared_ptr<FuturesPositionList> pushed(const std::vector<std::string>& elements, bool btc = true) {
    std::string text = R"({"positions":[)";
    for (size_t i = 0; i < elements.size(); ++i) text += (i ? "," : "") + elements[i];
    auto doc = json(text + "]}");
    return FuturesPositionList::decodePush(doc, btc, 1);
}

}  // namespace

// Four elements are read for BTC: one held on both sides, one of the other coin, one with both
// amounts 0 and one with no amounts at all. Only the first gives positions, but the last two still
// add to the realised profits.
TEST(FuturesPositionDecode, RestElementsGiveAPositionPerHeldSide) {
    auto doc = json(R"([
        {"positionid":11,"contractId":20140926034,"create_date":1411000000000,"fixed_balance":0.5,"lever_rate":10,
         "status":1,"symbol":0,"unit_amount":100,
         "buy_amount":3,"buy_available_amount":2,"buy_bond":0.1,"buy_price_avg":500.5,"buy_price_cost":501,
         "buy_profit":0.01,"buy_profit_rate":1.5,"buy_profit_real":0.123456,"buy_unprofit_real":0.02,
         "fixed_buy_bond":0.3,"fixed_buy_flat_price":450.123,"fixed_buy_profit_rate":2.5,"fixed_buy_risk_rate":70,
         "sell_amount":2,"sell_available_amount":2,"sell_price_avg":520,"sell_price_cost":520,"sell_profit_real":-0.123456},
        {"contractId":20140926034,"symbol":1,"buy_amount":9,"buy_profit_real":5},
        {"contractId":20141003034,"symbol":0,"buy_amount":0,"sell_amount":0,"buy_profit_real":0.5,"sell_profit_real":0.25},
        {"contractId":20141003034,"symbol":0,"buy_profit_real":1}])");
    auto list = FuturesPositionList::decodeRest(&doc, "BTC");
    // A side without contracts gets no position here, unlike in a decoded push, where the empty
    // side is kept. Long comes before short.
    ASSERT_EQ(list->size(), 2);
    const auto& lng = list->get(0);
    EXPECT_EQ(lng->direction, POSITION_LONG);
    EXPECT_EQ(lng->positionId, "11");
    EXPECT_EQ(lng->contractId, "20140926034");
    EXPECT_EQ(lng->createDate, "1411000000000");
    EXPECT_DOUBLE_EQ(lng->fixedBalance, 0.5);
    EXPECT_EQ(lng->status, 1);
    EXPECT_EQ(lng->amount, 3);
    EXPECT_EQ(lng->availableAmount, 2);
    // The fixed-margin members replace the plain ones.
    EXPECT_DOUBLE_EQ(lng->bond, 0.3);
    EXPECT_DOUBLE_EQ(lng->profitRate, 2.5);
    EXPECT_DOUBLE_EQ(lng->flatPrice, 450.123);
    EXPECT_DOUBLE_EQ(lng->riskRate, 70);
    EXPECT_DOUBLE_EQ(lng->priceAvg, 500.5);
    EXPECT_EQ(lng->coinKey, "com.BTC0926");
    EXPECT_EQ(lng->dateText, L"0926");
    // The key is the contract id, then the lever rate, then the side: 20140926034, 10 and 1 for
    // long. The short below differs in the last digit alone, so a changed lever rate also changes
    // the key.
    EXPECT_EQ(lng->positionKey, "20140926034101");
    EXPECT_EQ(list->get(1)->direction, POSITION_SHORT);
    EXPECT_EQ(list->get(1)->amount, 2);
    EXPECT_EQ(list->get(1)->positionKey, "20140926034102");
    // Realised profits count rounded down at 4 decimals, held or not, summed per contract;
    // the LTC element is not this list's.
    EXPECT_DOUBLE_EQ(list->realisedByContract.at("20140926034"), 0.1234 - 0.1235);
    // 0.5 + 0.25 from the element with both amounts 0, plus 1 from the element that has no
    // amounts.
    EXPECT_DOUBLE_EQ(list->realisedByContract.at("20141003034"), 1.75);
    EXPECT_EQ(list->realisedByContract.size(), 2u);

    // The same document is read a second time, so decoding must leave it intact. The coin in the
    // ticker key comes from the list being decoded and the date from the id: 20140926034 gives
    // com.LTC0926 here and com.BTC0926 above.
    auto ltc = FuturesPositionList::decodeRest(&doc, "LTC");
    ASSERT_EQ(ltc->size(), 1);
    EXPECT_EQ(ltc->get(0)->coinKey, "com.LTC0926");
    EXPECT_EQ(ltc->get(0)->amount, 9);
    // A missing document gives an empty list, not a null pointer, so callers can use the result
    // without a check.
    EXPECT_EQ(FuturesPositionList::decodeRest(nullptr, "BTC")->size(), 0);
}

TEST(FuturesPositionDecode, PushedElementsGiveBothSidesInTheirMarginMode) {
    auto cross = json(R"({"positions":[{"contract_id":"20140926034","position_id":"7","contractposition":"2",
        "contractavgprice":"520.5","contractcostprice":"521","contracteveningup":"4","holdAmount":"5",
        "margin":"0.25","realized":"-0.01"}]})");
    // In cross mode the margin comes from "margin", and "realized" fills both the profit and the
    // realised profit. "holdAmount" is the amount held and "contracteveningup" the part that can
    // be closed, which is why the test sends 5 and 4.
    auto list = FuturesPositionList::decodePush(cross, true, 1);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->get(0)->direction, POSITION_LONG);
    EXPECT_EQ(list->get(0)->amount, 0);
    const auto& s = list->get(1);
    EXPECT_EQ(s->direction, POSITION_SHORT);
    EXPECT_EQ(s->amount, 5);
    EXPECT_EQ(s->availableAmount, 4);
    EXPECT_DOUBLE_EQ(s->priceAvg, 520.5);
    EXPECT_DOUBLE_EQ(s->priceCost, 521);
    EXPECT_DOUBLE_EQ(s->bond, 0.25);
    EXPECT_DOUBLE_EQ(s->profit, -0.01);
    EXPECT_DOUBLE_EQ(s->profitReal, -0.01);
    EXPECT_DOUBLE_EQ(s->leverRate, 0);  // a cross push carries none
    // Decoding a push leaves the sums per contract empty; mergePush works them out from the
    // positions when it puts the push into a stored list.
    EXPECT_TRUE(list->realisedByContract.empty());

    auto fixed = json(R"({"positions":[{"contract_id":"20140926124","position_id":"8","lever_rate":"20",
        "contractbalance":"1.5","contractposition":"1","contractavgprice":"5.1","contractcostprice":"5.2",
        "contracteveningup":"3","contractforcedprice":"4.4","contractprofitreal":"0.3","fixmargin":"0.6",
        "holdAmount":"3","margin":"9","realized":"9"}]})");
    // In fixed mode the margin comes from "fixmargin" and the profit from "contractprofitreal".
    // The two 9s in the element are there to show up if "margin" or "realized" were read instead;
    // the realised profit stays 0.
    auto f = FuturesPositionList::decodePush(fixed, false, 2);
    const auto& l = f->get(0);
    EXPECT_EQ(l->coinKey, "com.LTC0926");
    EXPECT_DOUBLE_EQ(l->leverRate, 20);
    EXPECT_DOUBLE_EQ(l->fixedBalance, 1.5);
    EXPECT_DOUBLE_EQ(l->flatPrice, 4.4);
    EXPECT_DOUBLE_EQ(l->profit, 0.3);
    EXPECT_DOUBLE_EQ(l->profitReal, 0);
    EXPECT_DOUBLE_EQ(l->bond, 0.6);
    EXPECT_EQ(l->amount, 3);
    EXPECT_EQ(l->positionKey, "20140926124201");
}

TEST(FuturesPositionDecode, OddPushedValuesReadAsNumbersOrNothing) {
    // Numbers instead of texts, a sign, blanks, and texts that are no numbers.
    auto doc = json(R"({"positions":[{"contract_id":20140926034,"contractposition":1,"contractavgprice":" +500.5x",
        "contractcostprice":"inf","contracteveningup":"99999999999","holdAmount":"-3","margin":"nan","realized":"1e999"}],
        "other":1})");
    // Leading blanks, a plus sign and trailing letters are tolerated, so " +500.5x" reads as
    // 500.5. Texts for infinity or not-a-number, and values too large for their type, read as 0
    // and are not clamped: 99999999999 does not fit 32 bits. A negative amount passes through as
    // it is.
    auto list = FuturesPositionList::decodePush(doc, true, 1);
    const auto& p = list->get(0);
    EXPECT_EQ(p->contractId, "20140926034");
    EXPECT_DOUBLE_EQ(p->priceAvg, 500.5);
    EXPECT_DOUBLE_EQ(p->priceCost, 0);
    EXPECT_EQ(p->availableAmount, 0);
    EXPECT_EQ(p->amount, -3);
    EXPECT_DOUBLE_EQ(p->bond, 0);
    EXPECT_DOUBLE_EQ(p->profitReal, 0);
    // Covers a document that is no object, positions that are no array, and elements that are no
    // objects. Either an empty list or empty sides will do, as long as nothing counts as held.
    for (const char* bad : {"[]", R"({"positions":{}})", R"({"positions":[1,"x",null]})", "7"}) {
        auto d = json(bad);
        auto l = FuturesPositionList::decodePush(d, true, 2);
        for (const auto& q : l->positions()) EXPECT_EQ(q->amount, 0) << bad;
    }
    // A contract id too short to hold a contract code names no contract's ticker.
    auto shortId = json(R"({"positions":[{"contract_id":"12","holdAmount":"1"}]})");
    auto s = FuturesPositionList::decodePush(shortId, true, 1);
    // With no date part in the key there is no ticker to find, so the last price is 0, which the
    // figures treat as no price.
    EXPECT_EQ(s->get(0)->coinKey, "com.BTC");
    EXPECT_DOUBLE_EQ(s->get(0)->lastPrice(), 0);
}

TEST(FuturesPositionTexts, RowTextsFollowTheCoin) {
    auto btcDoc = json(R"([{"contractId":20140926034,"symbol":0,"lever_rate":10,"unit_amount":100,
        "buy_amount":3,"buy_available_amount":2,"buy_bond":0.123401,"buy_price_avg":500.006,"buy_price_cost":501.2,
        "buy_profit":0.00012,"buy_profit_rate":1.234,"fixed_buy_flat_price":450.121,
        "sell_amount":1,"sell_available_amount":1,"sell_price_cost":520,"fixed_sell_flat_price":560.129}])");
    auto btc = FuturesPositionList::decodeRest(&btcDoc, "BTC");
    const auto& l = btc->get(0);
    EXPECT_EQ(l->amountText, L"3");
    EXPECT_EQ(l->availableText, L"2");
    // Each text has its own rounding: the margin goes up (0.123401 to 0.1235), while the average
    // price goes to the nearest cent (500.006 to 500.01). The liquidation price is rounded towards
    // the side the market comes from, up for a long and down for a short, so the price shown is
    // reached no later than the real one.
    EXPECT_EQ(l->bondText, L"0.1235");  // up
    EXPECT_EQ(l->costPriceText, L"501.20");
    EXPECT_EQ(l->avgPriceText, L"500.01");
    EXPECT_EQ(l->profitText, L"0.0001");
    EXPECT_EQ(l->profitRateText, L"1.23%");
    EXPECT_EQ(l->flatPriceText, L"450.13");  // long: up
    EXPECT_EQ(btc->get(1)->flatPriceText, L"560.12");  // short: down
    EXPECT_EQ(l->leverText, L"10");
    EXPECT_EQ(l->amountUnitText, L"3张");
    EXPECT_EQ(l->availableUnitText, L"2张");
    EXPECT_EQ(l->costPriceSignText, L"$501.20");
    EXPECT_EQ(l->flatPriceSignText, L"$450.13");
    EXPECT_EQ(l->closeAmountText, L"2");
    // Decoding does not fill in the last price; the text stays empty until formatValueText is
    // given one.
    EXPECT_EQ(l->lastPriceText, L"");

    auto ltcDoc = json(R"([{"contractId":20140926124,"symbol":1,"lever_rate":20.5,
        "buy_amount":1,"buy_price_avg":5.1,"buy_price_cost":5.25,"fixed_buy_flat_price":4.5}])");
    const auto& t = FuturesPositionList::decodeRest(&ltcDoc, "LTC")->get(0);
    // LTC prices appear here without padding, 5.1 and 4.5, where BTC prices are filled up to two
    // decimals, as in 501.20.
    EXPECT_EQ(t->costPriceText, L"5.25");
    EXPECT_EQ(t->avgPriceText, L"5.1");
    EXPECT_EQ(t->flatPriceText, L"4.5");
    EXPECT_EQ(t->leverText, L"20.5");
    // A lever rate of 20.5 goes into the key as 20, although the row text shows 20.5.
    EXPECT_EQ(t->positionKey, "20140926124201");
}

TEST(FuturesPositionFigures, UnrealisedProfitLiquidationAndRatioTable) {
    struct Case {
        const char* name;
        int direction;
        bool btc;
        double avg, cost, lever, bond, last;
        double profitByAvg, liquidation;
        const wchar_t* rate;
    };
    // BTC: 10 contracts of 100 USD, x = 1000; LTC: 10 of 10 USD, x = 100.
    // Liquidation: 1 / (B + 1/avg - m) long, 1 / (1/avg - B + m) short, B = bond / x,
    // m = (lever / 100, or / 50 for LTC) / (lever * cost).
    const Case cases[] = {
        {"btc long", POSITION_LONG, true, 500, 500, 10, 0.2, 550, 2 - 1000.0 / 550, 1 / 0.00218, L"90.91%"},
        {"btc short", POSITION_SHORT, true, 500, 500, 10, 0.2, 550, 1000.0 / 550 - 2, 1 / 0.00182, L"-90.91%"},
        {"ltc long", POSITION_LONG, false, 5, 5, 10, 2, 4, 20 - 25, 1 / 0.216, L"-250.00%"},
        {"ltc short", POSITION_SHORT, false, 5, 5, 10, 2, 4, 25 - 20, 1 / 0.184, L"250.00%"},
    };
    // The first row by hand: B = 0.2 / 1000 = 0.0002 and m = 0.1 / (10 * 500) = 0.00002, so the
    // long is liquidated at 1 / (0.0002 + 0.002 - 0.00002) = 458.72. Its profit at 550 is 2 -
    // 1.8182 = 0.1818, which is 90.91% of the margin of 0.2. For LTC m is 0.2 / (10 * 5) = 0.004,
    // giving 1 / 0.216 = 4.63.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = position(c.direction, c.btc, 10, c.avg, c.cost, c.lever, c.bond);
        EXPECT_NEAR(p->getUnrealisedProfitAt(c.last, false), c.profitByAvg, 1e-9);
        // Average and cost price are equal in every row, so both values of the flag have to give
        // the same profit.
        EXPECT_NEAR(p->getUnrealisedProfitAt(c.last, true), c.profitByAvg, 1e-9);
        EXPECT_NEAR(p->computeLiquidationPrice(c.direction, 0), c.liquidation, 1e-6);
        const std::wstring rate = c.direction == POSITION_LONG ? p->getLongProfitRateText(c.last)
                                                               : p->getShortProfitRateText(c.last);
        EXPECT_EQ(rate, c.rate);
    }
    // More margin moves a long's liquidation price down and a short's up.
    auto lng = position(POSITION_LONG, true, 10, 500, 500, 10, 0.2);
    // The second argument is margin added for the calculation, without changing the position. With
    // 0.1 more, B is 0.0003: the long moves from 458.72 to 438.60 and the short below from 549.45
    // to 581.40.
    EXPECT_LT(lng->computeLiquidationPrice(POSITION_LONG, 0.1), lng->computeLiquidationPrice(POSITION_LONG, 0));
    auto sht = position(POSITION_SHORT, true, 10, 500, 500, 10, 0.2);
    EXPECT_GT(sht->computeLiquidationPrice(POSITION_SHORT, 0.1), sht->computeLiquidationPrice(POSITION_SHORT, 0));
    // A short whose margin covers any rise has no liquidation price.
    EXPECT_FALSE(isKnown(sht->computeLiquidationPrice(POSITION_SHORT, 5)));
}

TEST(FuturesPositionFigures, FiguresThatCannotBeComputedAreNotKnown) {
    const double inf = std::numeric_limits<double>::infinity();
    auto p = position(POSITION_LONG, true, 10, 500, 500, 10, 0.2);
    // Zero and negative prices count as missing, just like infinity and not-a-number. The result
    // must be marked as not known, since a 0 would read as a position without gain or loss.
    for (double last : {0.0, -1.0, inf, std::nan("")}) {
        SCOPED_TRACE(last);
        EXPECT_FALSE(isKnown(p->getUnrealisedProfitAt(last, false)));
        EXPECT_EQ(p->getLongProfitRateText(last), L"--");
        EXPECT_EQ(p->getShortProfitRateText(last), L"--");
    }
    struct Broken {
        const char* name;
        double avg, cost, lever;
        int amount;
        bool requirementKnown;  // what the contracts require can be computed
    };
    // The contracts require amount * unit / (cost * lever). That can be worked out without an
    // average price, and is 0 without contracts, but not with a cost or lever rate of 0 or an
    // infinite lever rate. The liquidation price needs all of these values, so it is not known in
    // any row.
    for (const Broken& b : {Broken{"no avg", 0, 500, 10, 10, true}, Broken{"no cost", 500, 0, 10, 10, false},
                            Broken{"lever 0", 500, 500, 0, 10, false}, Broken{"no contracts", 500, 500, 10, 0, true},
                            Broken{"lever inf", 500, 500, inf, 10, false}}) {
        SCOPED_TRACE(b.name);
        auto q = position(POSITION_LONG, true, b.amount, b.avg, b.cost, b.lever, 0.2);
        EXPECT_FALSE(isKnown(q->computeLiquidationPrice(POSITION_LONG, 0)));
        // The other rows are left unchecked because the reducible margin also depends on the
        // current price, which this test does not set.
        if (!b.requirementKnown) {
            EXPECT_DOUBLE_EQ(q->getMaxReducibleMargin(), 0);
        }
    }
    // Nothing held: no profit, whatever the prices.
    EXPECT_DOUBLE_EQ(position(POSITION_LONG, true, 0, 0, 0, 10, 0)->getUnrealisedProfitAt(0, false), 0);
    EXPECT_EQ(figureText(notKnown(), 4, Rounding::Down), L"--");
}

TEST(FuturesPositionFigures, ReducibleMarginIsNeverNegative) {
    Settings settings;
    listContracts();
    // Required: 10 * 100 / (500 * 10) = 0.2.
    auto p = position(POSITION_LONG, true, 10, 500, 500, 10, 0.3);
    setLast("com.BTC0926", 550);  // a gain: 0.1 free
    // The margin of 0.3 less the required 0.2. The gain of 2 - 1000 / 550 = 0.1818 is not added,
    // since an unrealised gain cannot be withdrawn, whereas a loss is taken off.
    EXPECT_NEAR(p->getMaxReducibleMargin(), 0.1, 1e-12);
    setLast("com.BTC0926", 450);  // a loss of 0.2222 eats it
    EXPECT_DOUBLE_EQ(p->getMaxReducibleMargin(), 0);
    p->bond = 0.5;
    // 0.3 above the requirement less the loss of 0.2222 leaves 0.0778.
    EXPECT_NEAR(p->getMaxReducibleMargin(), 0.5 - 0.2 + (2 - 1000.0 / 450), 1e-12);
    p->bond = 0.1;  // below the requirement
    EXPECT_DOUBLE_EQ(p->getMaxReducibleMargin(), 0);
    setLast("com.BTC0926", 0);  // no price: nothing can safely be taken out
    // The margin is far above the 0.2 required, so the 0 below comes from the missing price alone.
    p->bond = 5;
    EXPECT_DOUBLE_EQ(p->getMaxReducibleMargin(), 0);
    EXPECT_EQ(p->getUnrealisedProfitText(), L"--");
}

TEST(FuturesPositionFigures, AddedMarginMovesTheLiquidationPriceInTheDisplayCurrency) {
    Settings settings;
    auto p = position(POSITION_LONG, true, 10, 500, 500, 10, 0.2);
    p->addBond(0.1);
    EXPECT_DOUBLE_EQ(p->bond, 0.3);
    // Margin texts round up, yet the sum of 0.2 and 0.1 as doubles lies a hair above 0.3. Rounding
    // has to ignore that binary noise, or the text would read 0.3001.
    EXPECT_EQ(p->bondText, L"0.3000");
    const double flat = 1 / (0.0003 + 0.002 - 0.00002);
    EXPECT_NEAR(p->flatPrice, flat, 1e-9);
    EXPECT_EQ(p->flatPriceText, figureText(flat, 2, Rounding::Up));
    EXPECT_EQ(p->flatPriceSignText, L"$" + p->flatPriceText);
    settings.rate(6.8);
    settings.currency(1);
    p->addBond(-0.1);
    EXPECT_NEAR(p->bond, 0.2, 1e-12);
    // The stored liquidation price stays in dollars and the text alone is converted. addBond reads
    // the display currency at the time of the call: back at 458.7156, times 6.8 is 3119.266, shown
    // as 3119.27.
    EXPECT_EQ(p->flatPriceText, figureText(p->flatPrice * 6.8, 2, Rounding::Up));
    EXPECT_EQ(p->flatPriceSignText.substr(0, 1), L"\u00A5");
}

TEST(FuturesPositionTexts, DisplayCurrencyAndAmountUnit) {
    Settings settings;
    settings.rate(6.8);
    auto p = position(POSITION_SHORT, false, 10, 5, 5.25, 10, 2);
    p->flatPrice = 5.4321;
    p->formatValueText(4.5, 1, L"\u00A5");
    EXPECT_EQ(p->currencyMode, 1);
    EXPECT_EQ(p->costPriceSignText, L"\u00A535.70");  // 5.25 * 6.8, 2 decimals
    EXPECT_EQ(p->flatPriceSignText, L"\u00A536.94");  // 36.93828 up
    EXPECT_EQ(p->lastPriceText, L"30.60");
    // Going back to dollars starts from the stored prices, which the conversion left alone. Dollar
    // texts of LTC have three decimals here, the converted ones two.
    p->formatValueText(4.5, 0, L"$");
    EXPECT_EQ(p->costPriceSignText, L"$5.250");
    EXPECT_EQ(p->flatPriceSignText, L"$5.432");  // short: down
    EXPECT_EQ(p->lastPriceText, L"4.500");

    // Coins: held = unit * amount / price (the average price of a short), up at 1 decimal
    // for LTC.
    p->availableAmount = 3;
    // 10 * 10 / 5 = 20 coins held and 10 * 3 / 5 = 6 that can be closed. The average price of 5 is
    // used; the cost price of 5.25 would give 19.1.
    p->formatAmountText(L"Ł", 1);
    EXPECT_EQ(p->amountUnitText, L"20.0Ł");
    EXPECT_EQ(p->availableUnitText, L"6.0Ł");
    EXPECT_EQ(p->closeAmountText, L"6.0");
    p->formatAmountText(L"张", 1);  // the same mode: nothing rebuilt
    EXPECT_EQ(p->amountUnitText, L"20.0Ł");
    // The contract texts are what mode 0 copies, and a position built by hand has none, so they
    // are set before switching back.
    p->amountText = L"10";
    p->availableText = L"3";
    p->formatAmountText(L"张", 0);
    EXPECT_EQ(p->amountUnitText, L"10张");
    EXPECT_EQ(p->closeAmountText, L"3");
    p->priceAvg = 0;
    // The switch to mode 0 above is what lets this call rebuild the texts, as a repeated mode
    // returns early. An average price of 0 yields 0.0 coins instead of a division by zero.
    p->formatAmountText(L"Ł", 1);
    EXPECT_EQ(p->amountUnitText, L"0.0Ł");
}

TEST(FuturesPositionList, MergingPushesAndReplacing) {
    const char* a = kBtcWeek;
    const char* b = kBtcNext;
    FuturesPositionList stored;
    stored.replaceAll(*pushed({crossPush(a, "1", 1), crossPush(b, "1", 2)}));
    // decodePush keeps empty sides; replaceAll takes them as they are.
    ASSERT_EQ(stored.size(), 4);
    // Merging takes out everything the list holds of the pushed contract and puts back the held
    // sides alone. Pushing the same amounts again therefore drops the empty sides that replaceAll
    // had let in.
    stored.mergePush(*pushed({crossPush(a, "1", 1)}));
    stored.mergePush(*pushed({crossPush(b, "1", 2)}));
    EXPECT_EQ(order(stored), (std::vector<std::string>{std::string(a) + "L1", std::string(b) + "L2"}));

    // Both sides of A pushed: short first, then long, where A was.
    auto both = pushed({crossPush(a, "1", 3, 0.123456), crossPush(a, "2", 4, -0.0001)});
    std::vector<int> removed, added;
    auto r = stored.removed.subscribe([&](Util::List<std::shared_ptr<FuturesPosition>>*, const int& i) { removed.push_back(i); });
    auto ad = stored.added.subscribe([&](Util::List<std::shared_ptr<FuturesPosition>>*, const int& i) { added.push_back(i); });
    // One element per side: merge the second side's element into the first's list.
    FuturesPositionList push;
    // The four decoded positions are long 3, an empty short, an empty long and short 4. Taking
    // indexes 0 and 3 gives one real position per side.
    push.add(both->get(0));
    push.add(both->get(3));
    stored.mergePush(push);
    EXPECT_EQ(order(stored), (std::vector<std::string>{std::string(a) + "S4", std::string(a) + "L3", std::string(b) + "L2"}));
    EXPECT_EQ(removed, (std::vector<int>{0}));
    // Both sides are inserted at the index where the contract stood: the long goes to 0, then the
    // short goes to 0 and pushes the long to 1. Listeners thus see one removal and two additions
    // at the same index.
    EXPECT_EQ(added, (std::vector<int>{0, 0}));
    EXPECT_DOUBLE_EQ(stored.realisedByContract.at(a), 0.1234 - 0.0001);

    // Both sides at 0: the contract goes, its realised entry stays as pushed.
    auto gone = pushed({crossPush(a, "1", 0, 0.5)});
    stored.mergePush(*gone);
    EXPECT_EQ(order(stored), (std::vector<std::string>{std::string(b) + "L2"}));
    // The pushed value replaces the old entry of 0.1233 and is not added to it.
    EXPECT_DOUBLE_EQ(stored.realisedByContract.at(a), 0.5);
    // A contract the list lacks goes to the end.
    stored.mergePush(*pushed({crossPush(kBtcQuarter, "2", 1, 0.25)}));
    EXPECT_EQ(order(stored).back(), std::string(kBtcQuarter) + "S1");
    // The total covers all contracts, including the first one, which is no longer held. Looking up
    // the next contract also requires that a push with a realised profit of 0 has left an entry.
    EXPECT_DOUBLE_EQ(stored.realisedProfit, 0.5 + 0.25 + stored.realisedByContract.at(b));

    // replaceAll takes the source's positions and realised profits.
    FuturesPositionList copy;
    copy.replaceAll(stored);
    EXPECT_EQ(order(copy), order(stored));
    // The pointers are compared: both lists share the same position objects, so a change made
    // through one list shows in the other.
    EXPECT_EQ(copy.get(0), stored.get(0));
    EXPECT_DOUBLE_EQ(copy.realisedProfit, stored.realisedProfit);
    // Replacing a list with itself must keep its contents; clearing the target before reading the
    // source would lose them.
    copy.replaceAll(copy);
    EXPECT_EQ(order(copy), order(stored));
}

TEST(FuturesPositionList, SumsAndTheFirstPositionsRates) {
    FuturesPositionList list;
    list.add(position(POSITION_LONG, true, 3, 500, 500, 20, 0));
    list.add(position(POSITION_SHORT, true, 4, 500, 500, 10, 0));
    list.add(position(POSITION_LONG, true, 5, 500, 500, 10, 0));
    // The id is changed after the position was added, so the lookups below must read it from the
    // position itself. Its 5 long contracts then stay out of the first contract's sum.
    list.get(2)->contractId = kBtcNext;
    EXPECT_EQ(list.sumLongAmount(kBtcWeek), 3);
    EXPECT_EQ(list.sumShortAmount(kBtcWeek), 4);
    // The long and the short of this contract have different lever rates, 20 and 10; the position
    // that comes first decides.
    EXPECT_EQ(list.getLeverRateOf(kBtcWeek), 20);
    EXPECT_EQ(list.getUnitAmountOf(kBtcWeek), 100);
    EXPECT_EQ(list.getLeverRateOf("none"), 0);
    list.get(0)->leverRate = 1e300;  // no integer: 0, never an overflow
    EXPECT_EQ(list.getLeverRateOf(kBtcWeek), 0);
    list.get(0)->amount = std::numeric_limits<int32_t>::max();
    list.get(1)->amount = std::numeric_limits<int32_t>::max();
    // With both positions long, the sum is 4294967294, which overflows 32 bits and so needs the
    // 64-bit result.
    list.get(1)->direction = POSITION_LONG;
    EXPECT_EQ(list.sumLongAmount(kBtcWeek), 2 * static_cast<int64_t>(std::numeric_limits<int32_t>::max()));
}

TEST(FuturesPositionDecode, MemberOrderDoesNotMatterAndTheFirstOfARepeatedNameCounts) {
    // The fixed-margin figure before the plain one still replaces it; a repeated name is
    // read as a lookup by name finds it: the first.
    auto doc = json(R"([{"fixed_buy_bond":0.3,"buy_amount":2,"symbol":0,"buy_bond":0.1,"contractId":20140926034,
                         "buy_amount":7,"lever_rate":"10","unit_amount":null}])");
    // Replies are read more strictly than pushes: the lever rate sent as the text "10" counts as 0
    // here, while a push carries its numbers as texts and has them converted. The null unit amount
    // also reads as 0.
    auto list = FuturesPositionList::decodeRest(&doc, "BTC");
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->get(0)->amount, 2);
    EXPECT_DOUBLE_EQ(list->get(0)->bond, 0.3);
    EXPECT_DOUBLE_EQ(list->get(0)->leverRate, 0);   // a text where a number belongs
    EXPECT_DOUBLE_EQ(list->get(0)->unitAmount, 0);  // made the coin's face value on delivery
}
