// The account channels of a non-current account through the loopback exchange: its
// position push merges into its own list (not the current account's), and its futures
// account push reloads its own record.

#include <gtest/gtest.h>

#include "model/AccountManager.h"
#include "push/PushTargets.h"
#include "rest/tasks/AccountTask.h"
#include "tasks/PushWiring.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using FuturesTaskTest::FuturesTaskFixture;
using FuturesTaskTest::kBtcWeek;

namespace {

class FuturesPushTest : public FuturesTaskFixture {
protected:
    // The data of the last push of a channel the probe received; null when none.
    static bool lastPush(const SioTest::Probe& probe, const std::string& channel, rapidjson::Document& out) {
        const std::string prefix = "m:[{\"type\":\"" + channel + "\"";
        const auto events = probe.events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->rfind(prefix, 0) != 0) continue;
            rapidjson::Document d;
            d.Parse(it->c_str() + 2);
            if (d.HasParseError() || !d.IsArray() || d.Empty()) return false;
            out.CopyFrom(d[0]["data"], out.GetAllocator());
            return true;
        }
        return false;
    }
};

TEST_F(FuturesPushTest, PushesOfANonCurrentAccountChangeThatAccountOnly) {
    auto current = login("com", "push-current");
    auto other = login("com", "push-other", "100002");
    NData::AccountManager::getInstance()->setCurrentAccount(current);
    auto mine = loadPositions("BTC", current);
    auto theirs = loadPositions("BTC", other);
    auto record = loadFutures(other);
    ASSERT_TRUE(theirs->isEmpty());
    ASSERT_DOUBLE_EQ(record->btc.cross.keepDeposit, 0);

    // The other account's connection, as the push client opens it.
    SioTest::Probe probe;
    auto client = SioTest::makeClient(probe);
    probe.listen(*client, "m");
    client->connect(Testing::SimEnvironment::sim().url());
    ASSERT_TRUE(probe.waitFor("open")) << client->last_error();
    client->socket()->emit("login", sio::string_message::create("{'userid':'100002'}"));
    for (const char* channel : {"vq_info_future_btc_position", "vq_info_future_btc_account_base"}) {
        client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType(channel)));
        SioTest::control("push/wait", std::string(R"({"channel":")") + channel + R"(","subscribers":1})");
    }

    openPosition("100002", kBtcWeek, 0, 2, 4, 400);
    rapidjson::Document positionsPush, accountPush;
    ASSERT_TRUE(SioTest::eventually([&] {
        return lastPush(probe, "vq_info_future_btc_position", positionsPush) &&
               lastPush(probe, "vq_info_future_btc_account_base", accountPush);
    })) << probe.describe();
    client->sync_close();

    // What the position channel's handler does: decode off the UI thread, deliver on it,
    // both through the delivery targets the program's push wiring makes.
    TASK::PushWiring wiring;
    const SIO::PushTargets& targets = *wiring.targets();
    auto pushed = targets.decodePositions(positionsPush, true, NData::BOND_CROSS);
    ASSERT_TRUE(pushed);
    targets.onPositionPushed(pushed, other->getName(), true);
    ASSERT_EQ(theirs->size(), 1);
    EXPECT_EQ(theirs->get(0)->direction, NData::POSITION_SHORT);
    EXPECT_EQ(theirs->get(0)->amount, 4);
    EXPECT_DOUBLE_EQ(theirs->get(0)->priceAvg, 400);
    EXPECT_TRUE(mine->isEmpty());

    // The account channel's: a reload of that account, current or not.
    const size_t loads = received("future/api/userinfo.do").size();
    targets.requestFuturesAccount(other);
    waitIdle();
    EXPECT_EQ(received("future/api/userinfo.do").size(), loads + 1);
    EXPECT_GT(record->btc.cross.keepDeposit, 0);
    EXPECT_DOUBLE_EQ(accounts().getFuturesAccount(current)->btc.cross.keepDeposit, 0);

    // A key the account list no longer holds changes nothing.
    NData::AccountManager::getInstance()->logout(other->getName());
    targets.requestFuturesAccount(other);
    targets.onPositionPushed(pushed, other->getName(), true);
    const auto& tasks = OS::TaskManager::getInstance()->getTasks();
    for (int i = 0; i < tasks.size(); ++i) EXPECT_NE(TASK::getTaskAccount(tasks.get(i)), other);
    EXPECT_EQ(theirs->size(), 1);
}

}  // namespace
