// Payload tables of the market handlers, fed directly (the test thread stands in for the
// connection's network thread) and delivered through the UI loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/StaticHandlers.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/TickerList.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "push/MarketChannelKinds.h"
#include "push/PushInbox.h"
#include "push/PushTargets.h"
#include "tests/push/HandlerTestSupport.h"
#include "tests/support/LoopFixture.h"

using namespace Velmor;
using namespace Velmor::SIO;
using PushTest::feed;

namespace {

const char kTicker[] = R"({"buy":2001.5,"sell":2002.1,"high":2100,"low":1900.25,"last":"2001.80","vol":"1234.5"})";

// The contracts of both coins, as the contract channels list them.
void listContracts() {
    rapidjson::Document d;
    d.Parse(R"([{"contractId":"2014092603401","contractType":"this_week"},
                {"contractId":"2014100303402","contractType":"next_week"},
                {"contractId":"2014122603403","contractType":"quarter"}])");
    NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol::parse(d));
}

class MarketHandlersTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        tickers = NData::TickerList::getInstance();
    }
    NData::TickerList* tickers = nullptr;
    // The market channels deliver into the model's lists, not through the targets.
    const std::shared_ptr<const PushTargets> targets = std::make_shared<PushTargets>();
};

// A kind that throws or answers what the payload says, recording its deliveries.
template <HandOver Mode>
struct ProbeKind {
    static constexpr const char* name = "ProbeHandler";
    static constexpr HandOver handOver = Mode;
    using Record = std::string;
    struct State {
        explicit State(const SioEventHandler&) {}
        mutable std::vector<std::string> delivered;  // UI thread
    };
    static std::shared_ptr<Record> decode(const SioEventHandler&, State&, const rapidjson::Value& payload) {
        if (!payload.IsString()) return nullptr;
        const std::string text = payload.GetString();
        if (text == "throw") throw OS::Exception();
        return std::make_shared<std::string>(text);
    }
    static void deliver(const SioEventHandler&, const State& s, const std::shared_ptr<Record>& r) {
        if (r && *r == "refuse") throw OS::Exception();  // a target the model no longer has
        s.delivered.push_back(r ? *r : "<empty>");
    }
};
using EveryProbe = ChannelHandler<ProbeKind<HandOver::Every>>;
using NewestProbe = ChannelHandler<ProbeKind<HandOver::Newest>>;

void onEvent(SioEventHandler& h, const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    h.onEvent(d);
}

}  // namespace

