// A contract's delivery through the loopback exchange, on its clock held either side of the
// delivery: what an account holds of the contract is settled at the delivery price (the
// estimated delivery price the exchange streams at that moment). The positions leave, their
// margin and profit are back in the futures account to the unit, the contract's open and trail
// orders end, the delivery is in the account's finished orders, and what the account holds of
// a later contract stays as it was; in cross and fixed margin, long and short. The changes are
// pushed, without anyone asking. From then on no order of any kind on the delivered contract is
// taken, nor on one not yet listed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "futures/FuturesOrder.h"
#include "futures/FuturesErrorTable.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "rest/requests/OHLCDataRequest.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesSwitchTasks.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;

namespace {

constexpr int64_t kDelivery = 1797580800000;      // 2026-12-18 08:00 UTC: Friday 16:00 on the exchange's clock
const char* const kDelivered = "2026121803802";  // BTC, this week's then
const char* const kNextWeek = "2026122504203";   // BTC, delivered a week later
const char* const kListedNext = "2027010103602";  // BTC, listed at the delivery as next week's

// A figure of the coin as the exchange books it: to the unit of 1e-8.
double booked(double x) { return std::round(x * 1e8) / 1e8; }

class FuturesDeliveryTest : public FuturesTaskFixture {
protected:
    void SetUp() override {
        FuturesTaskFixture::SetUp();
        API::updateTradingRecordDecoders(&FuturesOrderWiring::putDecoders);
        orders.attachManagers();
    }
    void TearDown() override {
        Testing::SimEnvironment::sim().releaseMarket();
        FuturesTaskFixture::TearDown();
    }

    // The estimated delivery price of BTC contracts the exchange streams now.
    static double streamedEstimate() {
        const std::string seen = streamed("vq_btc_future_estimated_price");
        return seen.empty() ? 0 : std::stod(seen);
    }
    // The id the exchange lists BTC's contract of a period under now, as its contracts channel
    // sends the list.
    static std::string listedId(const char* period) {
        rapidjson::Document list;
        list.Parse(streamed("vq_btc_future_contract").c_str());
        if (!list.IsArray()) return std::string();
        for (const auto& c : list.GetArray())
            if (c.IsObject() && c.HasMember("contractType") && c["contractType"] == period) return c["contractId"].GetString();
        return std::string();
    }
    // A figure of what a period's ticker channel streams now ("last", "vol"); 0 without it.
    static double streamedTicker(const char* period, const char* figure = "last") {
        rapidjson::Document t;
        t.Parse(streamed(std::string("vq_btc_future_ticker_") + period).c_str());
        return t.IsObject() && t.HasMember(figure) && t[figure].IsString() ? std::stod(t[figure].GetString()) : 0.0;
    }
    static double streamedLast(const char* period) { return streamedTicker(period); }
    // The rows of the first message of a period's trade channel now, as "price amount time side".
    static std::vector<std::string> streamedTrades(const char* period) {
        return tradeRows(streamed(std::string("vq_btc_future_trade_") + period));
    }
    // The program's list of BTC contracts: (id, period) pairs.
    static void listContracts(std::initializer_list<std::pair<std::string, const char*>> contracts) {
        NData::FuturesCoinSymbol listed;
        for (const auto& [id, type] : contracts) {
            NData::FuturesCoinSymbolItem item;
            EXPECT_TRUE(item.assign(id, type)) << id;
            listed.add(item);
        }
        NData::CoinList::getInstance()->updateBtcFuturesContracts(listed);
    }
    // The bars of a contract the program lists, as its chart asks for them (the latest first
    // asked: since -1); empty when the request fails.
    static std::shared_ptr<API::OHLCDataItemList> barsOf(const std::string& contractId, const char* period) {
        const std::string series = "com.BTC" + contractId.substr(4, 4) + "." + period;
        auto d = Testing::run(new API::OHLCDataRequest(), API::OHLCDataRequest::Url::create(series, -1));
        return d.response ? d.response->items : nullptr;
    }

