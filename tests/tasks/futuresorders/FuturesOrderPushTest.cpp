// Futures order pushes from the loopback exchange: an order placed and then filled at its
// limit is pushed on the account's order channel; each decoded push, applied as the order
// channel delivers it, moves the order from the open list to the history. A position closed
// by a filled order leaves the positions the pushes build.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionList.h"
#include "model/AccountManager.h"
#include "push/PushTargets.h"
#include "tasks/FuturesAccountTasks.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/PushWiring.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::NData;
using TaskTest::TaskFixture;

namespace {

// A contract the exchange lists at its held moment: orders on others are refused.
const char* const kContract = Testing::HeldContracts::kBtcThisWeek;

class FuturesOrderPushTest : public TaskFixture {
protected:
    const Testing::HeldMarket held;

    // The data of every push of the channel the probe received, oldest first.
    static std::vector<std::string> pushes(const SioTest::Probe& probe, const std::string& channel) {
        const std::string prefix = "m:[{\"type\":\"" + channel + "\"";
        std::vector<std::string> out;
        for (const auto& e : probe.events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(2));
        return out;
    }
    static void waitIdle() {
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().size() == 0; });
    }
    // An account connection of the suite's user with the channels subscribed, its "m" events
    // heard by the probe (null, with the test failed, when it did not open).
    static std::unique_ptr<sio::client> subscribed(SioTest::Probe& probe, std::initializer_list<const char*> channels) {
        auto client = SioTest::makeClient(probe);
        probe.listen(*client, "m");
        client->connect(Testing::SimEnvironment::sim().url());
        if (!probe.waitFor("open")) {
            ADD_FAILURE() << client->last_error();
            return nullptr;
        }
        client->socket()->emit("login", sio::string_message::create("{'userid':'100001'}"));
        for (const char* channel : channels) {
            client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType(channel)));
            SioTest::control("push/wait", std::string(R"({"channel":")") + channel + R"(","subscribers":1})");
        }
        return client;
    }
    // Places a futures order of the account and answers the task's final state.
    int trade(const std::shared_ptr<Account>& account, const char* type, const std::string& contract, const char* price,
              const char* amount) {
        API::FuturesTradeParam p;
        p.type = type;
        p.contractId = contract;
        p.price = price;
        p.amount = amount;
        auto task = std::make_shared<TASK::FuturesTradeTask>(p, account);
        run(task);
        return task->getState();
    }
};

TEST_F(FuturesOrderPushTest, PlacedAndFilledOrdersArePushedAndMoveToTheHistory) {
    API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
    TASK::FuturesOrderWiring futuresOrders;
    futuresOrders.attachManagers();
    auto account = login("com", "order-pusher");
    auto& pending = *FuturesOrderPendingManager::getInstance();
    auto& history = *FuturesOrderHistoryManager::getInstance();
    auto open = pending.request("BTC", account);
    auto done = history.request("BTC", account);
    waitIdle();
    const size_t doneBefore = done->size();

    SioTest::Probe probe;
    auto client = subscribed(probe, {"vq_info_future_btc_order"});
    ASSERT_TRUE(client);

    ASSERT_EQ(trade(account, "1", kContract, "50", "2"), OS::TASK_SUCCEEDED);
    ASSERT_TRUE(SioTest::eventually([&] { return pushes(probe, "vq_info_future_btc_order").size() == 1; }))
        << probe.describe();
    rapidjson::Document placed;
    placed.Parse(pushes(probe, "vq_info_future_btc_order")[0].c_str());
    auto order = FuturesOrder::decodePush(placed[0]["data"]);
    applyFuturesOrderPush(account->getName(), true, order);
    ASSERT_EQ(open->size(), 1);
    EXPECT_EQ(open->get(0)->status, FUTURES_ORDER_WAITING);
    EXPECT_NEAR(open->get(0)->bond, 2 * 100 / 50.0 / 10, 1e-12);

    SioTest::control("futures/fill", R"({"userId":"100001","orderId":")" + order->orderId + "\"}");
    ASSERT_TRUE(SioTest::eventually([&] { return pushes(probe, "vq_info_future_btc_order").size() == 2; }))
        << probe.describe();
    client->sync_close();
    rapidjson::Document filled;
    filled.Parse(pushes(probe, "vq_info_future_btc_order")[1].c_str());
    // The fill through the delivery targets the program's push wiring makes, the way the
    // order channel's handler hands an ended order on.
    TASK::PushWiring wiring;
    const SIO::PushTargets& targets = *wiring.targets();
    const SIO::FuturesOrderDecode decoded = targets.decodeOrder(filled[0]["data"]);
    ASSERT_TRUE(decoded.order);
    targets.onFuturesOrderPushed(account->getName(), true, decoded.order);
    EXPECT_EQ(open->size(), 0);
    ASSERT_EQ(done->size(), static_cast<int>(doneBefore) + 1);
    EXPECT_EQ(done->get(0)->orderId, order->orderId);
    EXPECT_EQ(done->get(0)->statusText(), L"完全成交");
}

}  // namespace