TEST_F(MarketHandlersTest, EveryValueCrossesInOrderAndFailuresAreDroppedAndCounted) {
    auto h = std::make_shared<EveryProbe>("cn.BTC.probe", "vq_btc_ticker", false, targets);
    for (const char* payload : {R"("A")", R"("throw")", "7", R"("refuse")", R"("B")"}) onEvent(*h, payload);
    EXPECT_EQ(h->getInbox()->pendingCount(), 4u);  // the failed decode never crossed
    Platform::TestLoop::runUntilIdle();
    // An empty result is delivered as well; a refused delivery is dropped; the next goes on.
    EXPECT_EQ(h->state().delivered, (std::vector<std::string>{"A", "<empty>", "B"}));
    EXPECT_EQ(h->getDroppedCount(), 2);

    // A value whose handler is gone by the time the UI thread comes is dropped.
    onEvent(*h, R"("late")");
    std::weak_ptr<EveryProbe> weak = h;
    h.reset();
    Platform::TestLoop::runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(MarketHandlersTest, MarketValuesWaitAtMostOncePerChannelWithOneWakeOfTheUiThread) {
    auto inbox = std::make_shared<PushInbox>();
    auto a = std::make_shared<NewestProbe>("cn.BTC.a", "vq_a", false, targets);
    auto b = std::make_shared<NewestProbe>("cn.BTC.b", "vq_b", false, targets);
    auto orders = std::make_shared<EveryProbe>("cn.BTC.c", "vq_c", false, targets);
    for (auto* h : std::initializer_list<SioEventHandler*>{a.get(), b.get(), orders.get()}) h->attachInbox(inbox);
    // A flood while the UI thread is busy elsewhere.
    for (int i = 0; i < 1000; ++i) {
        onEvent(*a, "\"a" + std::to_string(i) + "\"");
        if (i % 100 == 0) onEvent(*orders, "\"o" + std::to_string(i) + "\"");
        onEvent(*b, "\"b" + std::to_string(i) + "\"");
    }
    EXPECT_EQ(inbox->pendingCount(), 2u + 10u);
    EXPECT_EQ(inbox->wakeCount(), 1u);
    EXPECT_EQ(inbox->coalescedCount(), 2u * 999u);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(a->state().delivered, std::vector<std::string>{"a999"});
    EXPECT_EQ(b->state().delivered, std::vector<std::string>{"b999"});
    ASSERT_EQ(orders->state().delivered.size(), 10u);  // account values are never coalesced away
    EXPECT_EQ(orders->state().delivered.front(), "o0");
    EXPECT_EQ(orders->state().delivered.back(), "o900");
    EXPECT_EQ(inbox->pendingCount(), 0u);

    // After the drain a new value waits again, with a wake of its own.
    onEvent(*a, R"("again")");
    EXPECT_EQ(inbox->wakeCount(), 2u);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(a->state().delivered.back(), "again");
}

TEST_F(MarketHandlersTest, AConnectionsInboxWakesTheUiThreadOncePerReadFromItsLink) {
    auto inbox = std::make_shared<PushInbox>();
    inbox->setWakeOnFlush(true);
    auto a = std::make_shared<NewestProbe>("cn.BTC.a", "vq_a", false, targets);
    auto orders = std::make_shared<EveryProbe>("cn.BTC.c", "vq_c", false, targets);
    a->attachInbox(inbox);
    orders->attachInbox(inbox);
    // The messages of one read: nothing is posted until the read's end.
    onEvent(*a, R"("a1")");
    onEvent(*orders, R"("o1")");
    onEvent(*a, R"("a2")");
    EXPECT_EQ(inbox->wakeCount(), 0u);
    inbox->flush();
    EXPECT_EQ(inbox->wakeCount(), 1u);
    // A read that produced nothing wakes nobody; the next read's values are not lost to the
    // wake still pending.
    inbox->flush();
    onEvent(*orders, R"("o2")");
    inbox->flush();
    EXPECT_EQ(inbox->wakeCount(), 1u);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(a->state().delivered, std::vector<std::string>{"a2"});
    EXPECT_EQ(orders->state().delivered, (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(inbox->pendingCount(), 0u);
    onEvent(*a, R"("a3")");
    inbox->flush();
    EXPECT_EQ(inbox->wakeCount(), 2u);
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(a->state().delivered.back(), "a3");
}

TEST_F(MarketHandlersTest, SpotTickerReplacesTheListedTickerAtItsPlace) {
    auto h = std::make_shared<SpotTickerHandler>("cn.BTC.ticker", "vq_btc_ticker", true, targets);
    const auto before = tickers->get("cn.BTC");
    const int index = tickers->indexOf(before);
    int replacedAt = -2, notifications = 0;
    OS::Subscription s = tickers->replaced.subscribe([&](Util::List<std::shared_ptr<NData::Ticker>>*, const int& i) {
        replacedAt = i;
        ++notifications;
    });
    feed(*h, kTicker);
    const auto after = tickers->get("cn.BTC");
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->isInstanceOf(NData::SpotTicker::classId));
    EXPECT_EQ(tickers->indexOf(after), index);
    EXPECT_EQ(replacedAt, index);
    EXPECT_EQ(notifications, 1);
    EXPECT_DOUBLE_EQ(after->last, 2001.8);
    EXPECT_EQ(after->lastText, L"2001.80");

    // A payload without "sell" is dropped; the listed ticker stays.
    feed(*h, R"({"buy":1,"high":2,"low":0.5,"last":"1.5","vol":"1"})");
    EXPECT_EQ(tickers->get("cn.BTC"), after);
    EXPECT_EQ(h->getDroppedCount(), 1);
    EXPECT_EQ(notifications, 1);
}

TEST_F(MarketHandlersTest, FuturesTickerGoesIntoTheContractThatHoldsTheSymbol) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    // No contract listed: nothing changes.
    rapidjson::Document none(rapidjson::kArrayType);
    coins->updateBtcFuturesContracts(NData::FuturesCoinSymbol::parse(none));
    auto h = std::make_shared<FuturesTickerHandler>("com.BTCThisWeek.ticker", "vq_btc_future_ticker_this_week", true, targets);
    int notifications = 0;
    OS::Subscription s = tickers->replaced.subscribe(
        [&](Util::List<std::shared_ptr<NData::Ticker>>*, const int&) { ++notifications; });
    feed(*h, kTicker);
    EXPECT_EQ(notifications, 0);

    listContracts();
    const std::string key = coins->getKeyBySymbol("com.BTCThisWeek");
    ASSERT_EQ(key, "com.BTC0926");
    const auto listed = tickers->get(key);
    feed(*h, kTicker);
    EXPECT_EQ(tickers->get(key), listed);  // the same object, new values
    EXPECT_DOUBLE_EQ(listed->buy, 2001.5);
    EXPECT_EQ(listed->volText, L"1234.5");
    EXPECT_EQ(notifications, 1);
}

TEST_F(MarketHandlersTest, TradeHistoryKeepsThe300NewestAndDropsBatchesOfUnknownHistories) {
    auto* manager = NData::TradeHistoryManager::getInstance();
    manager->acquire("cn.BTC");
    auto h = std::make_shared<TradeHistoryHandler>("cn.BTC.tradeHistory", "vq_btc_deal", true, targets);
    h->onChannelSubscribed();
    Platform::TestLoop::advance(kTradeResendWindowMs);
    int notified = 0;
    OS::Subscription s = manager->listeners.subscribe([&](const std::string& key) {
        if (key == "cn.BTC.tradeHistory") ++notified;
    });
    for (int i = 0; i < 301; ++i)
        feed(*h, "[[\"2000." + std::to_string(i % 100) + "\",\"0.1\",\"12:00:" + std::to_string(i % 60) + "\",\"buy\"]]");
    const auto& rows = h->state().trades.rows.rowVector();
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows.front()->getPriceRawText(), "2000.1");  // trade 1; trade 0 went
    EXPECT_EQ(notified, 301);
    {
        auto history = NData::TradeHistoryList::getInstance()->get("cn.BTC.tradeHistory");
        NData::TradeHistory::ScopedSnapshot snap(*history);
        ASSERT_TRUE(snap);
        EXPECT_EQ(snap->rows.size(), 300);
    }

    // A batch with a row that is not four texts appends nothing.
    feed(*h, R"([["1","2","12:00:00","buy"],["1",2,"12:00:00","buy"]])");
    EXPECT_EQ(h->state().trades.rows.size(), 300);
    EXPECT_EQ(h->getDroppedCount(), 1);

    // A history nobody made: the channel keeps its stream, the delivery reaches no history
    // and tells nobody.
    auto ltc = std::make_shared<TradeHistoryHandler>("cn.ETH.tradeHistory", "vq_ltc_deal", true, targets);
    feed(*ltc, R"([["30","1","12:00:00","sell"]])");
    EXPECT_EQ(ltc->state().trades.rows.size(), 1);
    EXPECT_FALSE(NData::TradeHistoryList::getInstance()->contains("cn.ETH.tradeHistory"));
    EXPECT_EQ(notified, 301);
    manager->release("cn.BTC");
}