    // The data of the first message of a channel of the site with futures, as text.
    static std::string streamed(const std::string& channel) { return streamedAcross(channel, nullptr).front(); }
    // The data of the first message of a channel, and when `then` is given, of the first
    // message after `then` ran (empty texts for messages that did not come).
    static std::vector<std::string> streamedAcross(const std::string& channel, const std::function<void()>& then) {
        SioTest::Probe probe;
        auto client = SioTest::makeClient(probe);
        probe.listen(*client, "m");
        client->connect(Testing::SimEnvironment::sim().url("127.0.0.1"));  // the site with futures
        EXPECT_TRUE(probe.waitFor("open")) << client->last_error();
        client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType(channel)));
        const std::string prefix = "m:[{\"type\":\"" + channel + "\",\"data\":";
        std::vector<std::string> out;
        size_t seenEvents = 0;
        auto next = [&] {
            std::string seen;
            EXPECT_TRUE(SioTest::eventually([&] {
                const std::vector<std::string> events = probe.events();
                for (; seenEvents < events.size() && seen.empty(); ++seenEvents)
                    if (events[seenEvents].rfind(prefix, 0) == 0) seen = events[seenEvents].substr(prefix.size());
                return !seen.empty();
            })) << probe.describe();
            out.push_back(seen.empty() ? seen : seen.substr(0, seen.size() - 2));  // the data without "}]"
        };
        next();
        if (then) {
            then();
            next();
        }
        client->sync_close();
        return out;
    }
    static std::vector<std::string> tradeRows(const std::string& data) {
        rapidjson::Document rows;
        rows.Parse(data.c_str());
        std::vector<std::string> out;
        if (!rows.IsArray()) return out;
        for (const auto& r : rows.GetArray())
            out.push_back(std::string(r[0].GetString()) + " " + r[1].GetString() + " " + r[2].GetString() + " " +
                          r[3].GetString());
        return out;
    }

    FuturesOrderWiring orders;
};

