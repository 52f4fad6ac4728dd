// The futures account load through the loopback exchange: figures of cross and fixed
// margin, the settings told before the account's listeners, session expiry and refusals
// that change nothing.

#include <gtest/gtest.h>

#include "model/AccountSettingsManager.h"
#include "tests/tasks/futures/FuturesTaskFixture.h"

using namespace Velmor;
using namespace Velmor::TASK;
using FuturesTaskTest::FuturesTaskFixture;

namespace {

// The cases either load through the account manager, as the program does, or run a task of their
// own against a scripted answer when they need its end state.
class UserInfoFuturesRequestTaskTest : public FuturesTaskFixture {
protected:
    static NData::AccountSettingsManager& settings() { return *NData::AccountSettingsManager::getInstance(); }
};

TEST_F(UserInfoFuturesRequestTaskTest, CrossAccountOfTheExchange) {
    auto account = login("com", "cross");
    auto record = loadFutures(account);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getName(), account->getName());
    EXPECT_EQ(record->bondType, NData::BOND_CROSS);
    EXPECT_DOUBLE_EQ(record->btc.cross.balance, 5);
    // The first flag picks cross over fixed margin, the second BTC over the other coin: here the
    // BTC rights equal the cross balance of 5.
    EXPECT_DOUBLE_EQ(record->getRights(true, true), 5);
    EXPECT_DOUBLE_EQ(record->getRights(true, false), 100);
    EXPECT_EQ(record->btc.leverRate, 10);
    EXPECT_EQ(record->nickname, "trader100001");
    EXPECT_EQ(settings().getSettings(account->getName())->futuresMarginMode, 1);
}

TEST_F(UserInfoFuturesRequestTaskTest, TheSettingsHearTheModeBeforeTheAccountChanges) {
    auto account = login("com", "fixed");
    auto record = accounts().getFuturesAccount(account);
    // Whatever load the lookup started has to end before the listeners below subscribe, or its
    // notifications would be counted among the three expected ones.
    waitIdle();
    std::vector<std::string> heard;
    // Both values are read at the moment of the call, so the text records the order: a record
    // updated before the settings would give "mode 2 account 2".
    auto mode = settings().marginModeChanged.subscribe([&](const std::string&) {
        heard.push_back("mode " + std::to_string(settings().getSettings(account->getName())->futuresMarginMode) +
                        " account " + std::to_string(record->bondType));
    });
    auto autoMargin = settings().autoMarginChanged.subscribe([&](const std::string&) { heard.push_back("auto"); });
    auto changed = NData::FuturesAccountList::getInstance()->replaced.subscribe(
        [&](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) { heard.push_back("account"); });

    Testing::script("future/api/userinfo.do", R"({"json":{"result":true,"info":{
        "bondType":2,"isAutoConvert":1,"btc_leverRate":20,"ltc_leverRate":10,"availableBtc":1.5,
        "btc":{"balance":1.5,"rights":2.25,"profit":0.1,"unprofit":0.05,"contracts":[
            {"contractid":20140926034,"available":1.4,"balance":0.5,"bond":0.7,"freeze":0,"profit":0.1,"unprofit":0.05}]},
        "ltc":{"balance":3,"rights":3,"contracts":[]},"nickname":"n","masterAccountId":7}}})");
    auto task = std::make_shared<UserInfoFuturesRequestTask>(account);
    run(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    // The mode reached the settings while the account still had the old one.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "mode 2 account 1");
    EXPECT_EQ(heard[1], "auto");
    EXPECT_EQ(heard[2], "account");
    EXPECT_EQ(record->bondType, NData::BOND_FIXED);
    EXPECT_EQ(record->isAutoConvert, 1);
    EXPECT_EQ(record->btc.leverRate, 20);
    ASSERT_EQ(record->btc.fixed.contracts.size(), 1u);
    // The answer carries the contract id as a number, the record holds it as text, and lookups
    // such as getContractBond take that text.
    EXPECT_EQ(record->btc.fixed.contracts[0].contractId, "20140926034");
    EXPECT_DOUBLE_EQ(record->getContractBond("20140926034", "BTC"), 0.7);
    // Fixed-margin rights are summed from parts: 1.5 of the coin, 0.7 bond of its one contract and
    // 0.05 unprofit give 2.25, the same as the answer's own "rights". The contract's profit of 0.1
    // is no separate summand.
    EXPECT_DOUBLE_EQ(record->getRights(false, true), 1.5 + 0.7 + 0.05);
    EXPECT_EQ(settings().getSettings(account->getName())->futuresAutoMargin, 1);
}

TEST_F(UserInfoFuturesRequestTaskTest, RefusalsChangeNothingTheExpiredSessionLogsOut) {
    auto account = login("com", "kept");
    auto record = loadFutures(account);
    // Subscribed after the first load has ended, so the count covers just the three failing
    // answers that follow and must still be 0 at the end.
    int changes = 0;
    auto changed = NData::FuturesAccountList::getInstance()->replaced.subscribe(
        [&](Util::List<std::shared_ptr<NData::FuturesAccount>>*, const int&) { ++changes; });

    Testing::script("future/api/userinfo.do", R"({"json":{"result":false,"errorCode":20011}})");
    auto refused = std::make_shared<UserInfoFuturesRequestTask>(account);
    run(refused);
    EXPECT_EQ(refused->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(refused->getErrorText().empty());
    EXPECT_TRUE(account->isLoggedIn());
    // An ended task stays in the manager's list until the loop has run; draining it lets the next
    // load start from an empty list.
    waitIdle();

    // The result flag alone does not make a load succeed: with "info" a string instead of an
    // object the task fails before the record or its listeners are touched.
    Testing::script("future/api/userinfo.do", R"({"json":{"result":true,"info":"not an object"}})");
    auto unreadable = std::make_shared<UserInfoFuturesRequestTask>(account);
    run(unreadable);
    EXPECT_EQ(unreadable->getState(), OS::TASK_FAILED);
    waitIdle();

    // Code 20000 is the one that ends the session, unlike 20011 above, which left the account
    // logged in.
    Testing::script("future/api/userinfo.do", R"({"json":{"result":false,"errorCode":20000}})");
    auto expired = std::make_shared<UserInfoFuturesRequestTask>(account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(loginWindows, 1);
    EXPECT_EQ(changes, 0);
    // The record outlives the logout through the pointer held here and still shows the balance of
    // the first load.
    EXPECT_DOUBLE_EQ(record->btc.cross.balance, 5);
}

}  // namespace