namespace {
// The held trades as "price@time" texts, oldest first.
std::string tape(const TradeHistoryHandler& h) {
    std::string out;
    for (const auto& row : h.state().trades.rows.rowVector()) {
        if (!out.empty()) out += ' ';
        const std::wstring time = row->getTimeText();
        out += row->getPriceRawText() + "@" + std::string(time.begin(), time.end());
    }
    return out;
}
}  // namespace

TEST_F(MarketHandlersTest, AfterAResubscriptionTheTapeIsContinuousOrStartsAfresh) {
    struct Case {
        const char* what;
        const char* held;                 // the stream before
        std::vector<const char*> after;   // batches after the connection asked again
        const char* tape;
    };
    const Case cases[] = {
        {"the new stream's recent trades reach back: only the newer ones are added",
         R"([["3.1","1","14:13:50","buy"],["3.2","2","14:13:58","sell"]])",
         {R"([["3.0","1","14:13:40","sell"],["3.1","1","14:13:50","buy"],["3.2","2","14:13:58","sell"],
              ["3.3","1","14:14:04","buy"]])"},
         "3.1@14:13:50 3.2@14:13:58 3.3@14:14:04"},
        {"the recent trades begin after the newest held one: the trades between were missed",
         R"([["3.1","1","14:10:20","buy"],["3.2","2","14:10:24","sell"]])",
         {R"([["3.5","1","14:13:58","buy"],["3.6","2","14:14:04","sell"]])"},
         "3.5@14:13:58 3.6@14:14:04"},
        {"equal trades: the batch is taken up where all the held ones match",
         R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"],["3.2","2","10:00:02","sell"]])",
         {R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"],["3.2","2","10:00:02","sell"],
              ["3.2","2","10:00:02","sell"],["3.4","1","10:00:06","buy"]])"},
         "3.1@10:00:01 3.2@10:00:02 3.2@10:00:02 3.2@10:00:02 3.4@10:00:06"},
        {"a batch of the ended stream still on its way, then the new stream's recent trades",
         R"([["3.1","1","10:00:01","buy"]])",
         {R"([["3.3","1","10:00:05","buy"]])",
          R"([["3.1","1","10:00:01","buy"],["3.3","1","10:00:05","buy"],["3.4","1","10:00:06","buy"]])",
          R"([["3.5","1","10:00:07","sell"]])"},
         "3.3@10:00:05 3.4@10:00:06 3.5@10:00:07"},
        {"new trades equal to the newest, soon after the recent trades, are trades of their own",
         R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"]])",
         {R"([["3.0","1","10:00:00","sell"],["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"],
              ["3.3","1","10:00:05","buy"]])",
          R"([["3.3","1","10:00:05","buy"]])", R"([["3.3","1","10:00:05","buy"],["3.3","1","10:00:05","buy"]])"},
         "3.1@10:00:01 3.2@10:00:02 3.3@10:00:05 3.3@10:00:05 3.3@10:00:05 3.3@10:00:05"},
        {"so are they after a tape that started afresh",
         R"([["3.1","1","14:10:20","buy"]])",
         {R"([["3.5","1","14:13:58","buy"],["3.6","2","14:14:04","sell"]])", R"([["3.6","2","14:14:04","sell"]])"},
         "3.5@14:13:58 3.6@14:14:04 3.6@14:14:04"},
        {"a first batch that begins with the newest held trade shows no earlier one: it may be new trades, and "
         "the tape starts afresh rather than drop one",
         R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"]])",
         {R"([["3.2","2","10:00:02","sell"],["3.3","1","10:00:05","buy"]])"},
         "3.2@10:00:02 3.3@10:00:05"},
    };
    auto* manager = NData::TradeHistoryManager::getInstance();
    manager->acquire("com.LTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = std::make_shared<TradeHistoryHandler>("com.LTC.tradeHistory", "vq_ltc_deal", true, targets);
        h->onChannelSubscribed();
        feed(*h, c.held);
        Platform::TestLoop::advance(kTradeResendWindowMs);
        h->onChannelSubscribed();  // the connection asked for the channel again
        for (const char* batch : c.after) feed(*h, batch);
        EXPECT_EQ(tape(*h), c.tape);
        // What the view reads is the same tape.
        auto history = NData::TradeHistoryList::getInstance()->get("com.LTC.tradeHistory");
        NData::TradeHistory::ScopedSnapshot snap(*history);
        ASSERT_TRUE(snap);
        EXPECT_EQ(snap->rows.size(), h->state().trades.rows.size());
    }
    manager->release("com.LTC");
}

