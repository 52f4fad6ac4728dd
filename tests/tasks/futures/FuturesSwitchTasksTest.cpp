// The lever-rate and margin-mode switches through the loopback exchange: they wait for the
// positions before deciding, are refused locally while positions exist, show the exchange's
// text for a refusal's code (the positions text when the table has none), log out on an
// expired session without a message, and store or reload what changed.

#include <gtest/gtest.h>

#include "futures/FuturesErrorTable.h"
#include "model/AccountSettingsManager.h"
#include "tasks/FuturesSwitchTasks.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;
using FuturesTaskTest::kBtcWeek;
using FuturesTaskTest::kLtcWeek;

namespace {

const std::wstring kHeld = L"您当前有(BTC合约/LTC合约)持仓或者挂单,暂不能切换";

class FuturesSwitchTasksTest : public FuturesTaskFixture {
protected:
    // The index of the first request to a path in the exchange's log; -1 when none.
    static int firstRequest(const std::string& path) {
        const auto all = Testing::receivedRequests();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].path == path) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FuturesSwitchTasksTest, ALeverChangeWaitsForThePositionsThenStoresTheRate) {
    auto account = login("com", "lever");
    auto record = loadFutures(account);
    ASSERT_FALSE(positions().arePositionsKnown("LTC", account));

    FuturesCrossLeverRequestTask::start(20, 1, account);
    waitIdle();
    // The positions were asked for first; the change went out once they were known.
    ASSERT_GE(firstRequest("future/api/holding.do"), 0);
    EXPECT_LT(firstRequest("future/api/holding.do"), firstRequest("future/api/changeLeverRate.do"));
    const auto sent = received("future/api/changeLeverRate.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "isClient=5&leverRate=20.000000&symbol=1");
    EXPECT_EQ(record->ltc.leverRate, 20);
    EXPECT_EQ(record->btc.leverRate, 10);
    EXPECT_EQ(simFutures("100001")["futures"]["ltcLever"].GetInt(), 20);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FuturesSwitchTasksTest, SwitchesAreRefusedLocallyWhilePositionsExist) {
    openPosition("100001", kLtcWeek, 1, 1, 5, 4);
    auto account = login("com", "held");
    loadFutures(account);

    // Not loaded yet: the refusal comes once the load showed the position.
    FuturesCrossLeverRequestTask::start(20, 1, account);
    waitIdle();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kHeld + L"20倍杠杆");
    EXPECT_EQ(messages[0].height, 100);
    EXPECT_EQ(messages[0].colour, 1);

    // The other coin holds nothing: its lever rate may change.
    FuturesCrossLeverRequestTask::start(20, 0, account);
    waitIdle();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(received("future/api/changeLeverRate.do").size(), 1u);

    // The margin mode looks at both coins.
    FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, kHeld + L"逐仓");
    EXPECT_TRUE(received("future/api/switchPosition.do").empty());
}

TEST_F(FuturesSwitchTasksTest, RefusalsShowTheExchangesTextForTheCode) {
    auto account = login("com", "refusals");
    loadFutures(account);
    ASSERT_FALSE(NData::futuresErrorMessage(20025).empty());
    struct Case {
        int code;
        bool lever;
        std::string direction;
        std::wstring shown;
    };
    const Case cases[] = {
        {20025, true, "", NData::futuresErrorMessage(20025)},
        {20049, true, "", kHeld + L"20倍杠杆"},  // no text for the code: the positions text
        {20007, false, "1", NData::futuresErrorMessage(20007)},
        {20049, false, "1", kHeld + L"全仓"},
        {20049, false, "x", kHeld + L"逐仓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        messages.clear();
        const std::string path = c.lever ? "future/api/changeLeverRate.do" : "future/api/switchPosition.do";
        Testing::script(path, R"({"json":{"result":false,"errorCode":)" + std::to_string(c.code) + "}}");
        std::shared_ptr<OS::Task> task;
        if (c.lever)
            task = std::make_shared<FuturesCrossLeverRequestTask>(20, 0, account);
        else
            task = std::make_shared<FuturesMarginModeRequestTask>(c.direction, account);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.shown);
        waitIdle();
    }
    EXPECT_EQ(accounts().getFuturesAccount(account)->btc.leverRate, 10);

    // An expired session: logged out, nothing shown.
    messages.clear();
    Testing::script("future/api/changeLeverRate.do", R"({"json":{"result":false,"errorCode":20000}})");
    auto expired = std::make_shared<FuturesCrossLeverRequestTask>(20, 0, account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
}

TEST_F(FuturesSwitchTasksTest, ANewMarginModeReloadsTheAccountAndItsSettings) {
    auto account = login("com", "mode");
    auto record = loadFutures(account);
    ASSERT_EQ(record->bondType, NData::BOND_CROSS);

    FuturesMarginModeRequestTask::start("2", account);
    waitIdle();
    EXPECT_TRUE(messages.empty());
    const auto sent = received("future/api/switchPosition.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "isClient=5&direction=2");
    // The reload after the switch brought the new mode.
    EXPECT_EQ(received("future/api/userinfo.do").size(), 2u);
    EXPECT_EQ(record->bondType, NData::BOND_FIXED);
    EXPECT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresMarginMode, 2);
}

TEST_F(FuturesSwitchTasksTest, OneSwitchPerAccountAtATime) {
    auto a = login("com", "switch-a");
    auto b = login("com", "switch-b", "100002");
    loadFutures(a);
    loadFutures(b);
    auto& tasks = *OS::TaskManager::getInstance();
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesCrossLeverRequestTask>(20, 0, a)));
    EXPECT_FALSE(tasks.addTask(std::make_shared<FuturesCrossLeverRequestTask>(10, 1, a)));
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesCrossLeverRequestTask>(20, 0, b)));
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesMarginModeRequestTask>("2", a)));
    waitIdle();
    EXPECT_EQ(received("future/api/changeLeverRate.do").size(), 2u);
    EXPECT_EQ(accounts().getFuturesAccount(a)->btc.leverRate, 20);
    EXPECT_EQ(accounts().getFuturesAccount(b)->btc.leverRate, 20);
}

}  // namespace