TEST_F(FuturesDeliveryTest, HeldPositionsAreSettledAtTheDeliveryPrice) {
    auto& sim = Testing::SimEnvironment::sim();
    sim.holdMarketAt(kDelivery);
    const double deliveryPrice = streamedEstimate();
    ASSERT_GT(deliveryPrice, 0);

    const struct {
        const char* user;
        bool fixed;
        int side;  // 1 long, 2 short
        int lever;
    } cases[] = {
        {"100041", false, 1, 10},
        {"100042", false, 2, 20},
        {"100043", true, 1, 20},
        {"100044", true, 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        sim.holdMarketAt(kDelivery - 16000);
        auto account = login("com", std::string("delivery-") + c.user, c.user);
        auto record = loadFutures(account);
        // What the account holds, as a login loads it: the program keeps an account's
        // positions from an earlier login, and a run before this one delivered them.
        loadPositions("BTC", account);
        if (c.fixed) {
            FuturesMarginModeRequestTask::start("2", account);
            waitIdle();
            ASSERT_EQ(record->bondType, NData::BOND_FIXED);
        }
        // 10 contracts of 100 USD at 500 in the contract about to be delivered and 3 at 520 in
        // next week's, and a buy of the first far under its market, resting.
        openPosition(c.user, kDelivered, 0, c.side, 10, 500, c.lever);
        openPosition(c.user, kNextWeek, 0, 1, 3, 520, 10);
        API::FuturesTradeParam buy;
        buy.type = "1";
        buy.contractId = kDelivered;
        buy.price = "100";
        buy.amount = "1";
        buy.leverRate = std::to_string(c.lever);
        auto placed = std::make_shared<FuturesTradeTask>(buy, account);
        run(placed);
        ASSERT_EQ(placed->getState(), OS::TASK_SUCCEEDED);
        // And a trail order of it.
        API::FuturesTrailTradeParam trail;
        trail.contractId = kDelivered;
        trail.price = "100";
        trail.amount = "1";
        trail.range = "0.005";
        auto trailed = std::make_shared<FuturesTrailTradeTask>(trail, account);
        run(trailed);
        ASSERT_EQ(trailed->getState(), OS::TASK_SUCCEEDED);
        waitIdle();
        auto held = loadPositions("BTC", account);
        loadFutures(account);
        ASSERT_EQ(held->size(), 2);
        if (c.fixed) ASSERT_GT(record->getContractFreeze(kDelivered, "BTC"), 0);
        auto& trails = *NData::FuturesTrailOrderPendingManager::getInstance();
        auto openTrails = trails.request("BTC", account);
        waitIdle();
        ASSERT_EQ(openTrails->size(), 1);

        sim.holdMarketAt(kDelivery);
        loadPositions("BTC", account);
        loadFutures(account);
        auto done = NData::FuturesOrderHistoryManager::getInstance()->request("BTC", account);
        trails.request("BTC", account);
        waitIdle();
        EXPECT_EQ(openTrails->size(), 0) << "the trail order ended with its contract";

        // Only next week's contract is held, as it was.
        ASSERT_EQ(held->size(), 1);
        EXPECT_EQ(held->get(0)->contractId, kNextWeek);
        EXPECT_EQ(held->get(0)->direction, NData::POSITION_LONG);
        EXPECT_EQ(held->get(0)->amount, 3);

        // The delivery closed the position at the delivery price, and the resting buy is
        // cancelled.
        std::shared_ptr<NData::FuturesOrder> delivery, cancelled;
        int deliveries = 0;
        for (int i = 0; i < done->size(); ++i) {
            auto o = done->get(i);
            if (o->systemType == NData::FUTURES_SYSTEM_DELIVERY) ++deliveries, delivery = o;
            if (o->type == NData::FUTURES_OPEN_LONG && o->contractId == kDelivered) cancelled = o;
        }
        ASSERT_EQ(deliveries, 1);
        EXPECT_EQ(delivery->contractId, kDelivered);
        EXPECT_EQ(delivery->type, c.side == 1 ? NData::FUTURES_CLOSE_LONG : NData::FUTURES_CLOSE_SHORT);
        EXPECT_EQ(delivery->typeText(), c.side == 1 ? L"卖出交割" : L"买入交割");
        EXPECT_EQ(delivery->status, NData::FUTURES_ORDER_FILLED);
        EXPECT_EQ(delivery->amount, 10);
        EXPECT_EQ(delivery->dealAmount, 10);
        EXPECT_DOUBLE_EQ(delivery->priceAvg, deliveryPrice);
        const double profit = booked(c.side == 1 ? 1000 / 500.0 - 1000 / deliveryPrice : 1000 / deliveryPrice - 1000 / 500.0);
        EXPECT_NEAR(delivery->closeProfit, profit, 1e-9);
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->status, NData::FUTURES_ORDER_CANCELLED);

        // Its margin and its profit are back in the account; the margin of next week's stays held.
        if (c.fixed) {
            const double nextMargin = booked(300 / (520.0 * 10));
            EXPECT_NEAR(record->btc.fixed.balance, 5 - nextMargin + profit, 1e-9);
            EXPECT_NEAR(record->getContractProfit(kDelivered, "BTC"), profit, 1e-9);
            EXPECT_NEAR(record->getContractBond(kDelivered, "BTC"), 0, 1e-9);
            EXPECT_NEAR(record->getContractFreeze(kDelivered, "BTC"), 0, 1e-9);
            EXPECT_NEAR(record->getContractBond(kNextWeek, "BTC"), nextMargin, 1e-9);
        } else {
            EXPECT_NEAR(record->btc.cross.balance, 5, 1e-9);
            EXPECT_NEAR(record->btc.cross.profitReal, profit, 1e-9);
            EXPECT_NEAR(record->btc.cross.keepDeposit, held->get(0)->bond, 1e-9);
        }
    }
}