TEST_F(MarketHandlersTest, OnceTheResentTradesAreThroughBatchesAreTakenWhole) {
    auto* manager = NData::TradeHistoryManager::getInstance();
    manager->acquire("com.LTC");
    auto h = std::make_shared<TradeHistoryHandler>("com.LTC.tradeHistory", "vq_ltc_deal", true, targets);
    h->onChannelSubscribed();
    feed(*h, R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"]])");
    Platform::TestLoop::advance(kTradeResendWindowMs);
    // The same trade again in the same stream is a trade of its own.
    feed(*h, R"([["3.2","2","10:00:02","sell"]])");
    EXPECT_EQ(tape(*h), "3.1@10:00:01 3.2@10:00:02 3.2@10:00:02");
    // Soon after a resubscription, a batch of new trades only is not a new stream either.
    h->onChannelSubscribed();
    feed(*h, R"([["3.1","1","10:00:01","buy"],["3.2","2","10:00:02","sell"],["3.2","2","10:00:02","sell"]])");
    feed(*h, R"([["3.3","1","10:00:05","buy"]])");
    feed(*h, R"([["3.4","1","10:00:06","buy"]])");
    EXPECT_EQ(tape(*h), "3.1@10:00:01 3.2@10:00:02 3.2@10:00:02 3.3@10:00:05 3.4@10:00:06");
    Platform::TestLoop::advance(kTradeResendWindowMs);
    feed(*h, R"([["3.4","1","10:00:06","buy"]])");
    EXPECT_EQ(h->state().trades.rows.size(), 6);
    manager->release("com.LTC");
}

