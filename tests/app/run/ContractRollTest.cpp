// A contract's depth and trade panes across Friday's delivery, as the program's market wiring
// takes them from the loopback exchange on its held clock: panes on this week's and next
// week's BTC contracts before the delivery; after it next week's contract is this week's, and
// a new one is next week's. Every pane lists only its own contract's trades and shows its own
// book, whatever the period's channels carried before.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/OrderBookDataSource.h"
#include "chart/TradeHistoryDataSource.h"
#include "model/CoinList.h"
#include "model/OrderBookManager.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryManager.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushTargets.h"
#include "rest/requests/OHLCDataRequest.h"
#include "tests/support/PumpLoop.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;

namespace {

constexpr int64_t kDelivery = 1797580800000;  // 2026-12-18 08:00 UTC: Friday 16:00 on the exchange's clock
const char* const kDelivered = "com.BTC1218";  // this week's until the delivery
const char* const kRolled = "com.BTC1225";     // next week's, then this week's
const char* const kListed = "com.BTC0101";     // listed at the delivery as next week's

Testing::ExchangeSim& exchange() { return Testing::SimEnvironment::sim(); }

// A trade row as the list shows it: price, amount, time and side.
std::string rowText(const NData::TradeHistoryItem& row) {
    const std::wstring time = row.getTimeText();
    return row.getPriceRawText() + " " + row.getAmount() + " " + std::string(time.begin(), time.end()) + " " + row.getType();
}

std::vector<std::shared_ptr<NData::TradeHistoryItem>> rowsOf(const Chart::TradeHistoryDataSource& pane) {
    std::vector<std::shared_ptr<NData::TradeHistoryItem>> out;
    if (!pane.getTradeHistory()) return out;
    NData::TradeHistory::ScopedSnapshot snapshot(*pane.getTradeHistory());
    if (snapshot) out = snapshot->rows.rowVector();
    return out;
}

bool listsTradeAt(const Chart::TradeHistoryDataSource& pane, const std::wstring& time) {
    for (const auto& row : rowsOf(pane))
        if (row->getTimeText() == time) return true;
    return false;
}

// The best ask a depth pane shows; 0 without one.
double bestAsk(const Chart::OrderBookDataSource& pane) {
    auto ask = pane.getSize() > 0 && pane.getOrderBook() ? pane.getOrderBook()->getLevel(-1) : nullptr;
    return ask ? ask->getPrice() : 0;
}

// The best ask of a contract's book at the exchange now.
double exchangeAsk(const std::string& contractId) {
    rapidjson::Document d;
    d.Parse(exchange().control("market/book", R"({"site":"com","coin":"btc","contractId":")" + contractId + "\"}").c_str());
    return d.IsObject() && d.HasMember("ask") && d["ask"].IsNumber() ? d["ask"].GetDouble() : -1;
}

// Each trade of the pane lies within its contract's minute bar of the trade's minute, as the
// chart loads the bars; "" when all do, else the rows that do not.
std::string tradesOutsideTheBars(const Chart::TradeHistoryDataSource& pane, const std::string& coinKey) {
    auto bars = Testing::run(new API::OHLCDataRequest(), API::OHLCDataRequest::Url::create(coinKey + ".01m", -1));
    if (!bars.response) return "no bars of " + coinKey;
    std::string outside;
    for (const auto& row : rowsOf(pane)) {
        const std::wstring time = row->getTimeText();  // HH:MM:SS on the exchange's clock
        const int minute = std::stoi(std::string(time.begin(), time.begin() + 2)) * 60 +
                           std::stoi(std::string(time.begin() + 3, time.begin() + 5));
        const double price = std::stod(row->getPriceRawText());
        bool within = false;
        for (int i = 0; i < bars.response->items->size(); ++i) {
            const auto bar = bars.response->items->get(i);
            const int64_t local = bar->time + 8 * 3600 * 1000;
            if ((local / 60000) % 1440 == minute) within = price >= bar->low - 1e-9 && price <= bar->high + 1e-9;
        }
        if (!within) outside += "[" + rowText(*row) + "] ";
    }
    return outside;
}

