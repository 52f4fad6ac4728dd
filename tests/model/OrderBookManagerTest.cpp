// Books made on demand, user counts, channel subscriptions and coin removal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistoryManager.h"
#include "model/TradeHistoryItemList.h"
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

// A contract's books and trades are named by its period. At a delivery next week's contract is
// this week's, and another one next week's: what a period's book and trades kept of the
// contract before (the newest snapshot a view that comes back would see, the channel's stream)
// never shows under the one that takes them now. A book or history nobody uses is made anew and
// its channel's stream forgotten before the new user subscribes it; one still in use (the
// contract before has not let go of it yet) is emptied in place. The same contract taking its
// own back keeps what it had.
TEST(OrderBookManager, APeriodTakenByAnotherContractShowsNothingOfTheOneBefore) {
    ModelTest::RecordingChannels channels;
    CoinList coins;
    OrderBookList books;
    TradeHistoryList histories;
    OrderBookManager bookManager(coins, books);
    TradeHistoryManager historyManager(coins, histories);
    bookManager.attachChannels(channels);
    historyManager.attachChannels(channels);
    Calls told;  // views are told to repaint by coin key
    std::function<void(const std::string&)> tell = [&](const std::string& k) { told.push_back(k); };
    bookManager.listeners.add(&tell);
    historyManager.listeners.add(&tell);
    auto listed = [&](std::initializer_list<std::pair<const char*, const char*>> contracts) {
        FuturesCoinSymbol l;
        for (const auto& [id, type] : contracts) {
            FuturesCoinSymbolItem item;
            item.assign(id, type);
            l.add(item);
        }
        coins.updateBtcFuturesContracts(l);
    };
    struct Kept {
        const char* what;
        std::string key;                                   // next week's
        std::function<std::shared_ptr<void>(const char*)> acquire;  // by coin key: the object
        std::function<void(const char*)> release;
        std::function<void()> publish;  // one row into next week's
        std::function<int()> rows;      // of the newest snapshot; -1 without one
        const char* told;               // when next week's is emptied for BTC1226
    };
    const Kept kinds[] = {
        {"book", "com.BTCNextWeek.orderBook_0usd",
         [&](const char* coin) { return std::static_pointer_cast<void>(bookManager.acquire(coin, "0usd")); },
         [&](const char* coin) { bookManager.release(coin, "0usd"); },
         [&] {
             OrderBookItemList depth;
             auto level = std::make_shared<OrderBookSpotItem>();
             level->setPrice(565.1);
             level->setAmount(3);
             depth.asks.add(level);
             books.get("com.BTCNextWeek.orderBook_0usd")->publish(depth);
         },
         [&] {
             auto book = books.find("com.BTCNextWeek.orderBook_0usd");
             if (!book || book->getRing().getWriteCount() == 0) return -1;
             OrderBook::ScopedSnapshot snap(*book);
             return snap ? snap->bids.size() + snap->asks.size() : -1;
         },
         "com.BTC1226.orderBook"},
        {"trades", "com.BTCNextWeek.tradeHistory",
         [&](const char* coin) { return std::static_pointer_cast<void>(historyManager.acquire(coin)); },
         [&](const char* coin) { historyManager.release(coin); },
         [&] {
             TradeHistoryItemList trades;
             trades.addFromJson(ModelTest::json(R"([["565.10","38","15:59:59","2"]])"), true, false);
             histories.get("com.BTCNextWeek.tradeHistory")->publishSnapshot(trades);
         },
         [&] {
             auto history = histories.find("com.BTCNextWeek.tradeHistory");
             if (!history || history->getRing().getWriteCount() == 0) return -1;
             TradeHistory::ScopedSnapshot snap(*history);
             return snap ? snap->rows.size() : -1;
         },
         "com.BTC1226.tradeHistory"},
    };
    for (const Kept& k : kinds) {
        SCOPED_TRACE(k.what);
        listed({{"2014092603401", "this_week"}, {"2014100303402", "next_week"}, {"2014122603403", "quarter"}});
        // Next week's contract, shown and let go of: its newest snapshot is kept for it.
        const auto before = k.acquire("com.BTC1003");
        k.publish();
        k.release("com.BTC1003");
        EXPECT_EQ(k.acquire("com.BTC1003"), before);
        EXPECT_EQ(k.rows(), 1);
        k.release("com.BTC1003");

        // The delivery: the contract listed after it takes next week's.
        listed({{"2014100303402", "this_week"}, {"2014101003402", "next_week"}, {"2014122603403", "quarter"}});
        channels.calls.clear();
        const auto taken = k.acquire("com.BTC1010");
        EXPECT_NE(taken, before);
        EXPECT_EQ(k.rows(), -1) << "the contract before's snapshot shows under the new one";
        EXPECT_EQ(channels.calls, (Calls{"~" + k.key, "+" + k.key}));

        // Two weeks before a quarter's end its contract is next week's, while next week's view
        // may not have let go yet: what that view held is emptied for both.
        k.publish();
        listed({{"2014101003402", "this_week"}, {"2014122603403", "next_week"}, {"2015032703403", "quarter"}});
        channels.calls.clear();
        told.clear();
        EXPECT_EQ(k.acquire("com.BTC1226"), taken);
        EXPECT_EQ(k.rows(), 0) << "the contract before's rows show under the new one";
        EXPECT_EQ(channels.calls, Calls{"~" + k.key});
        EXPECT_EQ(told, Calls{k.told}) << "the views showing them are not repainted";
        k.release("com.BTC1226");
        listed({});
    }
    bookManager.listeners.remove(&tell);
    historyManager.listeners.remove(&tell);
}
