// Trade rows, the capped trade list and the trade-history manager.
#include <gtest/gtest.h>

#include <string>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/TradeHistoryItemList.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;

namespace {
// A row is price, amount, time and type, all strings. Prices count up from the first argument, so
// a price tells which row survived; a count of 0 gives an empty array.
std::string batch(int from, int count) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        if (i) s += ",";
        s += "[\"" + std::to_string(from + i) + "\",\"1\",\"12:00:00\",\"1\"]";
    }
    return s + "]";
}
std::string priceOf(const TradeHistoryItemList& l, int i) { return l.rows.get(i)->getPriceRawText(); }
}  // namespace

TEST(TradeHistoryItemList, KeepsTheNewestCapacityRows) {
    TradeHistoryItemList list;
    list.addFromJson(ModelTest::json(batch(0, 295).c_str()), true, true);
    // 295 + 10 rows is five over the capacity of 300, so prices 0 to 4 are dropped from the front
    // and row 0 is "5".
    list.addFromJson(ModelTest::json(batch(1000, 10).c_str()), true, true);
    ASSERT_EQ(list.rows.size(), 300);
    EXPECT_EQ(priceOf(list, 0), "5");  // the five oldest went
    EXPECT_EQ(priceOf(list, 299), "1009");

    TradeHistoryItemList big;
    // One batch larger than the capacity is cut the same way: of 400 rows the first 100 go.
    big.addFromJson(ModelTest::json(batch(0, 400).c_str()), true, true);
    ASSERT_EQ(big.rows.size(), 300);
    EXPECT_EQ(priceOf(big, 0), "100");

    TradeHistoryItemList copy(big);  // a snapshot: same rows
    EXPECT_EQ(copy.rows.get(0), big.rows.get(0));
    EXPECT_EQ(copy.capacity, 300);
}

TEST(TradeHistoryItemList, BadBatchesAreDroppedWhole) {
    const char* bad[] = {R"({"a":1})", R"([["1","2","3"]])", R"([["1","2","3","4"],[1,"2","3","4"]])",
                         R"([["1","2","3","4"],"x"])"};
    // The last two payloads begin with a good row, so the empty list afterwards shows that a good
    // row does not stay when a later one fails.
    for (const char* text : bad) {
        TradeHistoryItemList list;
        EXPECT_THROW(list.addFromJson(ModelTest::json(text), true, true), Exception) << text;
        EXPECT_EQ(list.rows.size(), 0) << text;
    }
}

// A price is padded to two decimals but longer ones are not cut: "2500.1" gains a zero, "2500.123"
// stays as it is.
TEST(TradeHistoryItem, SpotTexts) {
    struct {
        const char* price;
        const wchar_t* shown;
    } prices[] = {{"2500", L"2500.00"}, {"2500.1", L"2500.10"}, {"2500.123", L"2500.123"}, {"", L".00"}};
    for (const auto& p : prices) {
        TradeHistorySpotItem item;
        item.setPrice(p.price);
        EXPECT_EQ(item.getPriceText(), p.shown) << p.price;
    }
    TradeHistoryItemList list;
    list.addFromJson(ModelTest::json(R"([["2500","12.5","10:01:02","2"]])"), true, true);
    auto r = list.rows.get(0);
    EXPECT_EQ(r->getTimeText(), L"10:01:02");
    EXPECT_EQ(r->getType(), "2");
    EXPECT_EQ(r->getAmount(), "12.5");
    // Joined, the three parts are the amount padded to four decimals.
    EXPECT_EQ(r->getAmountIntegerText() + r->getAmountFractionText() + r->getAmountPaddingText(),
              L"12.5000");
}

