// The tasks that change a futures account with a record the window fills, through the
// loopback exchange: a transfer refreshes both balances, automatic margin and fixed margin
// reload the futures account of the task's own account, refusals take the futures table's
// text, an expired session logs out, and a record of another site sends nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "futures/FuturesErrorTable.h"
#include "model/AccountSettingsManager.h"
#include "spot/SpotAccount.h"
#include "tasks/FuturesAccountTasks.h"
#include "tasks/FuturesOrderTasks.h"
#include "tasks/FuturesSwitchTasks.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;
using FuturesTaskTest::kBtcWeek;

namespace {

class FuturesAccountTasksTest : public FuturesTaskFixture {
protected:
    static API::FuturesTransferParam transfer(const std::string& symbol, const std::string& amount,
                                              const std::string& type) {
        API::FuturesTransferParam p;
        p.symbol = symbol;
        p.amount = amount;
        p.type = type;
        return p;
    }
    // A logged-in account switched to fixed margin, and its futures record.
    std::shared_ptr<NData::FuturesAccount> fixedAccount(const std::string& name, std::shared_ptr<NData::Account>* account) {
        *account = login("com", name);
        auto record = loadFutures(*account);
        FuturesMarginModeRequestTask::start("2", *account);
        waitIdle();
        EXPECT_EQ(record->bondType, NData::BOND_FIXED);
        return record;
    }
    static API::FuturesFixedBondParam bond(const std::string& amount) {
        API::FuturesFixedBondParam p;
        p.type = "1";
        p.contractId = kBtcWeek;
        p.amount = amount;
        p.leverRate = "10";
        return p;
    }
};

TEST_F(FuturesAccountTasksTest, ATransferRefreshesBothBalances) {
    auto account = login("com", "mover");
    auto futures = loadFutures(account);
    auto spot = NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
    waitIdle();
    ASSERT_DOUBLE_EQ(spot->btc.available, 10);
    ASSERT_DOUBLE_EQ(futures->btc.cross.balance, 5);

    auto in = std::make_shared<FuturesTransferTask>(transfer("0", "1.5", "1"), account);
    run(in);
    ASSERT_EQ(in->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    EXPECT_DOUBLE_EQ(spot->btc.available, 8.5);
    EXPECT_DOUBLE_EQ(futures->btc.cross.balance, 6.5);
    const auto sent = received("future/api/devolveFutureMoney.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "isClient=5&symbol=0&amount=1%2E5&type=1");

    // More than the futures account holds: the exchange refuses, nothing moves.
    auto out = std::make_shared<FuturesTransferTask>(transfer("1", "1000", "2"), account);
    run(out);
    EXPECT_EQ(out->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(out->getErrorText().empty());
    EXPECT_EQ(out->getErrorText(), NData::futuresErrorMessage(20029));
    waitIdle();
    EXPECT_DOUBLE_EQ(futures->ltc.cross.balance, 100);
    EXPECT_DOUBLE_EQ(spot->ltc.available, 200);
}

TEST_F(FuturesAccountTasksTest, ARecordOfAnotherSiteSendsNothing) {
    auto account = login("com", "other-site");
    API::FuturesTransferParam p = transfer("0", "1", "1");
    p.site = "cn";
    auto task = std::make_shared<FuturesTransferTask>(p, account);
    run(task);
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(received("future/api/devolveFutureMoney.do").empty());
}

TEST_F(FuturesAccountTasksTest, AutomaticMarginReloadsTheTasksOwnAccount) {
    auto mine = login("com", "auto");
    auto current = login("com", "someone-else", "100002");
    NData::AccountManager::getInstance()->setCurrentAccount(current);
    auto record = loadFutures(mine);
    waitIdle();
    ASSERT_EQ(record->isAutoConvert, 0);

    API::AutoConvertParam p;
    p.flag = "1";
    auto task = std::make_shared<AutoConvertTask>(p, mine);
    run(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    // Not the current account's record: the one the change was made for.
    EXPECT_EQ(record->isAutoConvert, 1);
    EXPECT_EQ(NData::AccountSettingsManager::getInstance()->getSettings(mine->getName())->futuresAutoMargin, 1);
    EXPECT_EQ(simFutures("100001")["futures"]["autoConvert"].GetInt(), 1);
    EXPECT_EQ(simFutures("100002")["futures"]["autoConvert"].GetInt(), 0);
}

TEST_F(FuturesAccountTasksTest, FixedMarginAddedTakenAndRefused) {
    std::shared_ptr<NData::Account> account;
    auto record = fixedAccount("fixed-margin", &account);
    ASSERT_EQ(record->bondType, NData::BOND_FIXED);
    // 10 contracts of 100 USD at 400 with lever 10 hold 0.25 BTC.
    openPosition("100001", kBtcWeek, 0, 1, 10, 400);
    loadFutures(account);
    ASSERT_DOUBLE_EQ(record->getContractBond(kBtcWeek, "BTC"), 0.25);

    auto add = std::make_shared<FuturesAddFixedBondTask>(bond("0.5"), account);
    run(add);
    ASSERT_EQ(add->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    EXPECT_DOUBLE_EQ(record->getContractBond(kBtcWeek, "BTC"), 0.75);
    // The free balance: what no position holds.
    EXPECT_DOUBLE_EQ(record->btc.fixed.balance, 4.25);
    EXPECT_DOUBLE_EQ(record->getFreeMargin(true, kBtcWeek, false), 4.25);
    const auto sent = received("future/api/addFixedBond.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "isClient=5&type=1&contractId=" + std::string(kBtcWeek) + "&amount=0%2E5&leverRate=10");

    // More than the position can give back.
    auto tooMuch = std::make_shared<FuturesSubFixedBondTask>(bond("2"), account);
    run(tooMuch);
    EXPECT_EQ(tooMuch->getState(), OS::TASK_FAILED);
    EXPECT_EQ(tooMuch->getErrorText(), NData::futuresErrorMessage(20029));
    waitIdle();
    EXPECT_DOUBLE_EQ(record->getContractBond(kBtcWeek, "BTC"), 0.75);

    // A code the table does not know: no text, still a failure.
    Testing::script("future/api/subtractFixedBond.do", R"({"json":{"result":false,"errorCode":20999}})");
    auto unknown = std::make_shared<FuturesSubFixedBondTask>(bond("0.1"), account);
    run(unknown);
    EXPECT_EQ(unknown->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(unknown->getErrorText().empty());
    waitIdle();

    Testing::script("future/api/subtractFixedBond.do", R"({"json":{"result":false,"errorCode":20000}})");
    auto expired = std::make_shared<FuturesSubFixedBondTask>(bond("0.1"), account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_EQ(expired->getErrorText(), NData::futuresErrorMessage(20000));
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
}

// The exchange's fixed-margin figures, as the account and its positions read them: the coin's
// free balance is what no position holds, an open order's margin stays inside it as the
// contract's "freeze", and that free balance less the orders' margin is what can be added to
// a position (and is added, to the last of it). The position's liquidation price is the one
// the margin window works out.
TEST_F(FuturesAccountTasksTest, FixedFiguresAgreeAndTheFreeBalanceCanBeAdded) {
    std::shared_ptr<NData::Account> account;
    auto record = fixedAccount("fixed-figures", &account);
    ASSERT_EQ(record->bondType, NData::BOND_FIXED);
    const double price = simFutures("100001")["figures"]["btc"]["price"].GetDouble();
    openPosition("100001", kBtcWeek, 0, 1, 10, price);
    // The margin of 10 contracts at that price, as the exchange books it: to the unit of 1e-8.
    const double held = std::round(10 * 100 / price / 10 * 1e8) / 1e8;
    // A buy far under the market rests and holds the margin of 1 contract at 100.
    API::FuturesTradeParam order;
    order.type = "1";
    order.contractId = kBtcWeek;
    order.price = "100";
    order.amount = "1";
    auto placed = std::make_shared<FuturesTradeTask>(order, account);
    run(placed);
    ASSERT_EQ(placed->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    loadFutures(account);
    auto positions = loadPositions("BTC", account);

    EXPECT_NEAR(record->btc.fixed.balance, 5 - held, 1e-9);
    EXPECT_NEAR(record->getContractBond(kBtcWeek, "BTC"), held, 1e-9);
    EXPECT_NEAR(record->getContractFreeze(kBtcWeek, "BTC"), 0.1, 1e-9);
    EXPECT_NEAR(record->getFixedTransferable("BTC"), 5 - held - 0.1, 1e-9);
    EXPECT_NEAR(record->getFreeMargin(true, kBtcWeek, false), 5 - held - 0.1, 1e-9);
    EXPECT_NEAR(record->getContractAvailable(kBtcWeek, "BTC"), 5 - held - 0.1, 1e-9);
    // The equity: the free balance (the order's margin in it), the margin and the open profit.
    EXPECT_NEAR(record->getRights(false, true), 5 + record->getContractUnprofit(kBtcWeek, "BTC"), 1e-9);
    ASSERT_EQ(positions->size(), 1);
    const auto position = positions->get(0);
    EXPECT_GT(position->flatPrice, price * 0.85);
    EXPECT_NEAR(position->flatPrice, position->computeLiquidationPrice(position->direction, 0), 0.01);

    // All that is free goes into the position's margin (the form sends 4 decimals, cut).
    const double most = std::floor(record->getFreeMargin(true, kBtcWeek, false) * 1e4) / 1e4;
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.4f", most);
    auto add = std::make_shared<FuturesAddFixedBondTask>(bond(amount), account);
    run(add);
    ASSERT_EQ(add->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    loadFutures(account);
    EXPECT_NEAR(record->getContractBond(kBtcWeek, "BTC"), held + most, 1e-9);
    EXPECT_NEAR(record->getFreeMargin(true, kBtcWeek, false), 0, 1e-4);
    auto more = std::make_shared<FuturesAddFixedBondTask>(bond("0.001"), account);
    run(more);
    EXPECT_EQ(more->getState(), OS::TASK_FAILED);
    EXPECT_EQ(more->getErrorText(), NData::futuresErrorMessage(20029));
}

TEST_F(FuturesAccountTasksTest, OneChangeOfAKindPerAccountAtATime) {
    auto a = login("com", "once-a");
    auto b = login("com", "once-b", "100002");
    auto& tasks = *OS::TaskManager::getInstance();
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesTransferTask>(transfer("0", "1", "1"), a)));
    EXPECT_FALSE(tasks.addTask(std::make_shared<FuturesTransferTask>(transfer("0", "1", "1"), a)));
    EXPECT_TRUE(tasks.addTask(std::make_shared<FuturesTransferTask>(transfer("0", "1", "1"), b)));
    waitIdle();
    // The money moved once per action.
    EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), 2u);
    EXPECT_DOUBLE_EQ(simFutures("100001")["futures"]["btc"].GetDouble(), 6);
}

// A transfer whose answer does not say how it went: it may have moved the money. The task
// says the outcome is unknown, both balances are reloaded, and it is not sent again.
TEST_F(FuturesAccountTasksTest, ATransferWithoutAnOutcomeReloadsBothBalances) {
    auto account = login("com", "unknown-transfer");
    auto futures = loadFutures(account);
    auto spot = NData::SpotAccountManager::getInstance()->requestSpotAccount(account);
    waitIdle();
    size_t sent = 0, futuresLoads = received("future/api/userinfo.do").size();
    size_t spotLoads = received("api/getAssets.do").size();
    for (const char* body : {"{}", R"({"errorCode":20016})", "<html>maintenance</html>"}) {
        SCOPED_TRACE(body);
        Testing::scriptBody("future/api/devolveFutureMoney.do", body);
        auto task = std::make_shared<FuturesTransferTask>(transfer("0", "1", "1"), account);
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), API::kOutcomeUnknownText);
        waitIdle();
        EXPECT_EQ(received("future/api/devolveFutureMoney.do").size(), ++sent);
        EXPECT_EQ(received("future/api/userinfo.do").size(), ++futuresLoads);
        EXPECT_EQ(received("api/getAssets.do").size(), ++spotLoads);
    }

    // The lever switch says so in the message window and reloads the account.
    Testing::scriptBody("future/api/changeLeverRate.do", "[]");
    FuturesCrossLeverRequestTask::start(20, 0, account);
    waitIdle();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, API::kOutcomeUnknownText);
    EXPECT_EQ(received("future/api/changeLeverRate.do").size(), 1u);
    EXPECT_EQ(received("future/api/userinfo.do").size(), futuresLoads + 1);
}

}  // namespace
