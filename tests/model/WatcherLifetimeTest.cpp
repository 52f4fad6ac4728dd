// Models that watch other models' lists (tickers and managers on the coin list, alerts on
// the tickers, the alert manager on the alerts, the remembered logins on the accounts) may
// be destroyed in either order: a watcher that goes first is never called again, and one
// whose list went first leaves without touching it.
#include <gtest/gtest.h>

#include <memory>

#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/OrderBookList.h"
#include "model/OrderBookManager.h"
#include "model/PriceAlertManager.h"
#include "model/RawAccountManager.h"
#include "model/RawPriceAlertList.h"
#include "model/TickerList.h"
#include "model/TradeHistoryList.h"
#include "model/TradeHistoryManager.h"
#include "store/RawAccountList.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;

namespace {

// Every watcher of the market lists, each on the heap so a test can end it when it wants.
struct MarketModels {
    std::unique_ptr<CoinList> coins = std::make_unique<CoinList>();
    OrderBookList books;
    TradeHistoryList histories;
    std::unique_ptr<TickerList> tickers = std::make_unique<TickerList>(*coins);
    std::unique_ptr<RawPriceAlertList> alerts = std::make_unique<RawPriceAlertList>(*tickers, *coins);
    std::unique_ptr<PriceAlertManager> alarm = std::make_unique<PriceAlertManager>(*alerts);
    std::unique_ptr<OrderBookManager> bookManager = std::make_unique<OrderBookManager>(*coins, books);
    std::unique_ptr<TradeHistoryManager> historyManager =
        std::make_unique<TradeHistoryManager>(*coins, histories);
};

FuturesCoinSymbol oneContract() {
    FuturesCoinSymbol l;
    FuturesCoinSymbolItem item;
    item.assign("20141226034", "quarter");
    l.add(item);
    return l;
}

int coinWatchers(const CoinList& coins) { return coins.added.size() + coins.removed.size(); }

}  // namespace

// At exit the lists may go before the models that watch them. An unsubscription that
// reached a destroyed list would be a use after free, which AddressSanitizer reports.
TEST(WatcherLifetime, WatchedListsDestroyedFirstLeaveTheirWatchersHarmless) {
    ModelTest::RecordingChannels channels;
    MarketModels m;
    m.bookManager->attachChannels(channels);
    m.historyManager->attachChannels(channels);
    m.coins->updateBtcFuturesContracts(oneContract());
    m.bookManager->acquire("cn.BTC", "Dot1");
    m.historyManager->acquire("cn.BTC");
    // The ticker list on additions and removals, both managers on removals.
    ASSERT_EQ(coinWatchers(*m.coins), 4);
    ASSERT_EQ(m.tickers->replaced.size(), 1);
    ASSERT_EQ(m.alerts->added.size() + m.alerts->replaced.size() + m.alerts->removed.size(), 3);

    m.alerts.reset();   // before the alert manager that watches it
    m.tickers.reset();
    m.coins.reset();    // before the two managers that watch it
    m.bookManager.reset();
    m.historyManager.reset();
    m.alarm.reset();

    auto accounts = std::make_unique<AccountList>();
    RawAccountList rows;
    auto logins = std::make_unique<RawAccountManager>(*accounts, rows);
    ASSERT_EQ(accounts->currentChanged.size(), 1);
    accounts.reset();
    logins.reset();
}

// A watcher destroyed first is unsubscribed: later changes of the list reach nobody.
TEST(WatcherLifetime, DestroyedWatchersLeaveTheirLists) {
    ModelTest::RecordingChannels channels;
    MarketModels m;
    m.bookManager->attachChannels(channels);
    m.historyManager->attachChannels(channels);
    m.bookManager->acquire("cn.BTC", "Dot1");
    m.historyManager->acquire("cn.BTC");
    m.coins->updateBtcFuturesContracts(oneContract());
    ASSERT_EQ(coinWatchers(*m.coins), 4);

    m.alarm.reset();
    EXPECT_EQ(m.alerts->added.size() + m.alerts->replaced.size() + m.alerts->removed.size(), 0);
    m.alerts.reset();
    EXPECT_EQ(m.tickers->replaced.size(), 0);
    m.tickers.reset();
    m.bookManager.reset();
    m.historyManager.reset();
    EXPECT_EQ(coinWatchers(*m.coins), 0);

    // The contract expires and a spot coin goes: nothing is called.
    m.coins->updateBtcFuturesContracts(FuturesCoinSymbol());
    m.coins->removeByName("cn.LTC");
    EXPECT_EQ(m.coins->size(), 3);
}