// Index 0 gives the row's own figures, index 1 the converted ones. The coin amount is contracts *
// 100 / price for BTC, 10 * 100 / 400 = 2.5, and contracts * 10 / price for LTC, 3 * 10 / 4 = 7.5.
// The price is multiplied by the rate: 400 * 6.5 = 2600.0.
TEST(TradeHistoryItem, FuturesCoinAmountsAndConvertedPrices) {
    ModelTest::Settings settings;
    settings.rate(6.5);
    TradeHistoryItemList list;
    // The first flag tells BTC from LTC, the second spot from futures.
    list.addFromJson(ModelTest::json(R"([["400.00","10","t","1"]])"), true, false);
    auto btc = list.rows.get(0);
    EXPECT_EQ(btc->getAmountIntegerText(0), L"10");
    EXPECT_EQ(btc->getAmountIntegerText(1), L"2");
    EXPECT_EQ(btc->getAmountFractionText(1), L".5");
    EXPECT_EQ(btc->getAmountPaddingText(1), L"000");
    EXPECT_EQ(btc->getPriceText(0), L"400.00");
    EXPECT_EQ(btc->getPriceText(1), L"2600.0");

    TradeHistoryItemList ltc;
    ltc.addFromJson(ModelTest::json(R"([["4.00","3","t","1"],["3.00","1","t","1"]])"), false, false);
    EXPECT_EQ(ltc.rows.get(0)->getAmountIntegerText(1), L"7");
    EXPECT_EQ(ltc.rows.get(0)->getAmountFractionText(1), L".5");
    EXPECT_EQ(ltc.rows.get(0)->getPriceText(1), L"26.00");
    EXPECT_EQ(ltc.rows.get(1)->getAmountFractionText(1), L".33");  // cut, not rounded

    // A zero price has no coin amount (instead of a division by zero).
    TradeHistoryItemList zero;
    zero.addFromJson(ModelTest::json(R"([["0","10","t","1"],["abc","10","t","1"]])"), true, false);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "zero price" : "unreadable price");
        auto* f = dynamic_cast<TradeHistoryFuturesItem*>(zero.rows.get(i).get());
        EXPECT_NE(f, nullptr);
        // A failed cast moves on to the next row instead of ending the test, so both prices are
        // checked.
        if (!f) continue;
        EXPECT_EQ(f->getCoinAmount(), 0);
        EXPECT_EQ(f->getAmountIntegerText(1), L"0");
    }
}

// The channel is subscribed when the user count goes from 0 to 1 and unsubscribed when it returns
// to 0, so the second acquire and the first release make no call. RecordingChannels notes a
// subscription as "+name" and its end as "-name".
TEST(TradeHistoryManager, CountsUsersSubscribesOnceAndFollowsTheCoinList) {
    ModelTest::RecordingChannels channels;
    CoinList coins;
    FuturesCoinSymbol btc;
    FuturesCoinSymbolItem item;
    item.assign("2014092603401", "this_week");
    btc.add(item);
    coins.updateBtcFuturesContracts(btc);
    TradeHistoryList histories;
    TradeHistoryManager m(coins, histories);
    m.attachChannels(channels);
    std::vector<std::string> told;
    TradeHistoryManager::Listeners::Callback cb = [&](const std::string& k) { told.push_back(k); };
    m.listeners.add(&cb);

    auto acquired = m.acquire("com.BTC");
    m.acquire("com.BTC");
    auto h = m.getTradeHistory("com.BTC");
    ASSERT_TRUE(h);
    EXPECT_EQ(acquired, h);
    EXPECT_EQ(h->getName(), "com.BTC.tradeHistory");
    EXPECT_TRUE(h->isBtc);
    EXPECT_EQ(h->userCount, 2);
    EXPECT_EQ(channels.calls, std::vector<std::string>{"+com.BTC.tradeHistory"});
    m.release("com.BTC");
    EXPECT_EQ(channels.calls.size(), 1u);
    m.release("com.BTC");
    EXPECT_EQ(channels.calls.back(), "-com.BTC.tradeHistory");
    m.release("com.BTC");  // unpaired: the count stays at 0
    EXPECT_EQ(h->userCount, 0);

    // The history is kept under the period name, com.BTCThisWeek, though it is acquired as
    // com.BTC0926; listeners are told the contract's name again.
    m.acquire("com.BTC0926");
    EXPECT_TRUE(histories.contains("com.BTCThisWeek.tradeHistory"));
    m.notifyChanged("com.BTCThisWeek.tradeHistory");
    m.notifyChanged("cn.XRP.tradeHistory");
    EXPECT_EQ(told, std::vector<std::string>{"com.BTC0926.tradeHistory"});
    EXPECT_THROW(m.notifyChanged("cn"), std::exception);
    EXPECT_THROW(m.acquire("cn.XRP"), Exception);

    channels.calls.clear();
    // One user still holds the contract when it expires. The history is unsubscribed and dropped
    // anyway, so the later release must neither throw nor make a second channel call.
    coins.updateBtcFuturesContracts(FuturesCoinSymbol());  // the contract expires
    EXPECT_EQ(channels.calls, std::vector<std::string>{"-com.BTCThisWeek.tradeHistory"});
    EXPECT_FALSE(histories.contains("com.BTCThisWeek.tradeHistory"));
    EXPECT_NO_THROW(m.release("com.BTC0926"));  // a view letting go after expiry
    EXPECT_EQ(channels.calls.size(), 1u);
    m.listeners.remove(&cb);
}