// At the delivery the exchange pushes what it changed, as a close does: the delivered
// contract's sides at 0 on the position channel (a pushed contract replaces what the program
// holds of it) beside next week's, unchanged; the resting order's end and the delivery on the
// order channel; the account, which the program reloads. It does so by itself, within a second
// of the delivery, as it matches resting orders: the trader need not ask anything first.
TEST_F(FuturesDeliveryTest, TheDeliveryIsPushed) {
    auto& sim = Testing::SimEnvironment::sim();
    const std::string user = "100045";
    sim.holdMarketAt(kDelivery - 16000);
    openPosition(user, kDelivered, 0, 2, 4, 500);
    openPosition(user, kNextWeek, 0, 1, 3, 520);
    API::FuturesTradeParam buy;
    buy.contractId = kDelivered;
    buy.price = "100";
    buy.amount = "1";
    auto placed = std::make_shared<FuturesTradeTask>(buy, login("com", "delivery-pushed", user));
    run(placed);
    ASSERT_EQ(placed->getState(), OS::TASK_SUCCEEDED);
    waitIdle();

    const char* const positionChannel = "vq_info_future_btc_position";
    const char* const orderChannel = "vq_info_future_btc_order";
    const char* const accountChannel = "vq_info_future_btc_account_base";
    SioTest::Probe probe;
    auto client = SioTest::makeClient(probe);
    probe.listen(*client, "m");
    client->connect(sim.url());
    ASSERT_TRUE(probe.waitFor("open")) << client->last_error();
    client->socket()->emit("login", sio::string_message::create("{'userid':'" + user + "'}"));
    for (const char* channel : {positionChannel, orderChannel, accountChannel}) {
        client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType(channel)));
        SioTest::control("push/wait", std::string(R"({"channel":")") + channel + R"(","subscribers":1})");
    }
    const size_t before = probe.events().size();

    // The data of every push of a channel since the delivery.
    auto pushed = [&](const std::string& channel) {
        std::vector<rapidjson::Document> out;
        const std::string prefix = "m:[{\"type\":\"" + channel + "\"";
        const auto events = probe.events();
        for (size_t i = before; i < events.size(); ++i) {
            if (events[i].rfind(prefix, 0) != 0) continue;
            rapidjson::Document d;
            d.Parse(events[i].c_str() + 2);
            rapidjson::Document data;
            if (!d.HasParseError() && d.IsArray() && !d.Empty()) data.CopyFrom(d[0]["data"], data.GetAllocator());
            out.push_back(std::move(data));
        }
        return out;
    };
    sim.holdMarketAt(kDelivery);
    ASSERT_TRUE(SioTest::eventually([&] {
        return !pushed(positionChannel).empty() && pushed(orderChannel).size() >= 2 && !pushed(accountChannel).empty();
    })) << probe.describe();
    client->sync_close();

    const auto positions = pushed(positionChannel);
    ASSERT_EQ(positions.size(), 1u);
    ASSERT_TRUE(positions[0].IsObject() && positions[0]["positions"].IsArray());
    std::map<std::string, std::string> held;  // contract and side -> contracts held
    for (const auto& row : positions[0]["positions"].GetArray())
        held[std::string(row["contract_id"].GetString()) + "/" + row["contractposition"].GetString()] =
            row["holdAmount"].GetString();
    const std::map<std::string, std::string> expected = {
        {std::string(kDelivered) + "/1", "0"}, {std::string(kDelivered) + "/2", "0"}, {std::string(kNextWeek) + "/1", "3"}};
    EXPECT_EQ(held, expected);

    // The resting buy cancelled first, then the delivery.
    const auto orders = pushed(orderChannel);
    ASSERT_EQ(orders.size(), 2u);
    ASSERT_TRUE(orders[0].IsObject() && orders[1].IsObject());
    EXPECT_STREQ(orders[0]["contract_id"].GetString(), kDelivered);
    EXPECT_STREQ(orders[0]["type"].GetString(), "1");
    EXPECT_STREQ(orders[0]["status"].GetString(), "-1");
    EXPECT_STREQ(orders[1]["contract_id"].GetString(), kDelivered);
    EXPECT_STREQ(orders[1]["system_type"].GetString(), "1");
    EXPECT_STREQ(orders[1]["type"].GetString(), "4");  // a short closed by a buy
    EXPECT_STREQ(orders[1]["status"].GetString(), "2");
    EXPECT_STREQ(orders[1]["deal_amount"].GetString(), "4");
}

