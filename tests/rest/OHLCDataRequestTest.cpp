// The K-line request: its URL from a series key, its rows, and the bars made from them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

// A series key is site, coin and period joined by dots. The site leaves no trace in the query:
// com.LTC and cn.LTC both give marketFrom=3. The period decides the type, and since is passed
// through as given, -1 included.
TEST(OHLCDataRequestTest, UrlFromTheSeriesKey) {
    struct Case {
        const char* key;
        int64_t since;
        const char* query;
    };
    const Case cases[] = {
        {"cn.BTC.15m", -1, "marketFrom=0&type=2&since=-1&limit=1000"},
        {"com.LTC.01w", 1480000000000, "marketFrom=3&type=4&since=1480000000000&limit=1000"},
        {"cn.LTC.01m", 1480000060000, "marketFrom=3&type=0&since=1480000060000&limit=1000"},
    };
    // The port is asked of the running simulated exchange, so the whole URL can be compared. Keys
    // of both sites are expected on this one host.
    const std::string host = "localhost:" + std::to_string(SimEnvironment::sim().port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto url = OHLCDataRequest::Url::create(c.key, c.since);
        EXPECT_EQ(url->getQuery(), c.query);
        EXPECT_EQ(url->getFullUrl(), "https://" + host + "/api/klineData.do?" + c.query);
        // create hands out a more general pointer, and the cast reaches getName, which must give
        // back the whole key. A failed cast skips the rest of this case only, and the other cases
        // still run.
        auto named = std::dynamic_pointer_cast<OHLCDataRequest::Url>(url);
        EXPECT_TRUE(named);
        if (!named) continue;
        EXPECT_EQ(named->getName(), c.key);
    }
}

// The codes do not follow the length of the period (01m is 0, 03m is 7, 05m is 1), so each pair is
// spelled out. The lookup is checked by itself and then inside a finished query.
TEST(OHLCDataRequestTest, EveryPeriodHasItsTypeCode) {
    const std::pair<const char*, const char*> periods[] = {
        {"01m", "0"},  {"03m", "7"},  {"05m", "1"},  {"15m", "2"},  {"30m", "9"},
        {"01h", "10"}, {"02h", "11"}, {"04h", "12"}, {"06h", "13"}, {"12h", "14"},
        {"01d", "3"},  {"03d", "15"}, {"01w", "4"},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.first);
        EXPECT_EQ(OHLCDataRequest::Url::typeCodeOf(p.first), p.second);
        auto url = OHLCDataRequest::Url::create(std::string("com.BTC.") + p.first, -1);
        EXPECT_EQ(url->getQuery(), std::string("marketFrom=0&type=") + p.second + "&since=-1&limit=1000");
    }
}

// Two kinds of failure: a key with too few parts throws std::out_of_range, while a key with three
// parts of which one is unknown throws OS::Exception. Both come out of create, before there is a
// URL to send.
TEST(OHLCDataRequestTest, BadSeriesKeysThrowWhileTheUrlIsBuilt) {
    EXPECT_THROW(OHLCDataRequest::Url::create("cn.BTC", -1), std::out_of_range);
    EXPECT_THROW(OHLCDataRequest::Url::create("", -1), std::out_of_range);
    EXPECT_THROW(OHLCDataRequest::Url::create("hk.BTC.15m", -1), OS::Exception);   // site
    EXPECT_THROW(OHLCDataRequest::Url::create("cn.DOGE.15m", -1), OS::Exception);  // coin
    EXPECT_THROW(OHLCDataRequest::Url::create("cn.BTC.07m", -1), OS::Exception);   // period
}