// A delivery moves another contract under the period a channel names, and the program forgets
// what the channel carried (forgetStream). The trades held are the contract's before: a new
// stream's first batch never takes them up, even one that repeats the channel's last trades as
// an exchange may; and a batch decoded before the forget, still on its way to the UI thread, is
// never delivered.
TEST_F(MarketHandlersTest, AForgottenStreamsTradesNeverReachTheTapeAgain) {
    listContracts();
    auto* manager = NData::TradeHistoryManager::getInstance();
    manager->acquire("com.BTC0926");  // this week's contract
    auto h = std::make_shared<TradeHistoryHandler>("com.BTCThisWeek.tradeHistory", "vq_btc_future_trade_this_week",
                                                   true, targets);
    auto shown = [] {
        auto history = NData::TradeHistoryList::getInstance()->get("com.BTCThisWeek.tradeHistory");
        NData::TradeHistory::ScopedSnapshot snap(*history);
        std::string out;
        for (int i = 0; snap && i < snap->rows.size(); ++i) out += (i ? " " : "") + snap->rows.get(i)->getPriceRawText();
        return out;
    };
    h->onChannelSubscribed();
    feed(*h, R"([["562.61","3","15:59:40","1"],["562.57","10","15:59:58","1"],["562.56","4","15:59:59","2"]])");
    Platform::TestLoop::advance(kTradeResendWindowMs);

    h->forgetStream();
    h->onChannelSubscribed();
    feed(*h, R"([["562.57","10","15:59:58","1"],["562.56","4","15:59:59","2"],["565.10","38","16:00:00","2"]])");
    EXPECT_EQ(tape(*h), "562.57@15:59:58 562.56@15:59:59 565.10@16:00:00") << "a trade only the program kept";
    EXPECT_EQ(shown(), "562.57 562.56 565.10");

    rapidjson::Document late;
    late.Parse(R"([["565.12","2","16:00:01","1"]])");
    h->onEvent(late);  // decoded, not yet delivered
    h->forgetStream();
    Platform::TestLoop::runUntilIdle();
    EXPECT_EQ(shown(), "562.57 562.56 565.10") << "a batch decoded before the forget was delivered";
    feed(*h, R"([["565.15","1","16:00:02","1"]])");
    EXPECT_EQ(shown(), "565.15");
    manager->release("com.BTC0926");
}

// The same across threads: the connection's network thread decodes batch after batch while
// the UI thread delivers, and the exchange switches the channel to another contract before
// the UI thread forgets the stream. Whatever the network thread was in the middle of, no trade
// list the UI thread shows after the forget holds a trade of the stream before it.
TEST_F(MarketHandlersTest, AStreamForgottenWhileItIsDecodedShowsNothingOfItAfter) {
    listContracts();
    auto* manager = NData::TradeHistoryManager::getInstance();
    manager->acquire("com.BTC0926");
    auto inbox = std::make_shared<PushInbox>();
    auto h = std::make_shared<TradeHistoryHandler>("com.BTCThisWeek.tradeHistory", "vq_btc_future_trade_this_week",
                                                   true, targets);
    h->attachInbox(inbox);
    h->onChannelSubscribed();
    Platform::TestLoop::advance(kTradeResendWindowMs);  // no batch is taken for a repeat
    auto history = NData::TradeHistoryList::getInstance()->get("com.BTCThisWeek.tradeHistory");

    constexpr int kNewBatches = 300;
    std::atomic<bool> switched{false};
    std::atomic<int> newFed{0};
    std::thread network([&] {
        for (int i = 0; newFed.load() < kNewBatches; ++i) {
            const bool isNew = switched.load();
            char batch[80];
            std::snprintf(batch, sizeof batch, R"([["%s","1","%02d:%02d:%02d","1"]])", isNew ? "565.10" : "562.60",
                          i / 3600 % 24, i / 60 % 60, i % 60);
            rapidjson::Document d;
            d.Parse(batch);
            h->onEvent(d);
            if (isNew) newFed.fetch_add(1);
        }
    });
    auto pumpUntil = [](const std::function<bool()>& done) {
        while (!done()) {
            Platform::TestLoop::runUntilIdle();
            std::this_thread::yield();
        }
    };
    pumpUntil([&] { return history->getRing().getWriteCount() > 3; });  // the old contract's trades show
    switched = true;
    // Its channel carries the new one's now; the UI thread, busy, has yet to take up a batch
    // decoded before it forgets.
    while (newFed.load() == 0) std::this_thread::yield();
    h->forgetStream();
    const int forgottenAt = history->getRing().getWriteCount();
    int shownAfter = 0;
    auto check = [&] {
        Platform::TestLoop::runUntilIdle();
        if (HasFailure()) return;  // said once
        if (history->getRing().getWriteCount() == forgottenAt) return;
        NData::TradeHistory::ScopedSnapshot snap(*history);
        ASSERT_TRUE(snap);
        ++shownAfter;
        for (int i = 0; i < snap->rows.size(); ++i)
            ASSERT_EQ(snap->rows.get(i)->getPriceRawText(), "565.10") << "a trade of the stream before, shown after";
    };
    while (newFed.load() < kNewBatches) check();
    network.join();
    check();
    EXPECT_GT(shownAfter, 0);
    manager->release("com.BTC0926");
}