// An order that reaches the exchange when its contract is not listed, delivered a moment ago or
// listed only at the next delivery, is refused with the futures table's reason and books
// nothing, whatever its kind: limit and market opens, a limit close, a close-all and a trail
// order. The account held a position and a resting order of the delivered contract: both were
// delivered, and nothing of the refused orders takes their place.
TEST_F(FuturesDeliveryTest, OrdersOnAContractThatIsNotListedAreRefusedAndBookNothing) {
    auto& sim = Testing::SimEnvironment::sim();
    const std::string user = "100046";
    sim.holdMarketAt(kDelivery - 16000);
    auto account = login("com", "delivery-refused", user);
    openPosition(user, kDelivered, 0, 1, 5, 500);
    const struct {
        int64_t at;
        const char* contract;
        const char* what;
    } moments[] = {
        {kDelivery, kDelivered, "delivered a moment ago"},
        {kDelivery - 16000, kListedNext, "listed only at the next delivery"},
    };
    const std::wstring refusal = NData::futuresErrorMessage(20028);
    ASSERT_FALSE(refusal.empty());
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        sim.holdMarketAt(m.at);
        const std::string before = sim.control("futures/orders", "{\"userId\":\"" + user + "\"}");
        const rapidjson::Document positionsBefore = simFutures(user);

        auto trade = [&](const char* type, bool market) {
            API::FuturesTradeParam p;
            p.type = type;
            p.contractId = m.contract;
            p.price = market ? "0" : "99999";
            p.matchPrice = market ? "1" : "0";
            p.amount = "2";
            return std::shared_ptr<OS::Task>(std::make_shared<FuturesTradeTask>(p, account));
        };
        API::FuturesDealAllParam all;
        all.contractId = m.contract;
        API::FuturesTrailTradeParam trail;
        trail.contractId = m.contract;
        trail.price = "600";
        trail.amount = "2";
        trail.range = "0.005";
        const struct {
            const char* kind;
            std::shared_ptr<OS::Task> task;
        } orders[] = {
            {"limit open", trade("1", false)},
            {"market open", trade("1", true)},
            {"limit close", trade("3", false)},
            {"close all", std::make_shared<FuturesDealAllTask>(all, account)},
            {"trail", std::make_shared<FuturesTrailTradeTask>(trail, account)},
        };
        for (const auto& o : orders) {
            SCOPED_TRACE(o.kind);
            run(o.task);
            EXPECT_EQ(o.task->getState(), OS::TASK_FAILED);
            std::wstring said;
            if (auto* t = dynamic_cast<FuturesTradeTask*>(o.task.get())) said = t->getErrorText();
            if (auto* t = dynamic_cast<FuturesDealAllTask*>(o.task.get())) said = t->getErrorText();
            if (auto* t = dynamic_cast<FuturesTrailTradeTask*>(o.task.get())) said = t->getErrorText();
            EXPECT_EQ(said, refusal);
            waitIdle();
        }
        EXPECT_EQ(sim.control("futures/orders", "{\"userId\":\"" + user + "\"}"), before) << "an order was booked";
        const rapidjson::Document positions = simFutures(user);
        EXPECT_TRUE(positions["positions"] == positionsBefore["positions"]) << "the positions changed";
    }
    // Delivered, not closed by any of them.
    EXPECT_TRUE(simFutures(user)["positions"].Empty());
}