TEST(OHLCDataRequestTest, RowsOfAReply) {
    struct Case {
        const char* name;
        const char* body;
        int rows;
        int64_t time;  // of the first row
        // A row of six has one volume, and volume2 stays 0. In a row of seven the sixth element is
        // volume2 and the seventh is volume, so 120, 0.17 reads as volume 0.17 and volume2 120.
        double close, volume, volume2;
    };
    // In the damaged reply five of seven entries are dropped: a fractional time, a row of three, a
    // string, a row with a string for a price, and null. The two left make rows 2, and the first
    // of them has time 1480000060000.
    const Case cases[] = {
        {"six elements", "[[1480000000000,700.1,702,699.5,701.2,35.5]]", 1, 1480000000000, 701.2, 35.5, 0},
        {"seven elements: second volume first", "[[1480000000000,700.1,702,699.5,701.2,120,0.17]]", 1,
         1480000000000, 701.2, 0.17, 120},
        {"more than seven: read as six", "[[1480000000000,1,2,0.5,1.5,9,8,7]]", 1, 1480000000000, 1.5, 9, 0},
        {"empty array", "[]", 0, 0, 0, 0, 0},
        {"damaged rows are skipped, the others kept in order",
         R"([[1.5,1,2,3,4,5],[1,2,3],"row",[1,"2",3,4,5,6],null,[1480000060000,1,2,3,4,5],[1480000120000,1,2,3,4,5]])",
         2, 1480000060000, 4, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = OHLCDataRequest::decode(c.body);
        EXPECT_TRUE(r && r->items);
        if (!r || !r->items) continue;
        EXPECT_EQ(r->items->size(), c.rows);
        // With no rows, or not the expected number, there may be no first bar to look at.
        if (r->items->size() != c.rows || c.rows == 0) continue;
        auto first = r->items->get(0);
        EXPECT_EQ(first->time, c.time);
        EXPECT_DOUBLE_EQ(first->close, c.close);
        EXPECT_DOUBLE_EQ(first->volume, c.volume);
        EXPECT_DOUBLE_EQ(first->volume2, c.volume2);
        if (c.rows > 1) {
            EXPECT_LT(first->time, r->items->get(1)->time);
        }
    }
    // An error object or a body that is not JSON is no answer at all.
    for (const char* refused : {"{}", R"({"result":false,"errorCode":10001})", "<html>busy</html>", ""})
        EXPECT_THROW(OHLCDataRequest::decode(refused), JSONException) << refused;
    // The table looks at close and the volumes only; this row pins the order of the elements
    // between time and close as open, high, low.
    auto six = OHLCDataRequest::decode("[[1480000000000,700.1,702,699.5,701.2,35.5]]")->items->get(0);
    EXPECT_DOUBLE_EQ(six->open, 700.1);
    EXPECT_DOUBLE_EQ(six->high, 702);
    EXPECT_DOUBLE_EQ(six->low, 699.5);
}

// The rate multiplies the four prices and leaves the volumes alone: open 700 at 6.5 becomes 4550,
// while rawOpen stays 700. The flag picks which volume is shown, true for volume2 (120) and false
// for volume (0.17); the raw fields keep both.
TEST(OHLCDataRequestTest, BarsTakeTheDisplayRateAndVolumeChoice) {
    auto row = OHLCDataRequest::decode("[[1480000000000,700,702,699.5,701,120,0.17]]")->items->get(0);
    NData::OHLCDataItem shown = row->toBar(6.5, true);
    EXPECT_EQ(shown.time, 1480000000000);
    EXPECT_DOUBLE_EQ(shown.open, 700 * 6.5);
    EXPECT_DOUBLE_EQ(shown.high, 702 * 6.5);
    EXPECT_DOUBLE_EQ(shown.low, 699.5 * 6.5);
    EXPECT_DOUBLE_EQ(shown.close, 701 * 6.5);
    EXPECT_DOUBLE_EQ(shown.volume, 120);  // the second (contract) volume
    EXPECT_DOUBLE_EQ(shown.rawOpen, 700);
    EXPECT_DOUBLE_EQ(shown.rawClose, 701);
    EXPECT_DOUBLE_EQ(shown.rawVolume, 0.17);
    EXPECT_DOUBLE_EQ(shown.rawVolume2, 120);

    NData::OHLCDataItem plain = row->toBar(1.0, false);
    EXPECT_DOUBLE_EQ(plain.close, 701);
    EXPECT_DOUBLE_EQ(plain.volume, 0.17);

    // A bar made without a row starts with zeros, not with indeterminate values.
    NData::OHLCDataItem none;
    EXPECT_EQ(none.time, 0);
    EXPECT_DOUBLE_EQ(none.close, 0);
    EXPECT_DOUBLE_EQ(none.rawVolume2, 0);
}

// The asked bar itself is part of the answer. The clock stands 9 minutes and 30 seconds after its
// start, so nine finished minutes and the running one make ten bars, the last starting at since +
// 540000.
TEST(OHLCDataRequestTest, LoadFromTheExchangeStartsAtTheAskedBar) {
    HttpsExchange::setSettings(simSettings());
    resetSim();
    // The market's clock half a minute into the tenth minute from the asked bar on.
    SimEnvironment::sim().control("market/clock", "{\"now\":" + std::to_string(1480000020000 + 9 * 60000 + 30000) + "}");
    auto d = run(new OHLCDataRequest(), OHLCDataRequest::Url::create("cn.BTC.01m", 1480000020000));
    // The clock is given back before the assertions, because a failing ASSERT leaves the test and
    // would skip a later reset.
    SimEnvironment::sim().control("market/clock", "{\"now\":null}");
    ASSERT_TRUE(d.response);
    ASSERT_EQ(d.response->items->size(), 10);
    EXPECT_EQ(d.response->items->get(0)->time, 1480000020000);
    EXPECT_EQ(d.response->items->get(9)->time, 1480000020000 + 9 * 60000);
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].query, "marketFrom=0&type=0&since=1480000020000&limit=1000");
}