namespace {
std::string bestBid(NData::OrderBook& book) {
    auto row = book.getLevel(1);
    return row ? std::to_string(row->getPrice()).substr(0, 7) + "x" + std::to_string(row->getAmount()).substr(0, 4)
               : std::string("none");
}
}  // namespace

TEST_F(MarketHandlersTest, IncrementalBookMergesAfterItsSnapshotAndWaitsForTheNextAfterAResubscription) {
    auto* manager = NData::OrderBookManager::getInstance();
    auto book = manager->acquire("cn.BTC", "Dot01");
    auto h = std::make_shared<OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true, targets);
    int notified = 0;
    OS::Subscription s = manager->listeners.subscribe([&](const std::string& key) {
        if (key == "cn.BTC.orderBook") ++notified;
    });
    h->onChannelSubscribed();
    // An update before the stream's snapshot cannot be merged.
    feed(*h, R"({"buyDepthList":[[2000.5,1]]})");
    EXPECT_EQ(h->state().depth.bids.size(), 0);
    EXPECT_EQ(notified, 0);

    feed(*h, R"({"unity":true,"buyDepthList":[[2000.5,1],[2000.4,2]],"sellDepthList":[[2001,3],[2000.6,4]]})");
    EXPECT_EQ(bestBid(*book), "2000.50x1.00");
    feed(*h, R"({"buyDepthList":[[2000.5,0],[2000.45,5]]})");  // removes the best bid, adds one
    EXPECT_EQ(bestBid(*book), "2000.45x5.00");
    EXPECT_EQ(h->state().depth.bids.size(), 2);
    feed(*h, R"({"unity":false,"buyDepthList":[[1999,7]],"sellDepthList":[]})");  // false counts
    EXPECT_EQ(bestBid(*book), "1999.00x7.00");
    EXPECT_EQ(h->state().depth.asks.size(), 0);
    EXPECT_EQ(notified, 3);

    // The channel asked for again: the old levels go at once, updates wait for the snapshot.
    h->onChannelSubscribed();
    feed(*h, R"({"buyDepthList":[[1998,1]]})");
    EXPECT_EQ(bestBid(*book), "none");
    feed(*h, R"({"buyDepthList":[[1997,1]]})");
    EXPECT_EQ(bestBid(*book), "none");
    EXPECT_EQ(h->state().depth.bids.size(), 0);
    feed(*h, R"({"unity":1,"buyDepthList":[[1996,2]]})");
    EXPECT_EQ(bestBid(*book), "1996.00x2.00");
    feed(*h, R"({"buyDepthList":[[1996.5,1]]})");
    EXPECT_EQ(bestBid(*book), "1996.50x1.00");

    // A payload that is not an object, and rows of the wrong kind, are dropped.
    const int dropped = h->getDroppedCount();
    feed(*h, "[1,2]");
    feed(*h, R"({"buyDepthList":[["1996","1"]]})");
    EXPECT_EQ(h->getDroppedCount(), dropped + 2);
    EXPECT_EQ(bestBid(*book), "1996.50x1.00");
    manager->release("cn.BTC", "Dot01");
}

