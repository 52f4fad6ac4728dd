// The plain spot-order tasks against the loopback exchange: a placed order shows up in the
// pending list handed to the spot model, a cancel removes it and reports the outcome.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TaskManager.h"
#include "rest/requests/SpotOrderRequests.h"
#include "rest/tasks/SpotOrderTaskHooks.h"
#include "rest/tasks/SpotOrderTasks.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

// Runs the spot-order tasks against the simulated exchange and checks two things: the state a task
// ends in and what it handed to the hooks. The fixture resets the simulator and fills a shared
// hooks object whose callbacks copy their arguments into plain members. A test scripts any special
// reply first, builds a task with those hooks, pumps until the task ends, then reads the members.
// The callbacks capture the fixture, so a started task has to finish before its test does.
class SpotOrderTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
        // The counter matters as much as the pointer: lastOrders is null both when a null list was
        // handed over and when nothing was, and only pendingCalls tells the two apart.
        hooks->pendingOrdersLoaded = [this](const auto& account, int symbol, const auto& orders) {
            ++pendingCalls;
            lastSymbol = symbol;
            lastAccount = account;
            lastOrders = orders;
        };
        hooks->historyOrdersLoaded = [this](const auto&, int, const auto&) { ++historyCalls; };
        hooks->cancelResult = [this](const auto&, const std::string&, const std::wstring& id, bool ok) {
            cancelledId = id;
            cancelOk = ok;
            ++cancelCalls;
        };
    }
    // What the tasks report through: the spot model's managers in the program.
    const std::shared_ptr<TASK::SpotOrderTaskHooks> hooks = std::make_shared<TASK::SpotOrderTaskHooks>();

    // Starting only sets the work going, so events are pumped until an end state is reached.
    // Failed and cancelled count as ends too, or a test expecting failure would keep waiting; the
    // caller must check which end it was.
    static void runTask(const std::shared_ptr<OS::Task>& task) {
        task->start();
        pumpUntil([&task] {
            auto s = task->getState();
            return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
        });
    }

    int pendingCalls = 0, historyCalls = 0, cancelCalls = 0, lastSymbol = 0;
    bool cancelOk = false;
    std::wstring cancelledId;
    std::shared_ptr<NData::Account> lastAccount;
    std::shared_ptr<NData::SpotOrderList> lastOrders;
};

// Status 0 leads to pendingOrdersLoaded, whereas the record's default of 2 asks for history.
// Passing a null account is allowed here and yields a record no url can be built from.
NData::RequestSpotOrdersParam pendingLtc(const std::shared_ptr<NData::Account>& a) {
    NData::RequestSpotOrdersParam p;
    p.account = a;
    p.symbol = 2;
    p.status = 0;
    p.pageLength = 20;
    return p;
}

}  // namespace

