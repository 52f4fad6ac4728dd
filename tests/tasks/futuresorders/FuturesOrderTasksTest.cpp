// The futures order tasks with their managers against the loopback exchange: placing limit
// and market orders on both coins, fills at the simulated prices, cancels that succeed and
// fail, close-all, batch cancels split per contract and size, the trail orders, the expired
// session codes, the duplicate rules and transport failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesErrorTable.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "spot/StrategyErrorTable.h"
#include "tasks/FuturesOrderListTasks.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesOrderTasks.h"
#include "model/CoinList.h"
#include "model/FuturesCoinSymbol.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::TASK;
using namespace Velmor::NData;
using TaskTest::TaskFixture;
namespace {

// Contracts the exchange lists at its held moment: orders on others are refused.
const char* const kBtcWeek = Testing::HeldContracts::kBtcThisWeek;  // com.BTC1218
const char* const kBtcNext = Testing::HeldContracts::kBtcNextWeek;  // com.BTC1225
const char* const kLtcWeek = Testing::HeldContracts::kLtcThisWeek;  // com.LTC1218

void listContracts() {
    auto contracts = [](std::initializer_list<std::pair<const char*, const char*>> items) {
        FuturesCoinSymbol list;
        for (const auto& it : items) {
            FuturesCoinSymbolItem item;
            EXPECT_TRUE(item.assign(it.first, it.second));
            list.add(item);
        }
        return list;
    };
    CoinList::getInstance()->updateBtcFuturesContracts(contracts({{kBtcWeek, "this_week"}, {kBtcNext, "next_week"}}));
    CoinList::getInstance()->updateLtcFuturesContracts(contracts({{kLtcWeek, "this_week"}}));
}

class FuturesOrderTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        API::updateTradingRecordDecoders(&FuturesOrderWiring::putDecoders);
        futuresOrders.attachManagers();
        listContracts();
        userInfoTask = [this](const std::shared_ptr<Account>& a) {
            ++refreshes;
            refreshed = a;
            return std::shared_ptr<OS::Task>();
        };
        FuturesAccountManager::getInstance()->attach(userInfoTask);
        account = login("com", "futurestrader");
        AccountManager::getInstance()->setCurrentAccount(account);
    }
    void TearDown() override {
        FuturesAccountManager::getInstance()->detach();
        TaskFixture::TearDown();
    }

    API::FuturesTradeParam order(const char* type, const char* contract, const char* price, const char* amount,
                                 bool market = false) {
        API::FuturesTradeParam p;
        p.symbol = std::string(contract) == kLtcWeek ? "1" : "0";
        p.type = type;
        p.contractId = contract;
        p.price = price;
        p.amount = amount;
        p.matchPrice = market ? "1" : "0";
        return p;
    }
    std::shared_ptr<FuturesTradeTask> place(const API::FuturesTradeParam& p) {
        auto task = std::make_shared<FuturesTradeTask>(p, account);
        run(task);
        waitIdle();
        return task;
    }
    // Runs the loop until every task has ended and the task manager has let it go (an ended
    // task it still holds counts for the duplicate rules).
    static void waitIdle() {
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().size() == 0; });
    }
    // Loads a list through its manager and waits for the load.
    template <typename Manager>
    auto load(Manager& manager, const char* coin) {
        auto list = manager.request(coin, account);
        waitIdle();
        return list;
    }
    static std::string control(const std::string& route, const std::string& body) {
        return Testing::SimEnvironment::sim().control(route, body);
    }
    static int simPositions() {
        rapidjson::Document d;
        d.Parse(control("futures/state", "{\"userId\":\"100001\"}").c_str());
        return static_cast<int>(d["positions"].Size());
    }

    // Held still at a moment of listed contracts, whatever the day the suite runs on.
    const Testing::HeldMarket held;
    std::shared_ptr<Account> account;
    int refreshes = 0;
    std::shared_ptr<Account> refreshed;  // the account of the last futures-account reload
    FuturesOrderWiring futuresOrders;
    FuturesAccountManager::TaskFactory userInfoTask;
};

}  // namespace

