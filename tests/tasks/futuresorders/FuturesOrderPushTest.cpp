// Futures order pushes from the loopback exchange: an order placed and then filled at its
// limit is pushed on the account's order channel; each decoded push, applied as the order
// channel delivers it, moves the order from the open list to the history.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "model/AccountManager.h"
#include "push/PushTargets.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/PushDeliveries.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::NData;
using TaskTest::TaskFixture;

namespace {

const char* const kContract = "2014092603401";

class FuturesOrderPushTest : public TaskFixture {
protected:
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
    auto client = SioTest::makeClient(probe);
    probe.listen(*client, "m");
    client->connect(Testing::SimEnvironment::sim().url());
    ASSERT_TRUE(probe.waitFor("open")) << client->last_error();
    client->socket()->emit("login", sio::string_message::create("{'userid':'100001'}"));
    client->socket()->emit("addPushType",
                           sio::string_message::create(SioTest::pushType("vq_info_future_btc_order")));
    SioTest::control("push/wait", R"({"channel":"vq_info_future_btc_order","subscribers":1})");

    API::FuturesTradeParam p;
    p.type = "1";
    p.contractId = kContract;
    p.price = "50";
    p.amount = "2";
    auto task = std::make_shared<TASK::FuturesTradeTask>(p, account);
    run(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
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
    // The fill through the push client's delivery table as the start-up fills it, the way
    // the order channel's handler hands an ended order on.
    TASK::installPushDeliveries();
    SIO::PushTargets& targets = SIO::PushTargets::get();
    const SIO::FuturesOrderDecode decoded = targets.decodeOrder(filled[0]["data"]);
    ASSERT_TRUE(decoded.order);
    targets.onFuturesOrderPushed(account->getName(), true, decoded.order);
    EXPECT_EQ(open->size(), 0);
    ASSERT_EQ(done->size(), static_cast<int>(doneBefore) + 1);
    EXPECT_EQ(done->get(0)->orderId, order->orderId);
    EXPECT_EQ(done->get(0)->statusText, L"完全成交");
}

}  // namespace
