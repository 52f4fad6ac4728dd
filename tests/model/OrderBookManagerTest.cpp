// Books made on demand, user counts, channel subscriptions and coin removal.
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "model/TradeHistoryList.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;
using Calls = std::vector<std::string>;

namespace {
FuturesCoinSymbol contract(const char* id, const char* type) {
    FuturesCoinSymbol l;
    FuturesCoinSymbolItem item;
    item.assign(id, type);
    l.add(item);
    return l;
}
}  // namespace

TEST(OrderBookManager, TwoUsersOneSubscription) {
    ModelTest::RecordingChannels channels;
    CoinList coins;
    OrderBookList books;
    OrderBookManager m(coins, books);
    m.attachChannels(channels);

    auto acquired = m.acquire("cn.BTC", "Dot1");
    m.acquire("cn.BTC", "Dot1");
    auto book = m.getOrderBook("cn.BTC", "Dot1");
    ASSERT_TRUE(book);
    EXPECT_EQ(acquired, book);
    EXPECT_EQ(book->getName(), "cn.BTC.orderBook_Dot1");
    EXPECT_EQ(book->userCount, 2);
    EXPECT_EQ(books.size(), 1);
    EXPECT_EQ(channels.calls, Calls{"+cn.BTC.orderBook_Dot1"});

    OrderBookItemList depth;
    auto r = std::make_shared<OrderBookSpotItem>();
    r->setPrice(1);
    r->setAmount(1);
    depth.bids.add(r);
    for (int i = 0; i < 3; ++i) book->publish(depth);
    m.release("cn.BTC", "Dot1");
    EXPECT_EQ(channels.calls.size(), 1u);
    m.release("cn.BTC", "Dot1");
    EXPECT_EQ(channels.calls, (Calls{"+cn.BTC.orderBook_Dot1", "-cn.BTC.orderBook_Dot1"}));
    // Older snapshots freed, the newest kept for a view that comes back.
    EXPECT_FALSE(book->getRing().slotHasValue(0));
    EXPECT_TRUE(book->getRing().slotHasValue(2));

    m.acquire("cn.BTC", "Dot1");
    EXPECT_EQ(m.getOrderBook("cn.BTC", "Dot1"), book);
    ASSERT_TRUE(book->getLevel(1));
    EXPECT_EQ(book->getLevel(1)->getPrice(), 1);  // the newest snapshot, kept
    EXPECT_EQ(channels.calls.back(), "+cn.BTC.orderBook_Dot1");
    EXPECT_EQ(m.getOrderBook("cn.LTC", "Dot1"), nullptr);
    EXPECT_THROW(m.acquire("cn.XRP", "Dot1"), Exception);
    EXPECT_THROW(m.getOrderBook("cn.XRP", "Dot1"), Exception);
}

TEST(OrderBookManager, NotificationsNameTheCoinKey) {
    CoinList coins;
    coins.updateLtcFuturesContracts(contract("2014122612403", "quarter"));
    OrderBookList books;
    OrderBookManager m(coins, books);
    Calls told;
    OrderBookManager::Listeners::Callback cb = [&](const std::string& k) { told.push_back(k); };
    m.listeners.add(&cb);
    m.notifyChanged("com.LTCQuarter.orderBook_0cny");
    m.notifyChanged("cn.BTC.orderBook_Dot1");
    m.notifyChanged("com.LTCThisWeek.orderBook_0cny");  // no such contract: nobody told
    EXPECT_EQ(told, (Calls{"com.LTC1226.orderBook", "cn.BTC.orderBook"}));
    EXPECT_THROW(m.notifyChanged("cn"), std::exception);
    m.listeners.remove(&cb);

    // Keys with empty parts name the symbol of their first two non-empty parts.
    struct {
        const char* bookKey;
        const char* notifyKey;
    } keys[] = {
        {"cn.BTC", "cn.BTC.orderBook"},          {"cn.BTC.", "cn.BTC.orderBook"},
        {".cn.BTC.orderBook_1", "cn.BTC.orderBook"}, {"cn..BTC.orderBook_1", "cn.BTC.orderBook"},
        {"cn.BTC..orderBook_1", "cn.BTC.orderBook"}, {"com.LTCQuarter", "com.LTC1226.orderBook"},
        {"cn.BTCX.orderBook_1", ""},              {"cn.BT.orderBook_1", ""},
    };
    for (const auto& k : keys) EXPECT_EQ(m.makeNotifyKey(k.bookKey), k.notifyKey) << k.bookKey;
    for (const char* tooShort : {"", ".", "cn", "cn.", ".cn", "cn..", "..cn"})
        EXPECT_THROW(m.makeNotifyKey(tooShort), std::out_of_range) << tooShort;
}

TEST(OrderBookManager, AnExpiredContractTakesItsBooksAlong) {
    ModelTest::RecordingChannels channels;
    CoinList coins;
    coins.updateBtcFuturesContracts(contract("2014092603401", "this_week"));
    OrderBookList books;
    OrderBookManager m(coins, books);
    m.attachChannels(channels);
    m.acquire("com.BTC0926", "0usd");
    m.acquire("com.BTC0926", "1usd");
    m.acquire("cn.BTC", "Dot1");
    auto held = m.getOrderBook("com.BTC0926", "0usd");
    channels.calls.clear();

    coins.updateBtcFuturesContracts(FuturesCoinSymbol());
    EXPECT_EQ(channels.calls, (Calls{"-com.BTCThisWeek.orderBook_0usd", "-com.BTCThisWeek.orderBook_1usd"}));
    EXPECT_EQ(books.size(), 1);
    EXPECT_EQ(held->getName(), "com.BTCThisWeek.orderBook_0usd");  // still valid for its holder

    // Views that let go after the expiry do not throw, and touch nothing.
    EXPECT_NO_THROW(m.release("com.BTC0926", "0usd"));
    EXPECT_NO_THROW(m.release("com.BTC0926", "1usd"));
    EXPECT_THROW(m.acquire("com.BTC0926", "0usd"), Exception);

    // The next contract with the same symbol gets a new book under the same key.
    coins.updateBtcFuturesContracts(contract("2014100303402", "this_week"));
    m.acquire("com.BTC1003", "0usd");
    auto fresh = m.getOrderBook("com.BTC1003", "0usd");
    EXPECT_EQ(fresh->getName(), "com.BTCThisWeek.orderBook_0usd");
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->userCount, 1);
}

// Channels given after a view took a book (or a history) still carry it: the books in use are
// subscribed on the new channels, the released ones are not, and once taken back nothing more
// is asked of them.
TEST(OrderBookManager, ChannelsAttachedLateSubscribeWhatIsInUse) {
    CoinList coins;
    OrderBookList books;
    OrderBookManager m(coins, books);
    TradeHistoryList histories;
    TradeHistoryManager trades(coins, histories);
    m.acquire("cn.BTC", "Dot1");
    m.acquire("cn.LTC", "Dot1");
    m.release("cn.LTC", "Dot1");
    trades.acquire("cn.BTC");

    ModelTest::RecordingChannels channels;
    m.attachChannels(channels);
    trades.attachChannels(channels);
    EXPECT_EQ(channels.calls, (std::vector<std::string>{"+cn.BTC.orderBook_Dot1", "+cn.BTC.tradeHistory"}));

    m.detachChannels();
    trades.detachChannels();
    m.release("cn.BTC", "Dot1");
    trades.release("cn.BTC");
    EXPECT_EQ(channels.calls.size(), 2u);
}