class ContractRollTest : public ::testing::Test {
protected:
    // The sites' connections as the program's push wiring makes them, carrying the depth and
    // trades channels the panes ask for.
    void SetUp() override {
        exchange().holdMarketAt(kDelivery - 30000);
        sites = std::make_unique<SIO::ExchangeSioClientMap>();
        sites->build(std::make_shared<SIO::PushTargets>());
        NData::OrderBookManager::getInstance()->attachChannels(*sites);
        NData::TradeHistoryManager::getInstance()->attachChannels(*sites);
    }
    void TearDown() override {
        NData::OrderBookManager::getInstance()->detachChannels();
        NData::TradeHistoryManager::getInstance()->detachChannels();
        sites.reset();
        // The program's own connections, when this run made them, carry the channels again.
        if (SIO::ExchangeSioClientMap* program = SIO::ExchangeSioClientMap::peekInstance(); program && program->size() > 0) {
            NData::OrderBookManager::getInstance()->attachChannels(*program);
            NData::TradeHistoryManager::getInstance()->attachChannels(*program);
        }
        exchange().releaseMarket();
    }

    static bool listed(const char* coinKey, const char* symbol) {
        NData::CoinList& coins = *NData::CoinList::getInstance();
        return coins.contains(coinKey) && coins.get(coinKey)->symbol == symbol;
    }

    std::unique_ptr<SIO::ExchangeSioClientMap> sites;
};

}  // namespace

TEST_F(ContractRollTest, EveryPaneShowsOnlyItsOwnContractsBookAndTradesAfterTheDelivery) {
    NData::CoinList& coins = *NData::CoinList::getInstance();
    Testing::pumpUntil([] { return listed(kDelivered, "com.BTCThisWeek") && listed(kRolled, "com.BTCNextWeek"); });
    const std::string rolledId = coins.get(kRolled)->contractId;

    std::set<std::string> deliveredRows;
    Chart::TradeHistoryDataSource rolledTrades(std::string(kRolled) + ".tradeHistory");
    Chart::OrderBookDataSource rolledBook(std::string(kRolled) + ".orderBook");
    {
        Chart::TradeHistoryDataSource deliveredTrades(std::string(kDelivered) + ".tradeHistory");
        Chart::OrderBookDataSource deliveredBook(std::string(kDelivered) + ".orderBook");
        Testing::pumpUntil([&] {
            return !rowsOf(deliveredTrades).empty() && !rowsOf(rolledTrades).empty() && deliveredBook.getSize() > 0 &&
                   rolledBook.getSize() > 0;
        });
        for (const auto& row : rowsOf(deliveredTrades)) deliveredRows.insert(rowText(*row));

        // The delivery passes; the program hears of it from the contracts channel.
        exchange().holdMarketAt(kDelivery + 5000);
        Testing::pumpUntil([] {
            return !NData::CoinList::getInstance()->contains(kDelivered) && listed(kRolled, "com.BTCThisWeek") &&
                   listed(kListed, "com.BTCNextWeek");
        });
    }  // the panes on the delivered contract go with it

    // Panes opened now on the contract listed at the delivery show nothing of next week's
    // contract before it: they wait for their own data.
    Chart::TradeHistoryDataSource listedTrades(std::string(kListed) + ".tradeHistory");
    Chart::OrderBookDataSource listedBook(std::string(kListed) + ".orderBook");
    EXPECT_EQ(listedTrades.getSize(), 0) << "trades listed before any of the new contract came";
    EXPECT_EQ(listedBook.getSize(), 0) << "a book shown before the new contract's came";

    // This week's trades of the contract, from its own stream, and the new contract's.
    Testing::pumpUntil([&] {
        return listsTradeAt(rolledTrades, L"16:00:00") && !rowsOf(listedTrades).empty() && listedBook.getSize() > 0;
    });
    const auto rows = rowsOf(rolledTrades);
    for (const auto& row : rows)
        EXPECT_EQ(deliveredRows.count(rowText(*row)), 0u) << "a trade of the delivered contract: " << rowText(*row);
    EXPECT_EQ(tradesOutsideTheBars(rolledTrades, kRolled), "");
    EXPECT_EQ(tradesOutsideTheBars(listedTrades, kListed), "");
    for (const auto& row : rowsOf(listedTrades)) EXPECT_GE(row->getTimeText(), L"16:00:00") << "a trade before its listing";
    EXPECT_DOUBLE_EQ(bestAsk(rolledBook), exchangeAsk(rolledId));
    EXPECT_DOUBLE_EQ(bestAsk(listedBook), exchangeAsk(coins.get(kListed)->contractId));
}
