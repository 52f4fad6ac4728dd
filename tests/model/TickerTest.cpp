// Ticker decoding, its texts, and the ticker list following the coin list.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/TickerList.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {
// Builds the contract list that CoinList's update calls take, one item for each pair of contract
// id and period. The month and day digits of the id name the coin: "2014122603403" becomes
// com.BTC1226.
FuturesCoinSymbol contracts(std::initializer_list<std::pair<const char*, const char*>> items) {
    FuturesCoinSymbol l;
    for (const auto& p : items) {
        FuturesCoinSymbolItem item;
        item.assign(p.first, p.second);
        l.add(item);
    }
    return l;
}
}  // namespace

// The buy text gets as many decimals as last has: with last "2500.00", 2499.999 is rounded to
// 2500.00, and with last "2500", 2499.6 becomes 2500. Prices may be JSON numbers or strings.
TEST(Ticker, PrecisionFollowsTheTextOfLast) {
    CoinList coins;
    struct {
        const char* payload;
        const wchar_t *buy, *last;
    } cases[] = {
        {R"({"buy":2499.999,"sell":1,"high":1,"low":1,"last":"2500.00","vol":"12.5"})", L"2500.00", L"2500.00"},
        {R"({"buy":7,"sell":1,"high":1,"low":1,"last":"2500.10"})", L"7.00", L"2500.10"},
        {R"({"buy":"2499.6","sell":"1","high":1,"low":1,"last":"2500"})", L"2500", L"2500"},
        {R"({"buy":1.5,"sell":1,"high":1,"low":1,"last":2500.25})", L"1.50", L"2500.25"},
    };
    for (const auto& c : cases) {
        SpotTicker t("cn.BTC");
        t.parse(ModelTest::json(c.payload), coins);
        EXPECT_EQ(t.buyText, c.buy) << c.payload;
        EXPECT_EQ(t.getLastText(), c.last) << c.payload;
    }
}

TEST(Ticker, OptionalMembers) {
    CoinList coins;
    SpotTicker t("cn.BTC");
    // One limit without the other is ignored, so limitHigh stays 0 although the payload gives 9.
    t.parse(ModelTest::json(R"({"buy":1,"sell":1,"high":1,"low":1,"last":"1","limitHigh":9})"), coins);
    EXPECT_EQ(t.limitHigh, 0);
    EXPECT_EQ(t.limitLow, 0);
    EXPECT_EQ(t.volText, L"");
    t.parse(ModelTest::json(
                R"({"buy":1,"sell":1,"high":1,"low":1,"last":"1","limitHigh":9,"limitLow":"8","vol":"3.5"})"),
            coins);
    EXPECT_EQ(t.limitHigh, 9);
    EXPECT_EQ(t.limitLow, 8);
    EXPECT_EQ(t.volText, L"3.5");
}

TEST(Ticker, BadPayloadsFailAsAWhole) {
    CoinList coins;
    const char* bad[] = {
        R"({"sell":1,"high":1,"low":1,"last":"1"})",                  // no buy
        R"({"buy":null,"sell":1,"high":1,"low":1,"last":"1"})",       // not a number
        R"({"buy":[1],"sell":1,"high":1,"low":1,"last":"1"})",
        R"({"buy":1,"sell":1,"high":1,"low":1,"last":"1","limitHigh":1,"limitLow":{}})",
        R"([1])",
    };
    for (const char* text : bad) {
        SpotTicker t("cn.BTC");
        EXPECT_THROW(t.parse(ModelTest::json(text), coins), Exception) << text;
    }
    // This payload is well formed; the ticker's name, which has no coin in the list, is what makes
    // parse throw.
    SpotTicker unknown("cn.XRP");
    EXPECT_THROW(unknown.parse(ModelTest::json(R"({"buy":1,"sell":1,"high":1,"low":1,"last":"1"})"), coins),
                 Exception);
}