// A contract is one contract from its listing to its delivery. At the delivery next week's
// contract is listed as this week's under the id and market id it was listed with, which the
// program keeps; its bars, asked for by that market id, are its own and end at the price this
// week's channels stream; an order on it fills at the book this week's depth channel shows; the
// position opened on it before the delivery is still held, valued at that price on both sides,
// and closes.
TEST_F(FuturesDeliveryTest, NextWeeksContractIsOneContractAsThisWeeksAfterTheDelivery) {
    auto& sim = Testing::SimEnvironment::sim();
    const std::string user = "100047";
    auto account = login("com", "delivery-roll", user);
    auto list = [](const std::string& contractId, const char* type) { listContracts({{contractId, type}}); };
    struct Unlist {
        ~Unlist() { NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol()); }
    } unlist;
    auto buyAtMarket = [&](const std::string& contractId, int contracts) {
        API::FuturesTradeParam p;
        p.contractId = contractId;
        p.matchPrice = "1";
        p.amount = std::to_string(contracts);
        auto task = std::make_shared<FuturesTradeTask>(p, account);
        run(task);
        waitIdle();
        return task->getState();
    };

    sim.holdMarketAt(kDelivery - 30000);
    const std::string id = listedId("next_week");
    ASSERT_GE(id.size(), 11u);
    list(id, "next_week");
    auto lastClose = [&] {
        auto bars = barsOf(id, "01m");
        const bool some = bars && bars->size() > 0;
        EXPECT_TRUE(some);
        return some ? bars->get(bars->size() - 1)->close : 0;
    };
    EXPECT_DOUBLE_EQ(lastClose(), streamedLast("next_week"));
    ASSERT_EQ(buyAtMarket(id, 2), OS::TASK_SUCCEEDED);

    sim.holdMarketAt(kDelivery + 30000);
    ASSERT_EQ(listedId("this_week"), id) << "listed under another id after the delivery";
    list(id, "this_week");
    const double last = streamedLast("this_week");
    EXPECT_DOUBLE_EQ(lastClose(), last);
    EXPECT_NE(last, streamedLast("next_week"));

    // A buy at market takes this week's asks, best first, as its depth channel shows them.
    rapidjson::Document depth;
    depth.Parse(streamed("vq_btc_future_depth_this_week_driven_200").c_str());
    ASSERT_TRUE(depth.IsObject() && depth["sellDepthList"].IsArray() && depth["sellDepthList"].Size() >= 3);
    const auto& asks = depth["sellDepthList"].GetArray();  // highest first
    double cost = 0;
    for (int left = 3, k = static_cast<int>(asks.Size()) - 1; left > 0; --k) {
        const int n = std::min(left, asks[k][1].GetInt());
        cost += n * asks[k][0].GetDouble();
        left -= n;
    }
    ASSERT_EQ(buyAtMarket(id, 3), OS::TASK_SUCCEEDED);
    rapidjson::Document orders;
    orders.Parse(sim.control("futures/orders", "{\"userId\":\"" + user + "\"}").c_str());
    ASSERT_TRUE(orders["orders"].IsArray() && orders["orders"].Size() == 2);
    EXPECT_NEAR(orders["orders"][1]["priceAvg"].GetDouble(), cost / 3, 1e-9);

    // Held: the 2 from before the delivery and the 3 after, valued at this week's price.
    auto held = loadPositions("BTC", account);
    ASSERT_EQ(held->size(), 1);
    EXPECT_EQ(held->get(0)->contractId, id);
    EXPECT_EQ(held->get(0)->amount, 5);
    const rapidjson::Document figures = simFutures(user);
    EXPECT_NEAR(held->get(0)->getUnrealisedProfitAt(last, false),
                figures["figures"]["btc"]["cross"]["profitUnreal"].GetDouble(), 1e-8);

    API::FuturesDealAllParam all;
    all.contractId = id;
    auto close = std::make_shared<FuturesDealAllTask>(all, account);
    run(close);
    EXPECT_EQ(close->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    loadPositions("BTC", account);
    EXPECT_EQ(held->size(), 0);
}

}  // namespace