// A futures contract's bars are its own: they close at its own last price (not its coin's, the
// index), and each row carries its volume in contracts before the one in coins, the column the
// contract chart shows while amounts are in contracts. Each contract has its market id.
TEST(OHLCDataRequestTest, AContractsBarsAreItsOwnWithItsVolumeInContracts) {
    HttpsExchange::setSettings(simSettings());
    resetSim();
    // The id and type describe the contract to the coin list, and the series is the key its bars
    // are asked by. The four digits after BTC are the fifth to eighth of the id: 1218 in
    // 2026121803802.
    struct Contract {
        const char* id;
        const char* type;
        const char* series;
    };
    const Contract contracts[] = {{"2026121803802", "this_week", "com.BTC1218.01m"},
                                  {"2027032604003", "quarter", "com.BTC0326.01m"}};
    NData::FuturesCoinSymbol listed;
    for (const Contract& c : contracts) {
        NData::FuturesCoinSymbolItem item;
        ASSERT_TRUE(item.assign(c.id, c.type));
        listed.add(item);
    }
    // The contracts are listed before a key is built from them, since create throws for a coin it
    // does not know.
    NData::CoinList::getInstance()->updateBtcFuturesContracts(listed);
    const int64_t now = 1797000030000;  // half a minute into a minute
    SimEnvironment::sim().control("market/clock", "{\"now\":" + std::to_string(now) + "}");
    // Asks the exchange for a book and takes its last price. Without a contractId that is the
    // coin's price, here the index; with one it is the contract's own.
    auto last = [](const std::string& book) {
        rapidjson::Document d;
        d.Parse(SimEnvironment::sim().control("market/book", book).c_str());
        return d["last"].GetDouble();
    };
    const double index = last(R"({"site":"com","coin":"btc"})");
    std::vector<double> closes;
    for (const Contract& c : contracts) {
        SCOPED_TRACE(c.series);
        auto d = run(new OHLCDataRequest(), OHLCDataRequest::Url::create(c.series, -1));
        ASSERT_TRUE(d.response);
        const auto& items = *d.response->items;
        ASSERT_GT(items.size(), 100);
        int traded = 0;
        for (int i = 0; i < items.size(); ++i) {
            // Two coins at a middle price of 700 are worth 1400 USD, or 14 contracts. Rounding to
            // whole contracts can be off by half a contract, hence the tolerance of 0.51.
            const auto& bar = *items.get(i);
            // Contracts of 100 USD: the coins at the bar's middle price, whole.
            EXPECT_NEAR(bar.volume2, bar.volume * (bar.open + bar.close) / 2 / 100, 0.51) << i;
            traded += bar.volume2 > 0;
        }
        // Bars without volume would meet the check above as 0 against 0, so more than half of them
        // must have traded for it to mean something.
        EXPECT_GT(traded, items.size() / 2);
        closes.push_back(items.get(items.size() - 1)->close);
        EXPECT_DOUBLE_EQ(closes.back(), last(std::string(R"({"site":"com","coin":"btc","contractId":")") + c.id + "\"}"));
        // The gap must exceed a tenth of a percent of the index, for example 0.7 at an index of
        // 700, so that rounding cannot pass for a price of its own.
        EXPECT_GT(std::fabs(closes.back() - index), index * 1e-3) << "not the index";
    }
    EXPECT_NE(closes[0], closes[1]);
    const auto r = receivedRequests();
    // Only the two loads count; the control calls for the clock and the books are not among the
    // received requests.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].query, "marketFrom=38&type=0&since=-1&limit=1000");
    EXPECT_EQ(r[1].query, "marketFrom=40&type=0&since=-1&limit=1000");
    SimEnvironment::sim().control("market/clock", "{\"now\":null}");
    // The coin list is shared by the whole process, so an empty list replaces the contracts before
    // other tests use it.
    NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol());
}