TEST_F(SpotOrderTasksTest, PlacedOrderIsListedAndCancelRemovesIt) {
    auto account = makeAccount("cn", "tasks");
    SpotTradeRequestParam trade;
    trade.account = account;
    trade.symbol = "ltc_cny";
    trade.type = "sell";
    trade.amount = "1.5000";
    trade.rate = "3000.0000";  // far over the market: it rests at any hour
    auto placed = run(new SpotTradeRequest(account), SpotTradeRequest::Url::create(trade));
    // Stops the test here if the order was not placed, since the listing and the cancel below both
    // depend on it.
    ASSERT_TRUE(placed.response && placed.response->success);

    auto load = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(account), hooks);
    runTask(load);
    EXPECT_EQ(load->getState(), OS::TASK_SUCCEEDED);
    ASSERT_EQ(pendingCalls, 1);
    EXPECT_EQ(historyCalls, 0);
    EXPECT_EQ(lastSymbol, 2);
    EXPECT_EQ(lastAccount, account);
    ASSERT_TRUE(lastOrders);
    ASSERT_EQ(lastOrders->size(), 1);
    // Taken as a copy because the reload further down replaces lastOrders. The id comes from the
    // list, not from the trade reply, so the cancel uses what the model would have been given.
    const std::wstring id = lastOrders->get(0)->orderId;
    EXPECT_EQ(lastOrders->get(0)->typeLabel, L"限价卖");

    NData::RequestCancelSpotOrderParam cancel;
    cancel.account = account;
    // The same coin is written three ways: "ltc_cny" when trading, 2 when listing and "LTC" when
    // cancelling.
    cancel.symbol = "LTC";
    cancel.orderId = id;
    auto cancelTask = std::make_shared<TASK::RequestCancelSpotOrderTask>(cancel, account, hooks);
    runTask(cancelTask);
    EXPECT_EQ(cancelTask->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_TRUE(cancelOk);
    EXPECT_EQ(cancelledId, id);

    runTask(std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(account), hooks));
    // A count of 2 proves the empty list below came from this reload and is not left over from the
    // first one.
    ASSERT_EQ(pendingCalls, 2);
    EXPECT_EQ(lastOrders->size(), 0);

    // Cancelling it again: the exchange refuses, the model hears of a failed cancel.
    auto again = std::make_shared<TASK::RequestCancelSpotOrderTask>(cancel, account, hooks);
    runTask(again);
    EXPECT_EQ(again->getState(), OS::TASK_FAILED);
    EXPECT_EQ(cancelCalls, 2);
    // The first cancel left this true, so false shows the second report really overwrote it.
    EXPECT_FALSE(cancelOk);
}

TEST_F(SpotOrderTasksTest, ServerErrorHandsAnEmptyPointerAndFails) {
    auto account = makeAccount("cn", "tasks-error");
    // The reply arrives and parses but carries a refusal. In that case the hook is still called,
    // with a null list, unlike the 502 case in the next test, where it is not called at all.
    script("api/getOrderHistory.do", R"({"json":{"result":false,"errorCode":10001}})");
    auto load = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(account), hooks);
    runTask(load);
    EXPECT_EQ(load->getState(), OS::TASK_FAILED);
    EXPECT_EQ(pendingCalls, 1);
    EXPECT_FALSE(lastOrders);
}

TEST_F(SpotOrderTasksTest, TransportFailureFailsWithThatExceptionAndNoHandOver) {
    auto account = makeAccount("cn", "tasks-down");
    script("api/getOrderHistory.do", R"({"status":502})");
    auto load = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(account), hooks);
    runTask(load);
    EXPECT_EQ(load->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(load->getException());
    EXPECT_TRUE(load->getException()->isInstanceOf(HttpResponseException::classId));
    EXPECT_EQ(pendingCalls, 0);
}

TEST_F(SpotOrderTasksTest, CancelDuringTheExchangeStillReportsTheOutcome) {
    auto account = makeAccount("cn", "tasks-cancel");
    // The 150 ms delay keeps the request in flight, so the cancel below lands before the reply.
    script("api/cancelorder.do", R"({"delayMs":150,"json":{"result":true,"order_id":5}})");
    NData::RequestCancelSpotOrderParam cancel;
    cancel.account = account;
    cancel.symbol = "BTC";
    cancel.orderId = L"5";
    auto task = std::make_shared<TASK::RequestCancelSpotOrderTask>(cancel, account, hooks);
    task->start();
    task->cancel();
    // Cancelling a running task does not end it at once: it stays in this state until the exchange
    // is over. The order may be gone on the server by then, so the outcome still has to reach the
    // model.
    EXPECT_EQ(task->getState(), OS::TASK_CANCELLING);
    pumpUntil([&task] { return task->getState() == OS::TASK_CANCELLED; });
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_TRUE(cancelOk);
}