// The converted text is last times the rate, 10.0 * 6.8 = 68. Its decimals depend on the coin and
// not on the text of last: one for BTC futures, two for LTC futures and for cn.BTC.
TEST(Ticker, ConvertedLastPrice) {
    ModelTest::Settings settings;
    settings.rate(6.8);
    CoinList coins;
    // The contracts must be in the coin list before parse runs, because it throws for a name
    // without a coin.
    coins.updateBtcFuturesContracts(contracts({{"2014092603401", "this_week"}}));
    coins.updateLtcFuturesContracts(contracts({{"2014092612401", "this_week"}}));
    const char* payload = R"({"buy":1,"sell":1,"high":1,"low":1,"last":"10.0"})";
    struct {
        const char* key;
        const wchar_t* text;
    } cases[] = {{"com.BTC0926", L"68.0"}, {"com.LTC0926", L"68.00"}, {"cn.BTC", L"68.00"}};
    for (const auto& c : cases) {
        FuturesTicker t(c.key);
        t.parse(ModelTest::json(payload), coins);
        EXPECT_EQ(t.getLastConvertedText(), c.text) << c.key;
    }
}

TEST(TickerList, FollowsTheCoinListAndTakesDeliveries) {
    CoinList coins;
    TickerList tickers(coins);
    ASSERT_EQ(tickers.size(), 4);
    EXPECT_TRUE(tickers.get("cn.BTC")->isInstanceOf(SpotTicker::classId));

    // No call is made on the ticker list: com.BTC1226 appears there because it watches the coin
    // list.
    coins.updateBtcFuturesContracts(contracts({{"2014122603403", "quarter"}}));
    auto contract = tickers.get("com.BTC1226");
    EXPECT_TRUE(contract->isInstanceOf(FuturesTicker::classId));

    std::vector<int> replaced;
    // Callbacks are added and removed by address, so cb must stay alive until remove gets the same
    // pointer.
    TickerList::IndexCallback cb = [&](Velmor::Util::List<std::shared_ptr<Ticker>>*, const int& i) {
        replaced.push_back(i);
    };
    tickers.replaced.add(&cb);

    // Spot: the decoded object takes the place of the old one.
    auto first = std::make_shared<SpotTicker>("cn.BTC");
    first->parse(ModelTest::json(R"({"buy":1,"sell":1,"high":1,"low":1,"last":"1"})"), coins);
    tickers.applySpotTicker(first);
    auto second = std::make_shared<SpotTicker>("cn.BTC");
    second->parse(ModelTest::json(R"({"buy":2,"sell":2,"high":2,"low":2,"last":"2"})"), coins);
    tickers.applySpotTicker(second);
    EXPECT_EQ(tickers.get("cn.BTC"), second);
    EXPECT_EQ(first->last, 1);  // a holder of the first keeps its values

    // Futures: decoded under "cn.BTC", copied into the contract's own ticker.
    FuturesTicker decoded("cn.BTC");
    decoded.parse(ModelTest::json(R"({"buy":5,"sell":5,"high":5,"low":5,"last":"400.5"})"), coins);
    // The period name leads to the contract that holds it, com.BTCQuarter to com.BTC1226. That
    // ticker stays the same object and keeps its name, so whoever holds it sees the new price.
    tickers.applyFuturesTicker("com.BTCQuarter", decoded);
    EXPECT_EQ(tickers.get("com.BTC1226"), contract);
    EXPECT_EQ(contract->last, 400.5);
    EXPECT_EQ(contract->getName(), "com.BTC1226");
    tickers.applyFuturesTicker("com.BTCThisWeek", decoded);  // no such contract: ignored
    tickers.applySpotTicker(std::make_shared<SpotTicker>("cn.XRP"));

    // Two spot replacements at index 0 and one futures update; the missing contract and cn.XRP
    // added no entry.
    EXPECT_EQ(replaced, (std::vector<int>{0, 0, tickers.indexOf(contract)}));
    tickers.replaced.remove(&cb);

    // The ticker leaves before the coin does.
    bool tickerGoneFirst = false;
    CoinList::IndexCallback onCoin = [&](Velmor::Util::List<std::shared_ptr<Coin>>*, const int&) {
        // When the coin list reports the removal, a listener must find no ticker left for the
        // contract.
        tickerGoneFirst = !tickers.contains("com.BTC1226");
    };
    coins.removed.add(&onCoin);
    coins.updateBtcFuturesContracts(FuturesCoinSymbol());
    EXPECT_TRUE(tickerGoneFirst);
    EXPECT_EQ(tickers.size(), 4);
    // onCoin is declared after coins and so destroyed before it; it has to leave the list here.
    coins.removed.remove(&onCoin);
}