// The snapshots of a channel come back when the ring and the windows let them go and carry
// later updates: one a reader still holds is never written, and one handed out again shows
// its new levels, not the rows made of its old ones.
TEST_F(MarketHandlersTest, BookSnapshotsAreReusedOnlyOnceNobodyHoldsThem) {
    auto* manager = NData::OrderBookManager::getInstance();
    auto book = manager->acquire("cn.BTC", "Dot01");
    auto h = std::make_shared<OrderBookHandler>("cn.BTC.orderBook_Dot01", "vq_btc_depth_driven_200", true, targets);
    h->onChannelSubscribed();
    feed(*h, R"({"unity":true,"buyDepthList":[[2000.5,1],[2000.4,2]],"sellDepthList":[[2001,3]]})");
    std::shared_ptr<NData::OrderBookItemList> held;
    {
        NData::OrderBook::ScopedSnapshot snapshot(*book);
        held = snapshot.get();
    }
    ASSERT_TRUE(held);
    auto amountText = [](const std::shared_ptr<NData::OrderBookItem>& row) {
        return row->getAmountIntegerText() + row->getAmountFractionText();
    };
    const std::wstring heldRow = amountText(held->bids.get(0));  // a row made of it, as a window does
    EXPECT_EQ(heldRow.substr(0, 2), L"1.");

    const auto& pool = *h->state().snapshots;
    for (int n = 2; n <= 30; ++n) {
        feed(*h, "{\"buyDepthList\":[[2000.5," + std::to_string(n) + "]]}");
        EXPECT_EQ(bestBid(*book), "2000.50x" + std::to_string(n) + (n < 10 ? ".00" : ".0")) << n;
    }
    EXPECT_GE(pool.spareCount(), 1u);
    EXPECT_LE(pool.spareCount(), DepthSnapshotPool::kMaxSpare);
    // The held snapshot kept its levels, its sums and its row through every reuse around it.
    ASSERT_EQ(held->bids.size(), 2);
    EXPECT_EQ(held->bids.levels()[0].amount, 1);
    EXPECT_EQ(held->bids.levels()[1].cumulative, 3);
    EXPECT_EQ(amountText(held->bids.get(0)), heldRow);

    // Let go by its last holder, it goes back to the pool.
    const size_t spare = pool.spareCount();
    held.reset();
    EXPECT_EQ(pool.spareCount(), std::min(spare + 1, DepthSnapshotPool::kMaxSpare));
    manager->release("cn.BTC", "Dot01");
}

TEST_F(MarketHandlersTest, BookNobodyAcquiredGetsNothingWhileTheChannelFollowsItsStream) {
    auto* manager = NData::OrderBookManager::getInstance();
    int notified = 0;
    OS::Subscription s = manager->listeners.subscribe([&](const std::string&) { ++notified; });
    auto h = std::make_shared<OrderBookHandler>("cn.LTC.orderBook_Dot01", "vq_ltc_depth_driven_200", true, targets);
    h->onChannelSubscribed();
    // The book may be left over from an earlier acquire and release: then it has no users
    // and stays as it was.
    auto unused = NData::OrderBookList::getInstance()->find("cn.LTC.orderBook_Dot01");
    const auto unusedBest = unused ? unused->getLevel(1) : nullptr;
    feed(*h, R"({"unity":true,"buyDepthList":[[30,1]]})");
    EXPECT_EQ(h->state().depth.bids.size(), 1);
    if (unused) {
        EXPECT_EQ(unused->userCount, 0);
        EXPECT_EQ(unused->getLevel(1), unusedBest);
    }
    EXPECT_EQ(notified, 0);

    // Acquired meanwhile: the next update shows the whole depth the channel holds.
    auto book = manager->acquire("cn.LTC", "Dot01");
    feed(*h, R"({"buyDepthList":[[29,2]]})");
    EXPECT_EQ(bestBid(*book), "30.0000x1.00");
    ASSERT_TRUE(book->getLevel(2));
    EXPECT_DOUBLE_EQ(book->getLevel(2)->getPrice(), 29);
    EXPECT_EQ(notified, 1);
    manager->release("cn.LTC", "Dot01");
}