TEST_F(FuturesOrderTasksTest, PlaceFillAndCancelOnBothCoins) {
    auto& pending = *FuturesOrderPendingManager::getInstance();
    auto& history = *FuturesOrderHistoryManager::getInstance();

    // A limit buy far below the price waits; a market order on LTC fills at once.
    auto limit = place(order("1", kBtcWeek, "50", "2"));
    EXPECT_EQ(limit->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(refreshes, 1);
    const auto sent = received("future/api/trade.do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, std::string("isClient=5&symbol=0&current_symbol=0&type=1&contractId=") + kBtcWeek +
                                "&price=50&matchPrice=0&amount=2&leverRate=10");
    EXPECT_EQ(place(order("2", kLtcWeek, "0", "3", true))->getState(), OS::TASK_SUCCEEDED);

    auto btcOpen = load(pending, "BTC");
    ASSERT_EQ(btcOpen->size(), 1);
    EXPECT_EQ(btcOpen->get(0)->typeText(), L"买入开多");
    EXPECT_EQ(btcOpen->get(0)->contractText(), L"1218BTC");
    EXPECT_EQ(load(pending, "LTC")->size(), 0);
    auto ltcDone = load(history, "LTC");
    ASSERT_EQ(ltcDone->size(), 1);
    EXPECT_EQ(ltcDone->get(0)->status, FUTURES_ORDER_FILLED);
    EXPECT_EQ(ltcDone->get(0)->contractText(), L"1218LTC");

    // Cancel through the manager: one request, then the reload moves it to the history.
    const std::string id = btcOpen->get(0)->orderId;
    pending.cancelOrder(id, "com", kBtcWeek, btcOpen, account);
    pending.cancelOrder(id, "com", kBtcWeek, btcOpen, account);
    waitIdle();
    EXPECT_EQ(received("future/api/cancelorder.do").size(), 1u);
    EXPECT_EQ(load(pending, "BTC")->size(), 0);
    auto btcDone = load(history, "BTC");
    ASSERT_EQ(btcDone->size(), 1);
    EXPECT_EQ(btcDone->get(0)->statusText(), L"已撤销");

    // A sell above the price waits until the exchange fills it; a cancel then fails and says why.
    place(order("2", kBtcWeek, "1000000", "1"));
    btcOpen = load(pending, "BTC");
    ASSERT_EQ(btcOpen->size(), 1);
    const std::string sellId = btcOpen->get(0)->orderId;
    control("futures/fill", "{\"userId\":\"100001\",\"orderId\":\"" + sellId + "\"}");
    std::wstring why;
    auto sub = pending.cancelFailed.subscribe([&](const std::string&, const std::wstring& text) { why = text; });
    pending.cancelOrder(sellId, "com", kBtcWeek, btcOpen, account);
    waitIdle();
    EXPECT_EQ(btcOpen->get(0)->cancelState, CANCEL_FAILED);
    EXPECT_EQ(why, futuresErrorMessage(20015));
    pending.clearCancelFailed(0, btcOpen);
    EXPECT_EQ(btcOpen->get(0)->cancelState, CANCEL_NONE);
    EXPECT_EQ(load(pending, "BTC")->size(), 0);
    EXPECT_EQ(load(history, "BTC")->size(), 2);
}

TEST_F(FuturesOrderTasksTest, ClosingIsLimitedByThePositionAndCloseAllClosesIt) {
    place(order("1", kBtcWeek, "0", "4", true));
    place(order("2", kLtcWeek, "0", "5", true));
    ASSERT_EQ(simPositions(), 2);
    auto tooMany = place(order("3", kBtcWeek, "0", "5", true));
    EXPECT_EQ(tooMany->getState(), OS::TASK_FAILED);
    EXPECT_EQ(tooMany->getErrorText(), futuresErrorMessage(20016));

    API::FuturesDealAllParam btc;
    btc.type = "3";
    btc.contractId = kBtcWeek;
    API::FuturesDealAllParam ltc = btc;
    ltc.symbol = "1";
    ltc.type = "4";
    ltc.contractId = kLtcWeek;
    auto first = std::make_shared<FuturesDealAllTask>(btc, account);
    auto again = std::make_shared<FuturesDealAllTask>(btc, account);
    auto other = std::make_shared<FuturesDealAllTask>(ltc, account);
    auto& tasks = *OS::TaskManager::getInstance();
    ASSERT_TRUE(tasks.addTask(first));
    EXPECT_FALSE(tasks.addTask(again));  // the same position: one close per action
    ASSERT_TRUE(tasks.addTask(other));   // another position is not dropped
    Testing::pumpUntil([&] { return ended(*first) && ended(*other); });
    EXPECT_EQ(first->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(other->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(simPositions(), 0);
    auto done = load(*FuturesOrderHistoryManager::getInstance(), "BTC");
    int closeAll = 0;
    for (int i = 0; i < done->size(); ++i) closeAll += done->get(i)->priceText() == L"市价";
    EXPECT_EQ(closeAll, 1);
}

// Futures orders meet the contract's own book: a market order and a limit order that crosses
// it fill at once at the book's prices (the contract trades at a premium over its coin, the
// index: a fill at the index would be off by it); closing all sells at the bids and realises
// what the exchange valued the position at just before, and the account carries it.
TEST_F(FuturesOrderTasksTest, OrdersThatCrossTheBookFillAtTheBooksPrices) {
    auto book = [](const std::string& body) {
        rapidjson::Document d;
        d.Parse(control("market/book", body).c_str());
        return std::array<double, 3>{d["last"].GetDouble(), d["bid"].GetDouble(), d["ask"].GetDouble()};
    };
    auto lastOrder = [] {
        rapidjson::Document d;
        d.Parse(control("futures/orders", R"({"userId":"100001"})").c_str());
        const rapidjson::Value& o = d["orders"][d["orders"].Size() - 1];
        return std::array<double, 4>{o["status"].GetDouble(), o["dealAmount"].GetDouble(), o["priceAvg"].GetDouble(),
                                     o["closeProfit"].GetDouble()};
    };
    const std::string contract = std::string(R"({"site":"com","coin":"btc","contractId":")") + kBtcWeek + "\"}";
    const double index = book(R"({"site":"com","coin":"btc"})")[0];

    auto top = book(contract);
    ASSERT_EQ(place(order("1", kBtcWeek, "0", "10", true))->getState(), OS::TASK_SUCCEEDED);
    auto bought = lastOrder();
    EXPECT_EQ(bought[0], 2);
    EXPECT_EQ(bought[1], 10);
    EXPECT_NEAR(bought[2], top[2], top[2] * 5e-4) << "bought at the asks";
    EXPECT_GT(std::fabs(bought[2] - index), index * 1e-3) << "not at the index";

    // A short opened by a limit far under the bids: at the bids, not at its limit.
    top = book(contract);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.2f", top[1] * 0.97);
    ASSERT_EQ(place(order("2", kBtcWeek, limit, "3"))->getState(), OS::TASK_SUCCEEDED);
    auto shorted = lastOrder();
    EXPECT_EQ(shorted[0], 2);
    EXPECT_NEAR(shorted[2], top[1], top[1] * 5e-4) << "sold at the bids";

    rapidjson::Document state;
    state.Parse(control("futures/state", R"({"userId":"100001"})").c_str());
    double unrealised = 0;
    for (const auto& x : state["positions"].GetArray())
        if (x["side"].GetInt() == 1) {
            const double v = x["amount"].GetDouble() * 100;
            unrealised = v / x["price"].GetDouble() - v / book(contract)[0];
        }
    API::FuturesDealAllParam close;
    close.type = "3";
    close.contractId = kBtcWeek;
    top = book(contract);
    auto task = std::make_shared<FuturesDealAllTask>(close, account);
    run(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    auto closed = lastOrder();
    EXPECT_EQ(closed[1], 10);
    EXPECT_NEAR(closed[2], top[1], top[1] * 5e-4) << "closed at the bids";
    // A tick under the last price, and whatever the market moved in between (about two
    // ten-thousandths of a coin a second on 10 contracts); valued at the index instead, the two
    // were apart by the contract's premium, over three thousandths.
    EXPECT_NEAR(closed[3], unrealised, 1e-3);
    state.Parse(control("futures/state", R"({"userId":"100001"})").c_str());
    EXPECT_DOUBLE_EQ(state["figures"]["btc"]["cross"]["profitReal"].GetDouble(), closed[3]);
}

TEST_F(FuturesOrderTasksTest, BatchCancelSplitsPerContractAndSize) {
    auto& pending = *FuturesOrderPendingManager::getInstance();
    for (int i = 0; i < 21; ++i) place(order("1", kBtcWeek, "50", "1"));
    place(order("1", kBtcNext, "50", "1"));
    place(order("2", kLtcWeek, "1000000", "1"));
    ASSERT_EQ(load(pending, "BTC")->size(), 22);
    ASSERT_EQ(load(pending, "LTC")->size(), 1);

    // The first batch is refused: nothing after it is sent, and every id left is named.
    Testing::script("future/api/batchcancelorder.do", "{\"json\":{\"result\":false,\"errorCode\":20014}}");
    auto failing = std::make_shared<FuturesBatchCancelAllTask>("BTC", account);
    run(failing);
    EXPECT_EQ(failing->getState(), OS::TASK_FAILED);
    EXPECT_EQ(received("future/api/batchcancelorder.do").size(), 1u);
    EXPECT_EQ(failing->getNotCancelledIds().size(), 22u);
    EXPECT_NE(failing->getErrorText().find(futuresErrorMessage(20014)), std::wstring::npos);
    waitIdle();

    auto all = std::make_shared<FuturesBatchCancelAllTask>("BTC", account);
    run(all);
    EXPECT_EQ(all->getState(), OS::TASK_SUCCEEDED);
    const auto batches = received("future/api/batchcancelorder.do");
    ASSERT_EQ(batches.size(), 4u);  // 20 + 1 of this week, 1 of next week
    EXPECT_EQ(std::count(batches[1].body.begin(), batches[1].body.end(), '%'), 19);  // 20 ids, "," encoded
    EXPECT_EQ(load(pending, "BTC")->size(), 0);
    EXPECT_EQ(load(pending, "LTC")->size(), 1);

    auto ltc = std::make_shared<FuturesBatchCancelAllTask>("LTC", account);
    run(ltc);
    EXPECT_EQ(ltc->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(load(pending, "LTC")->size(), 0);
    auto none = std::make_shared<FuturesBatchCancelAllTask>("LTC", account);
    run(none);
    EXPECT_EQ(none->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(received("future/api/batchcancelorder.do").size(), 5u);
}

TEST_F(FuturesOrderTasksTest, ExpiredSessionTransportFailureAndDuplicates) {
    auto& pending = *FuturesOrderPendingManager::getInstance();
    place(order("1", kBtcWeek, "50", "1"));
    auto list = load(pending, "BTC");
    ASSERT_EQ(list->size(), 1);

    // A transport failure leaves the shown list as it was.
    Testing::script("future/api/getorder.do", "{\"close\":true}");
    load(pending, "BTC");
    EXPECT_EQ(list->size(), 1);
    // Another refusal empties it.
    Testing::script("future/api/getorder.do", "{\"json\":{\"result\":false,\"errorCode\":20014}}");
    load(pending, "BTC");
    EXPECT_EQ(list->size(), 0);
    load(pending, "BTC");
    ASSERT_EQ(list->size(), 1);

    // The BTC and LTC loads of one account both run.
    const size_t before = received("future/api/getorder.do").size();
    pending.request("BTC", account);
    pending.request("LTC", account);
    pending.request("LTC", account);
    waitIdle();
    EXPECT_EQ(received("future/api/getorder.do").size(), before + 2);

    // Either expired-session code logs the account out and keeps the list.
    for (const char* code : {"20000", "10000"}) {
        SCOPED_TRACE(code);
        account = login("com", "futurestrader");
        Testing::script("future/api/getorder.do",
                        std::string("{\"json\":{\"result\":false,\"errorCode\":") + code + "}}");
        const int windows = loginWindows;
        load(pending, "BTC");
        EXPECT_EQ(list->size(), 1);
        EXPECT_FALSE(account->isLoggedIn());
        EXPECT_EQ(loginWindows, windows + 1);
    }
}

TEST_F(FuturesOrderTasksTest, TrailOrdersPlaceListAndCancel) {
    auto& trail = *FuturesTrailOrderPendingManager::getInstance();
    API::FuturesTrailTradeParam p;
    p.contractId = kBtcWeek;
    p.price = "400";
    p.amount = "3";
    p.range = "0.005";
    auto placed = std::make_shared<FuturesTrailTradeTask>(p, account);
    run(placed);
    EXPECT_EQ(placed->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(refreshes, 0);  // a trail order holds nothing until it triggers
    waitIdle();

    auto list = load(trail, "BTC");
    ASSERT_EQ(list->size(), 1);
    const auto sent = received("future/api/listTrack.do");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().body, "isClient=5&symbol=0&status=0&currentPage=1&pageSize=20");

    trail.cancelOrder(list->get(0)->id, kBtcWeek, account);
    waitIdle();
    EXPECT_EQ(list->size(), 0);
    EXPECT_EQ(refreshes, 1);  // the futures account, not the spot one
    EXPECT_TRUE(received("api/userinfo.do").empty());

    // 20000 on a trail order is an expired session too, and says so (the strategy table's
    // text for 20000 is about parameters); so does the strategy code 10000.
    Testing::script("future/api/tradeTrack.do", "{\"json\":{\"errorCode\":\"20000\"}}");
    auto expired = std::make_shared<FuturesTrailTradeTask>(p, account);
    run(expired);
    EXPECT_EQ(expired->getState(), OS::TASK_FAILED);
    EXPECT_EQ(expired->getErrorText(), futuresErrorMessage(20000));
    EXPECT_FALSE(account->isLoggedIn());
    waitIdle();
    account = login("com", "futurestrader");
    Testing::script("future/api/cancelTrack.do", "{\"json\":{\"errorCode\":\"10000\"}}");
    auto cancelExpired = std::make_shared<FuturesTrailCancelTask>(API::FuturesCancelParam{"com", "5", kBtcWeek}, account);
    run(cancelExpired);
    EXPECT_EQ(cancelExpired->getErrorText(), strategyErrorMessage(10000));
    EXPECT_FALSE(account->isLoggedIn());
}

TEST_F(FuturesOrderTasksTest, ARecordOfAnotherSiteIsNotSent) {
    auto p = order("1", kBtcWeek, "50", "1");
    p.site = "cn";
    auto task = std::make_shared<FuturesTradeTask>(p, account);
    run(task);
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(received("future/api/trade.do").empty());
}

// Each request that moves futures money, answered without saying how it went: the task fails
// as of unknown outcome, nothing is sent again, and what it may have changed is reloaded for
// the task's own account, not for the account current meanwhile.
TEST_F(FuturesOrderTasksTest, AnswersWithoutAnOutcomeReloadTheTasksOwnAccount) {
    auto other = login("com", "meanwhile-current", "100002");
    AccountManager::getInstance()->setCurrentAccount(other);
    API::FuturesTrailTradeParam trail;
    trail.contractId = kBtcWeek;
    API::FuturesDealAllParam close;
    close.symbol = "1";
    close.contractId = kLtcWeek;
    const API::FuturesCancelParam cancel{"com", "77", kBtcWeek};
    struct Case {
        const char* path;
        std::function<std::shared_ptr<OS::Task>()> make;
        const char* reloaded;  // the list reloaded, with its coin's symbol
    };
    const Case cases[] = {
        {"future/api/trade.do", [&] { return std::make_shared<FuturesTradeTask>(order("1", kLtcWeek, "50", "1"), account); },
         "future/api/getorder.do symbol=1"},
        {"future/api/tradeTrack.do", [&] { return std::make_shared<FuturesTrailTradeTask>(trail, account); },
         "future/api/listTrack.do symbol=0"},
        {"future/api/cancelorder.do", [&] { return std::make_shared<FuturesOrderCancelTask>(cancel, account); },
         "future/api/getorder.do symbol=0"},
        {"future/api/batchcancelorder.do", [&] { return std::make_shared<FuturesBatchCancelTask>(cancel, account); },
         "future/api/getorder.do symbol=0"},
        {"future/api/cancelTrack.do", [&] { return std::make_shared<FuturesTrailCancelTask>(cancel, account); },
         "future/api/listTrack.do symbol=0"},
        {"future/api/futureDealAll.do", [&] { return std::make_shared<FuturesDealAllTask>(close, account); },
         "future/api/getorder.do symbol=1"},
    };
    for (const Case& c : cases) {
        // The trail kinds' envelope states its outcome in "errorCode" alone.
        const bool strategy = std::string(c.path).find("Track") != std::string::npos;
        for (const char* body : {"{}", strategy ? R"({"result":false})" : R"({"errorCode":20016})", "",
                                 R"({"result":true)"}) {
            SCOPED_TRACE(std::string(c.path) + " " + body);
            const std::string reloaded(c.reloaded);
            const std::string listPath = reloaded.substr(0, reloaded.find(' '));
            const size_t sent = received(c.path).size(), loaded = received(listPath).size();
            Testing::scriptBody(c.path, body);
            refreshes = 0;
            refreshed = nullptr;
            auto task = std::static_pointer_cast<AccountTask>(c.make());
            run(task);
            EXPECT_EQ(task->getState(), OS::TASK_FAILED);
            EXPECT_EQ(task->getErrorText(), API::kOutcomeUnknownText);
            waitIdle();
            EXPECT_EQ(received(c.path).size(), sent + 1);
            EXPECT_EQ(refreshes, 1);
            EXPECT_EQ(refreshed, account);
            const auto loads = received(listPath);
            ASSERT_EQ(loads.size(), loaded + 1);
            EXPECT_NE(loads.back().body.find(reloaded.substr(reloaded.find(' ') + 1)), std::string::npos)
                << loads.back().body;
        }
    }
}

// A cancel whose answer is lost is no failure: the order's outcome is unknown (it is not
// called failed), and the reload shows whether it went.
TEST_F(FuturesOrderTasksTest, ALostCancelAnswerMarksTheOutcomeUnknownUntilTheReloadTells) {
    auto& pending = *FuturesOrderPendingManager::getInstance();
    place(order("1", kBtcWeek, "50", "1"));
    auto list = load(pending, "BTC");
    ASSERT_EQ(list->size(), 1);
    const std::shared_ptr<FuturesOrder> cancelled = list->get(0);
    bool failed = false;
    auto sub = pending.cancelFailed.subscribe([&](const std::string&, const std::wstring&) { failed = true; });
    Testing::script("future/api/cancelorder.do", R"({"closeAfterAnswering":true})");
    pending.cancelOrder(cancelled->orderId, "com", kBtcWeek, list, account);
    waitIdle();
    EXPECT_FALSE(failed);
    EXPECT_EQ(cancelled->cancelState, CANCEL_UNKNOWN);
    EXPECT_EQ(received("future/api/cancelorder.do").size(), 1u);
    // The exchange did cancel it: the reload took it out of the open orders.
    EXPECT_EQ(list->size(), 0);
}

// A double click on cancel-all: the second is dropped while the first is held, and each batch
// is held by the task manager while it is on the wire. Another coin's cancel-all still runs.
TEST_F(FuturesOrderTasksTest, CancelAllTwiceSendsEachBatchOnce) {
    auto& pending = *FuturesOrderPendingManager::getInstance();
    place(order("1", kBtcWeek, "50", "1"));
    place(order("1", kBtcNext, "50", "1"));
    place(order("2", kLtcWeek, "1000000", "1"));
    ASSERT_EQ(load(pending, "BTC")->size(), 2);
    ASSERT_EQ(load(pending, "LTC")->size(), 1);
    Testing::script("future/api/batchcancelorder.do", R"({"hold":"first"})");
    auto& tasks = *OS::TaskManager::getInstance();
    auto first = std::make_shared<FuturesBatchCancelAllTask>("BTC", account);
    ASSERT_TRUE(tasks.addTask(first));
    EXPECT_FALSE(tasks.addTask(std::make_shared<FuturesBatchCancelAllTask>("BTC", account)));
    Testing::pumpUntil([] { return !received("future/api/batchcancelorder.do").empty(); });
    int heldBatches = 0;
    for (int i = 0; i < tasks.getTasks().size(); ++i)
        heldBatches += tasks.getTasks().get(i)->isInstanceOf(FuturesBatchCancelTask::classId);
    EXPECT_EQ(heldBatches, 1);
    EXPECT_EQ(Testing::release("first"), 1);
    auto ltc = std::make_shared<FuturesBatchCancelAllTask>("LTC", account);
    EXPECT_TRUE(tasks.addTask(ltc));
    Testing::pumpUntil([&] { return ended(*first) && ended(*ltc); });
    EXPECT_EQ(first->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(ltc->getState(), OS::TASK_SUCCEEDED);
    waitIdle();
    EXPECT_EQ(received("future/api/batchcancelorder.do").size(), 3u);
    EXPECT_EQ(load(pending, "BTC")->size(), 0);
    EXPECT_EQ(load(pending, "LTC")->size(), 0);
}

// What an accepted order, cancel or close changed is reloaded for the account it was made for,
// even when another account has become the current one meanwhile.
TEST_F(FuturesOrderTasksTest, AnAcceptedRequestReloadsItsOwnAccount) {
    auto other = login("com", "current-now", "100002");
    AccountManager::getInstance()->setCurrentAccount(other);
    auto placed = place(order("1", kBtcWeek, "50", "1"));
    ASSERT_EQ(placed->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(refreshed, account);
}