// Two loads match when account and status agree; changing either one, as t3 and t4 do, makes them
// distinct.
TEST_F(SpotOrderTasksTest, DuplicateRules) {
    auto a = makeAccount("cn", "dup");
    auto b = makeAccount("cn", "dup2");
    auto t1 = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(a), hooks);
    auto t2 = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(a), hooks);
    auto other = pendingLtc(a);
    other.status = 2;
    auto t3 = std::make_shared<TASK::RequestSpotOrdersTask>(other, hooks);
    auto t4 = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(b), hooks);
    EXPECT_TRUE(t1->isDuplicateOf(t1));
    EXPECT_TRUE(t1->isDuplicateOf(t2));
    EXPECT_FALSE(t1->isDuplicateOf(t3));
    EXPECT_FALSE(t1->isDuplicateOf(t4));
    // A load that has ended (here cancelled before it ran) no longer holds back the next one,
    // though the task manager holds it one more turn.
    t2->cancel();
    ASSERT_EQ(t2->getState(), OS::TASK_CANCELLED);
    EXPECT_FALSE(t2->isDuplicateOf(t1));

    NData::RequestCancelSpotOrderParam c{};
    c.account = a;
    c.symbol = "BTC";
    c.orderId = L"1";
    auto c1 = std::make_shared<TASK::RequestCancelSpotOrderTask>(c, a, hooks);
    auto c2 = std::make_shared<TASK::RequestCancelSpotOrderTask>(c, a, hooks);
    // The record is reused after c1 and c2 were built, so the tasks must keep their own copies. If
    // they referred to it, c1 would now read "2" as well and wrongly match c3.
    c.orderId = L"2";
    auto c3 = std::make_shared<TASK::RequestCancelSpotOrderTask>(c, a, hooks);
    EXPECT_TRUE(c1->isDuplicateOf(c2));
    EXPECT_FALSE(c1->isDuplicateOf(c3));
    // A cancel and a list load are never merged, even for the same account.
    EXPECT_FALSE(c1->isDuplicateOf(t1));
}

// A record without its account names no site: no url, so nothing is sent and the task ends
// failed rather than throwing out of the task manager and staying held there.
TEST_F(SpotOrderTasksTest, ARecordWhoseUrlCannotBeBuiltFailsTheTask) {
    const std::shared_ptr<NData::Account> stranger;
    NData::RequestCancelSpotOrderParam cancel;
    cancel.account = stranger;
    cancel.symbol = "BTC";
    cancel.orderId = L"9";
    auto cancelTask = std::make_shared<TASK::RequestCancelSpotOrderTask>(cancel, stranger, hooks);
    auto load = std::make_shared<TASK::RequestSpotOrdersTask>(pendingLtc(stranger), hooks);
    auto* manager = OS::TaskManager::getInstance();
    EXPECT_NO_THROW(manager->addTask(cancelTask));
    EXPECT_NO_THROW(manager->addTask(load));
    // Checked without pumping: the failure is already settled when addTask returns.
    EXPECT_EQ(cancelTask->getState(), OS::TASK_FAILED);
    EXPECT_EQ(load->getState(), OS::TASK_FAILED);
    // The order is cancellable again.
    EXPECT_EQ(cancelCalls, 1);
    // False is also the starting value, so the count of 1 above is what proves the failure was
    // reported.
    EXPECT_FALSE(cancelOk);
    // The manager lets go of ended tasks only on a later turn, so this waits until it holds none.
    pumpUntil([manager] { return manager->getTasks().isEmpty(); });
    EXPECT_TRUE(receivedRequests().empty());
}

// A caller that sets only the account gets symbol 1, first page, history; pending orders need
// status 0 set explicitly.
TEST(SpotOrderRecordTest, AListRecordStartsAsAHistoryPageOfFifty) {
    const NData::RequestSpotOrdersParam fresh;
    EXPECT_FALSE(fresh.account);
    EXPECT_EQ(fresh.symbol, 1);
    EXPECT_EQ(fresh.currentPage, 1);
    EXPECT_EQ(fresh.pageLength, 50);
    EXPECT_EQ(fresh.status, 2);
}