TEST_F(MarketHandlersTest, MergedDepthIsPublishedWhole) {
    auto* manager = NData::OrderBookManager::getInstance();
    auto book = manager->acquire("cn.BTC", "1");
    auto h = std::make_shared<OrderBookDepthMergeHandler>("cn.BTC.orderBook_1", "vq_btc_depth_merge", true, targets);
    feed(*h, R"({"buyDepthList":[["2000","1.5"],["1999","2"]],"sellDepthList":[["2002","1"],["2001","3"]]})");
    EXPECT_EQ(bestBid(*book), "2000.00x1.50");
    ASSERT_TRUE(book->getLevel(-1));
    EXPECT_DOUBLE_EQ(book->getLevel(-1)->getPrice(), 2001);
    feed(*h, R"({"buyDepthList":[["1990","1"]]})");  // complete: the asks are gone
    EXPECT_EQ(bestBid(*book), "1990.00x1.00");
    EXPECT_FALSE(book->getLevel(-1));

    // Each depth comes in a pooled snapshot: one held by a window keeps its levels and texts
    // while later depths (and a bad one between them) reuse the others.
    std::shared_ptr<NData::OrderBookItemList> held;
    {
        NData::OrderBook::ScopedSnapshot snapshot(*book);
        held = snapshot.get();
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(held->bids.get(0)->getPriceIntegerText(), L"1990");
    for (int n = 2; n <= 20; ++n) {
        feed(*h, "{\"buyDepthList\":[[\"1980\",\"" + std::to_string(n) + "\"]],\"sellDepthList\":[[\"1981\",\"1\"]]}");
        if (n == 10) feed(*h, R"({"buyDepthList":[["1970"]]})");  // a short row: dropped
        EXPECT_EQ(bestBid(*book), "1980.00x" + std::to_string(n) + (n < 10 ? ".00" : ".0")) << n;
        ASSERT_TRUE(book->getLevel(-1));
        EXPECT_EQ(book->getLevel(-1)->getPriceIntegerText(), L"1981");
    }
    EXPECT_GE(h->state().snapshots->spareCount(), 1u);
    ASSERT_EQ(held->bids.size(), 1);
    EXPECT_TRUE(held->asks.isEmpty());
    EXPECT_EQ(held->bids.get(0)->getPriceIntegerText(), L"1990");
    EXPECT_EQ(held->bids.get(0)->getAmount(), 1);
    manager->release("cn.BTC", "1");
}

TEST_F(MarketHandlersTest, ContractListUpdatesTheCoinsContracts) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    auto btc = std::make_shared<FuturesContractHandler>("com.BTC.futuresContract", "vq_btc_future_contract", true, targets);
    feed(*btc, R"([{"contractId":"2014092603401","contractType":"this_week"},
                   {"contractId":"2014100303402"},
                   {"contractId":"2014122603403","contractType":"quarter"},
                   "junk"])");
    EXPECT_EQ(coins->btcContractKeys.size(), 2);
    EXPECT_TRUE(coins->contains("com.BTC0926"));
    EXPECT_TRUE(coins->contains("com.BTC1226"));
    EXPECT_FALSE(coins->contains("com.BTC1003"));

    // One id too short for its codes drops the whole list: nothing expires by mistake.
    feed(*btc, R"([{"contractId":"2014100303402","contractType":"next_week"},
                   {"contractId":"20141226","contractType":"quarter"}])");
    EXPECT_EQ(btc->getDroppedCount(), 1);
    EXPECT_TRUE(coins->contains("com.BTC0926"));
    EXPECT_FALSE(coins->contains("com.BTC1003"));

    // Any channel but the BTC one feeds the LTC contracts.
    auto ltc = std::make_shared<FuturesContractHandler>("com.LTC.futuresContract", "vq_ltc_future_contract", true, targets);
    feed(*ltc, R"([{"contractId":"2014092603501","contractType":"this_week"}])");
    EXPECT_TRUE(coins->contains("com.LTC0926"));
    feed(*ltc, "[]");
    EXPECT_FALSE(coins->contains("com.LTC0926"));
    listContracts();
}

TEST_F(MarketHandlersTest, IndexAndEstimatedPriceReachTheFuturesLists) {
    PushTest::TargetRecorder recorder;
    auto index = std::make_shared<FuturesIndicesHandler>("com.BTC.futuresIndex", "vq_btc_future_index", true, recorder.targets);
    auto ltcIndex = std::make_shared<FuturesIndicesHandler>("com.LTC.futuresIndex", "vq_ltc_future_index", true, recorder.targets);
    auto estimated = std::make_shared<FuturesEstimatedPriceHandler>("com.LTC.futresEstimatedPrice",
                                                                     "vq_ltc_future_estimated_price", true, recorder.targets);
    feed(*index, R"({"futureIndex":712.3})");
    feed(*index, R"({"other":1})");  // no index: the last one stays
    feed(*index, R"({"futureIndex":"712"})");
    feed(*ltcIndex, R"({"futureIndex":4})");
    feed(*estimated, "4.125");
    feed(*estimated, R"("4.2")");
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"updateFuturesIndex BTC 712.3", "updateFuturesIndex LTC 4",
                                                        "updateFuturesEstimatedPrice LTC 4.125"}));
    EXPECT_EQ(index->getDroppedCount(), 1);
    EXPECT_EQ(estimated->getDroppedCount(), 1);
}