namespace {

// A period's trade channel starts with the recent trades of the contract it carries. Right
// after the delivery this week's channel starts with next week's contract's own trades, the
// very ones next week's channel carried before the delivery, and with none of the delivered
// contract's.
TEST_F(FuturesDeliveryTest, APeriodsTradeChannelStartsWithTheTradesOfTheContractItCarries) {
    auto& sim = Testing::SimEnvironment::sim();
    sim.holdMarketAt(kDelivery - 1000);
    const std::vector<std::string> delivered = streamedTrades("this_week");
    const std::vector<std::string> nextWeek = streamedTrades("next_week");
    ASSERT_FALSE(delivered.empty());
    ASSERT_FALSE(nextWeek.empty());

    sim.holdMarketAt(kDelivery + 1000);
    const std::vector<std::string> first = streamedTrades("this_week");
    int before = 0, after = 0;
    for (const std::string& row : first) {
        SCOPED_TRACE(row);
        EXPECT_EQ(std::count(delivered.begin(), delivered.end(), row), 0) << "a trade of the delivered contract";
        const std::string time = row.substr(row.find(':') - 2, 8);
        if (time >= "16:00:00") {
            ++after;
        } else if (time < "15:59:59") {  // next week's channel was asked within that second
            ++before;
            EXPECT_EQ(std::count(nextWeek.begin(), nextWeek.end(), row), 1) << "not a trade next week's channel carried";
        }
    }
    EXPECT_GT(before, 5);
    EXPECT_GT(after, 0);
}

// A period's trade channel that runs across the delivery: the message that spans it brings the
// trades of the contract the channel carries after it, next week's own from before it (the
// ones next week's channel carried), and none of the delivered contract's last seconds, which
// would come after the program listed the new contract under the period and show under it.
TEST_F(FuturesDeliveryTest, ATradeMessageAcrossTheDeliveryBringsOnlyTheContractCarriedAfterIt) {
    auto& sim = Testing::SimEnvironment::sim();
    // The last twenty trades of each weekly contract up to the delivery: more than the ten
    // seconds the message spans before it.
    sim.holdMarketAt(kDelivery - 1);
    const std::vector<std::string> delivered = streamedTrades("this_week");
    const std::vector<std::string> nextWeek = streamedTrades("next_week");
    sim.holdMarketAt(kDelivery - 10000);
    const std::vector<std::string> messages =
        streamedAcross("vq_btc_future_trade_this_week", [&] { sim.holdMarketAt(kDelivery + 1000); });
    ASSERT_EQ(messages.size(), 2u);
    ASSERT_FALSE(delivered.empty());
    int before = 0;
    for (const std::string& row : tradeRows(messages[1])) {
        SCOPED_TRACE(row);
        EXPECT_EQ(std::count(delivered.begin(), delivered.end(), row), 0) << "a trade of the delivered contract";
        const std::string time = row.substr(row.find(':') - 2, 8);
        if (time < "16:00:00") {
            ++before;
            EXPECT_EQ(std::count(nextWeek.begin(), nextWeek.end(), row), 1) << "not a trade of next week's contract";
        }
    }
    EXPECT_GT(before, 5);  // about a trade a second
}

// A contract's bars are its own, asked for by its market id, and begin at its listing. After
// the delivery each contract listed has bars that end at the price its period's ticker streams
// (market ids go round: no two contracts listed at once share one), the contract listed at the
// delivery has bars from then on only, and a late request for the bars of the delivered
// contract, whose market id no listed contract has, is refused rather than answered with
// another contract's.
TEST_F(FuturesDeliveryTest, EachContractsBarsAreItsOwnFromItsListing) {
    auto& sim = Testing::SimEnvironment::sim();
    struct Unlist {
        ~Unlist() { NData::CoinList::getInstance()->updateBtcFuturesContracts(NData::FuturesCoinSymbol()); }
    } unlist;
    const char* const periods[] = {"this_week", "next_week", "quarter"};
    // The contracts the exchange lists now, as the program lists them.
    auto listNow = [&] {
        std::vector<std::string> ids;
        for (const char* period : periods) ids.push_back(listedId(period));
        listContracts({{ids[0], periods[0]}, {ids[1], periods[1]}, {ids[2], periods[2]}});
        return ids;
    };
    sim.holdMarketAt(kDelivery - 30000);
    const std::string delivered = listNow()[0];
    ASSERT_TRUE(barsOf(delivered, "01m"));

    sim.holdMarketAt(kDelivery + 30000);
    EXPECT_FALSE(barsOf(delivered, "01m")) << "the delivered contract's bars are answered after its delivery";
    const std::vector<std::string> ids = listNow();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(periods[i]);
        auto bars = barsOf(ids[static_cast<size_t>(i)], "01m");
        ASSERT_TRUE(bars && bars->size() > 0);
        EXPECT_DOUBLE_EQ(bars->get(bars->size() - 1)->close, streamedLast(periods[i]));
    }
    // The contract listed at the delivery: its first minute is the delivery's, a quarter of an
    // hour and a day open with it, and its ticker's day volume is what it dealt since.
    auto minutes = barsOf(ids[1], "01m");
    ASSERT_TRUE(minutes && minutes->size() == 1) << "minutes from before the contract was listed";
    EXPECT_EQ(minutes->get(0)->time, kDelivery);
    EXPECT_DOUBLE_EQ(streamedTicker("next_week", "vol"), minutes->get(0)->volume2);  // in contracts
    for (const char* length : {"15m", "01d"}) {
        SCOPED_TRACE(length);
        auto bars = barsOf(ids[1], length);
        ASSERT_TRUE(bars && bars->size() == 1) << "bars from before the contract was listed";
        EXPECT_DOUBLE_EQ(bars->get(0)->open, minutes->get(0)->open);
    }
}

}  // namespace