// A closing order that fills the whole position: the pushed positions name the contract at
// 0, so that the merged list drops it (a push without the contract would leave it held).
TEST_F(FuturesOrderPushTest, APositionClosedInFullIsPushedAtZeroAndLeavesTheList) {
    API::updateTradingRecordDecoders(&TASK::FuturesOrderWiring::putDecoders);
    TASK::FuturesOrderWiring futuresOrders;
    futuresOrders.attachManagers();
    auto account = login("com", "position-closer");
    const std::string contract = Testing::HeldContracts::kBtcNextWeek;
    const char* const channel = "vq_info_future_btc_position";

    SioTest::Probe probe;
    auto client = subscribed(probe, {channel});
    ASSERT_TRUE(client);

    // Every push so far merged as the program merges them.
    auto mergedLong = [&] {
        FuturesPositionList held;
        for (const std::string& text : pushes(probe, channel)) {
            rapidjson::Document push;
            push.Parse(text.c_str());
            held.mergePush(*FuturesPositionList::decodePush(push[0]["data"], true, 1));
        }
        return held.sumLongAmount(contract);
    };
    SioTest::control("futures/position", R"({"userId":"100001","contractId":")" + contract +
                                             R"(","symbol":0,"side":1,"amount":3,"price":500,"leverRate":10})");
    ASSERT_TRUE(SioTest::eventually([&] { return pushes(probe, channel).size() == 1; })) << probe.describe();
    ASSERT_EQ(mergedLong(), 3);

    // A closing sell far under the market: the exchange fills it as it takes it.
    ASSERT_EQ(trade(account, "3", contract, "1", "3"), OS::TASK_SUCCEEDED);
    EXPECT_TRUE(SioTest::eventually([&] { return pushes(probe, channel).size() >= 2 && mergedLong() == 0; }))
        << probe.describe();
    client->sync_close();
}

// In fixed margin a filled order pushes the position once, with its liquidation price (a second
// push of the same position at 0 used to follow it), and margin added to it is pushed once (the
// program adds each change-bond push to the position's margin).
TEST_F(FuturesOrderPushTest, FixedPositionsArePushedOnceWithTheirLiquidationPrice) {
    auto account = login("com", "fixed-pusher");
    SioTest::control("rest/state", R"({"userId":"100001","futures":{"btc":5,"ltc":100,"bondType":2,"btcLever":10,)"
                                   R"("ltcLever":10,"autoConvert":0}})");
    const char* const positionChannel = "vq_info_future_btc_position_4fix";
    const char* const bondChannel = "vq_future_change_bond";

    SioTest::Probe probe;
    auto client = subscribed(probe, {positionChannel, bondChannel});
    ASSERT_TRUE(client);

    API::FuturesTradeParam market;
    market.type = "1";
    market.contractId = kContract;
    market.amount = "10";
    market.matchPrice = "1";
    auto task = std::make_shared<TASK::FuturesTradeTask>(market, account);
    run(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    ASSERT_TRUE(SioTest::eventually([&] { return pushes(probe, positionChannel).size() == 1; })) << probe.describe();

    API::FuturesFixedBondParam extra;
    extra.contractId = kContract;
    extra.amount = "0.5";
    auto add = std::make_shared<TASK::FuturesAddFixedBondTask>(extra, account);
    run(add);
    ASSERT_EQ(add->getState(), OS::TASK_SUCCEEDED);
    // Every push of the two requests went out before their answers; one more sent now comes
    // after them all on the same connection.
    SioTest::control("push/send", std::string(R"({"channel":")") + bondChannel + R"(","data":"last"})");
    ASSERT_TRUE(SioTest::eventually([&] {
        const auto bonds = pushes(probe, bondChannel);
        return !bonds.empty() && bonds.back().find("\"last\"") != std::string::npos;
    })) << probe.describe();
    client->sync_close();
    EXPECT_EQ(pushes(probe, positionChannel).size(), 1u) << probe.describe();
    EXPECT_EQ(pushes(probe, bondChannel).size(), 2u) << "one change-bond push and the last one: " << probe.describe();

    rapidjson::Document push;
    push.Parse(pushes(probe, positionChannel)[0].c_str());
    auto held = FuturesPositionList::decodePush(push[0]["data"], true, 2);
    FuturesPositionList merged;
    merged.mergePush(*held);
    ASSERT_EQ(merged.size(), 1);
    const auto& position = merged.get(0);
    EXPECT_EQ(position->amount, 10);
    // A push carries no face value: the program gives the contract's on the UI thread.
    position->unitAmount = 100;
    EXPECT_GT(position->flatPrice, position->priceAvg * 0.85);
    EXPECT_LT(position->flatPrice, position->priceAvg);
    EXPECT_NEAR(position->flatPrice, position->computeLiquidationPrice(position->direction, 0), 0.01);
}
