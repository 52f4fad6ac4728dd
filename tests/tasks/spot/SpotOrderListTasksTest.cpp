// The order lists against the loopback exchange over TLS: every strategy kind loaded, paged
// and cancelled on both sites and coins; the duplicate rule with two coins; a failure without
// an answer keeping the list; one bad record skipped; refusals and session expiry; and the
// open plain orders loaded, cancelled and kept by their manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/TaskManager.h"
#include "model/Account2Maps.h"
#include "push/AccountChannelKinds.h"
#include "spot/SpotCancelState.h"
#include "spot/SpotOrderHistoryManager.h"
#include "spot/SpotOrderPendingManager.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/PushWiring.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/StrategyOrderWiring.h"
#include "tasks/SpotTradeRequestTask.h"
#include "tests/support/SioTestHelpers.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::NData;
using TaskTest::TaskFixture;

namespace {

// Milliseconds since 1970, kept as text because it is spliced unquoted into JSON. 1772323200000 is
// midnight UTC, so the tests that expect 08:00:00 also check that the exchange's zone is applied.
constexpr const char* kCreated = "1772323200000";  // 2026-03-01 08:00:00 at the exchange (UTC+8)

// One order of the exchange's store, with the fields of every kind.
std::string simOrder(int id, int symbol, int status) {
    // One record carries the fields of all kinds, so the same text can be seeded under any of
    // them. The creation time is the same in each record, so tests tell orders apart by id and
    // cannot rely on dates for the sequence.
    return "{\"id\":" + std::to_string(id) + ",\"symbol\":" + std::to_string(symbol) +
           ",\"status\":" + std::to_string(status) + ",\"type\":1,\"tradeType\":1,\"createdDate\":" + kCreated +
           ",\"tradeValue\":100,\"openAmount\":1.5,\"tradeBtcAmount\":1.5,\"tradeCnyPrice\":6500,"
           "\"tradeTriggerPrice\":6400,\"marketed\":0,\"range\":0.01,\"protePrice\":6600,\"depthRange\":0.001,"
           "\"singleAvg\":1,\"priceRange\":0.005,\"orderRatio\":0.25,\"singleMax\":1000,\"orderInterval\":30,"
           "\"dealValue\":0,\"spTriggerPrice\":7000,\"spPrice\":7001,\"slTriggerPrice\":6000,\"slPrice\":5999}";
}

// Shared base of the strategy and plain order tests. It attaches the managers that the tests then
// reach through their getInstance calls.
class OrderListFixture : public TaskFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the managers are attached on top of it. The
        // strategy kinds also hand over their own decoders, next to the attaching of their
        // managers.
        TaskFixture::SetUp();
        spotOrders.attachManagers();
        API::updateTradingRecordDecoders(&TASK::StrategyOrderWiring::putDecoders);
        strategyOrders.attachManagers();
        dataLayer.attachSpotAccounts();
    }

    // Held as members so the wiring lives through the whole test body and is destroyed before the
    // base fixture it was attached on.
    TASK::SpotOrderWiring spotOrders;
    TASK::StrategyOrderWiring strategyOrders;
    TASK::DataLayerWiring dataLayer;

    // Gives the user 25 working BTC orders (ids 1..25), 2 working LTC ones and 3 finished
    // BTC ones, of one strategy kind.
    static void seed(const std::string& userId, const std::string& kind, int base) {
        // Symbol 0 is BTC and 1 is LTC; status 1 is working and -1 finished. With base 1000 the
        // ids are 1001 to 1025 for working BTC, 1100 and 1101 for LTC, and 1200 to 1202 for
        // finished BTC.
        std::string orders;
        // Only the first record goes without a leading comma. The loop always leaves text behind,
        // so the later additions can put the comma without asking.
        for (int i = 1; i <= 25; ++i) orders += (orders.empty() ? "" : ",") + simOrder(base + i, 0, 1);
        orders += "," + simOrder(base + 100, 1, 1) + "," + simOrder(base + 101, 1, 1);
        for (int i = 0; i < 3; ++i) orders += "," + simOrder(base + 200 + i, 0, -1);
        Testing::SimEnvironment::sim().control(
            "rest/state", "{\"userId\":\"" + userId + "\",\"strategy\":{\"" + kind + "\":[" + orders + "]}}");
    }
    // Asks the exchange's own store, not the client's list, so a cancel that merely removed the
    // local row would be noticed. The order must exist there, since the answer is read without a
    // check.
    static int simStatus(const std::string& userId, const std::string& kind, int id) {
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim()
                    .control("rest/strategy", "{\"userId\":\"" + userId + "\",\"kind\":\"" + kind +
                                                  "\",\"id\":" + std::to_string(id) + "}")
                    .c_str());
        return d["order"]["status"].GetInt();
    }
    // Counts requests whose body contains the given text. The match is a plain substring, so the
    // part passed in has to be distinctive, such as a parameter name together with its id.
    static int countRequests(const std::string& path, const std::string& bodyPart) {
        int n = 0;
        for (const auto& r : received(path))
            if (r.body.find(bodyPart) != std::string::npos) ++n;
        return n;
    }
};

// The kind is not used in the class itself; it reaches the tests as TypeParam. As the base of each
// typed test depends on a template parameter, inherited members must be called through this->.
template <typename Kind>
class StrategyListTasksTest : public OrderListFixture {};

// Builds one traits struct per kind. Kind is pasted into the class names, so SpotIceberg gives
// SpotIcebergOrderList, SpotIcebergOrderHistoryManager and SpotIcebergOrderPendingManager; sim
// names the kind in the exchange's store, and member names the array in the list answer.
#define VELMOR_KIND(Name, Kind, SimKind, Path, Member, CancelPath)         \
    struct Name {                                                          \
        static constexpr const char* cancelPath = CancelPath;              \
        using List = Kind##OrderList;                                      \
        using History = Kind##OrderHistoryManager;                         \
        using Pending = Kind##OrderPendingManager;                         \
        static constexpr const char* sim = SimKind;                        \
        static constexpr const char* listPath = Path;                      \
        static constexpr const char* member = Member;                      \
    };
VELMOR_KIND(Iceberg, SpotIceberg, "iceberg", "api/showContinuousEntrust.do", "continuousEntrustList",
            "api/cancelContinuousEntrust.do")
VELMOR_KIND(Oco, SpotOco, "oco", "api/strategy/showOCOEntrust.do", "ocoList", "api/strategy/cancelOCOEntrust.do")
VELMOR_KIND(Trail, SpotTrail, "trail", "api/strategy/showTraceEntrust.do", "trackList",
            "api/strategy/cancelTraceEntrust.do")
VELMOR_KIND(Trigger, SpotTrigger, "trigger", "api/strategy/getPlanEntrust.do", "planList",
            "api/strategy/cancelPlanEntrust.do")
VELMOR_KIND(TWAP, SpotTWAP, "twap", "api/showInitiativeEntrust.do", "initiativeEntrustList",
            "api/cancelInitiativeEntrust.do")
#undef VELMOR_KIND

using Kinds = ::testing::Types<Iceberg, Oco, Trail, Trigger, TWAP>;
// Each typed test below is built and run once per kind, five times in all. A new kind needs a
// VELMOR_KIND line and an entry in Kinds.
TYPED_TEST_SUITE(StrategyListTasksTest, Kinds);

// Walks one order through its whole life per site: loaded, shown on the first page, cancelled
// once, gone from the list and marked cancelled in the exchange's store.
TYPED_TEST(StrategyListTasksTest, LoadPageAndCancelOnBothSitesAndCoins) {
    for (const std::string site : {"cn", "com"}) {
        SCOPED_TRACE(site);
        // Each site gets a user of its own, so the cancel made in the first pass does not change
        // the orders the second pass starts from.
        const std::string user = site == "cn" ? "100001" : "100002";
        this->seed(user, TypeParam::sim, 1000);
        auto account = this->login(site, "lists-" + site, user);
        auto* pending = TypeParam::Pending::getInstance();
        // BTC and LTC asked together: the LTC load is not dropped as a duplicate.
        auto btc = pending->getOrders("BTC", account);
        auto ltc = pending->getOrders("LTC", account);
        auto history = TypeParam::History::getInstance()->getOrders("BTC", account);
        // 25 BTC orders are working but a page holds 20, so 20 is the full result here. All three
        // loads are awaited together because their answers may come in any sequence.
        Testing::pumpUntil([&] { return btc->size() == 20 && ltc->size() == 2 && history->size() == 3; });
        this->settle();
        // Ids run down from 1025, so row 19 is 1025 - 19 = 1006. The five oldest, 1001 to 1005, do
        // not fit on the page.
        EXPECT_EQ(btc->get(0)->idText(), L"1025");  // newest first, one page of 20
        EXPECT_EQ(btc->get(19)->idText(), L"1006");
        EXPECT_EQ(ltc->get(0)->idText(), L"1101");
        EXPECT_EQ(history->get(0)->idText(), L"1202");
        EXPECT_EQ(btc->get(0)->createdText(), L"2026-03-01 08:00:00");
        EXPECT_FALSE(btc->isStale());

        // Counts are taken before the cancel and compared afterwards. Both passes cancel an order
        // with id 1025 on the same path, so a fixed expected count could mix up the two sites.
        const int assetsBefore = static_cast<int>(this->received("api/getAssets.do").size());
        const int cancelsBefore = this->countRequests(TypeParam::cancelPath, "id=1025");
        ASSERT_TRUE(pending->cancelOrder(L"1025", "BTC", account));
        // Checked before anything is pumped: the row must show the running cancel as soon as
        // cancelOrder returns, and that state is what turns the second call down.
        EXPECT_EQ(btc->get(0)->cancelState, kCancelRunning);
        EXPECT_FALSE(pending->cancelOrder(L"1025", "BTC", account));  // never twice
        // 24 working orders remain, more than one page, so a reload can fill the list up to 20
        // again. The size 19 is therefore only awaited, and after settling the test looks at the
        // first row instead.
        Testing::pumpUntil([&] { return btc->size() == 19; });
        this->settle();
        EXPECT_EQ(btc->get(0)->idText(), L"1024");
        EXPECT_EQ(this->simStatus(user, TypeParam::sim, 1025), -1);
        // Exactly one more request: the second call was refused locally and sent nothing.
        EXPECT_EQ(this->countRequests(TypeParam::cancelPath, "id=1025"), cancelsBefore + 1);
        // The balances reloaded are those of the account the cancel was for.
        // (the cancel went out with that account's session cookie). That reload runs beside
        // the list's own, which may answer first.
        Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().size() == 0; });
        const auto assets = this->received("api/getAssets.do");
        // Must hold before the next line: it proves a new balance request came in and that back()
        // is not called on an empty list.
        ASSERT_GT(static_cast<int>(assets.size()), assetsBefore);
        EXPECT_EQ(assets.back().cookie, this->received(TypeParam::cancelPath).back().cookie);
    }
}

// A lost connection says nothing about the orders, so the old rows stay and are only marked stale.
// The next good load has to take the mark away.
TYPED_TEST(StrategyListTasksTest, AFailureWithoutAnswerKeepsTheListStale) {
    this->seed("100001", TypeParam::sim, 0);
    auto account = this->login("cn", "stale");
    auto* pending = TypeParam::Pending::getInstance();
    auto list = pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 20; });
    this->settle();
    Testing::script(TypeParam::listPath, R"({"close":true})");
    // The returned list is ignored here and below. The test keeps watching the one from the first
    // request, which means the manager must go on filling that same object.
    pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->isStale(); });
    this->settle();
    EXPECT_EQ(list->size(), 20);
    pending->request("BTC", account);
    Testing::pumpUntil([&] { return !list->isStale(); });
    EXPECT_EQ(list->size(), 20);
}

TYPED_TEST(StrategyListTasksTest, OneBadRecordIsSkipped) {
    auto account = this->login("com", "bad-record");
    // Records 2 and 3 are the bad ones, with a creation time of 12345 and with none at all.
    // Records 1 and 4 have just an id and a time, so the absence of the other fields must not get
    // a record dropped.
    Testing::script(TypeParam::listPath,
                    std::string(R"({"json":{"result":true,")") + TypeParam::member + R"(":[{"id":1,"createdDate":)" +
                        kCreated + R"(},{"id":2,"createdDate":12345},{"id":3},{"id":4,"createdDate":)" + kCreated +
                        "}]}}");
    // The history manager reads from the same path as the open orders, so the script for listPath
    // applies to it too.
    auto list = TypeParam::History::getInstance()->request("LTC", account);
    Testing::pumpUntil([&] { return list->size() > 0; });
    ASSERT_EQ(list->size(), 2);
    // Record 4 comes second, after record 1: the rows keep the sequence of the answer and are not
    // sorted by id.
    EXPECT_EQ(list->get(1)->idText(), L"4");
}

// An answer that refuses empties the list, unlike a missing answer. Code 10005 leaves the session
// alone; code 10000 also logs the account out and opens one login window.
TYPED_TEST(StrategyListTasksTest, RefusalsClearAndTheExpiredSessionLogsOut) {
    this->seed("100001", TypeParam::sim, 0);
    auto account = this->login("cn", "refused");
    auto* pending = TypeParam::Pending::getInstance();
    auto list = pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 20; });
    this->settle();
    Testing::script(TypeParam::listPath, R"({"json":{"result":false,"errorCode":10005}})");
    pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 0; });
    this->settle();
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_EQ(this->loginWindows, 0);

    // Fills the list again, so that the emptying caused by the second refusal can be seen.
    pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 20; });
    this->settle();
    Testing::script(TypeParam::listPath, R"({"json":{"result":false,"errorCode":10000}})");
    pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 0; });
    this->settle();
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(this->loginWindows, 1);
    // Logged out: a request keeps the list and sends nothing.
    const size_t sent = this->received(TypeParam::listPath).size();
    // The count was taken after the logout, so an equal count after settling shows that this
    // request never reached the exchange.
    pending->request("BTC", account);
    this->settle();
    EXPECT_EQ(this->received(TypeParam::listPath).size(), sent);
}

TYPED_TEST(StrategyListTasksTest, ACancelWithoutAStatedOutcomeIsUnknownAndMayBeRetried) {
    this->seed("100001", TypeParam::sim, 0);
    auto account = this->login("cn", "retry");
    auto* pending = TypeParam::Pending::getInstance();
    auto list = pending->request("BTC", account);
    Testing::pumpUntil([&] { return list->size() == 20; });
    this->settle();
    // Newest first, row 3 of ids 25, 24, 23, 22 is order 22. The pointer is kept so the state can
    // be read from this object whatever happens to the list's rows.
    auto order = list->get(3);
    const std::wstring id = order->idText();
    // The exchange says nothing about the outcome: neither a success nor a refusal, and the
    // list is reloaded (held until the unknown outcome was seen).
    const size_t loads = this->received(TypeParam::listPath).size();
    // The cancel answer has neither a result nor an error code. The reload that follows is held
    // under the name "reload"; if it were answered at once, it could change the state before the
    // test saw kCancelUnknown.
    Testing::script(TypeParam::cancelPath, R"({"json":{}})");
    Testing::script(TypeParam::listPath, R"({"hold":"reload"})");
    ASSERT_TRUE(pending->cancelOrder(id, "BTC", account));
    Testing::pumpUntil([&] { return order->cancelState == kCancelUnknown; });
    // Repeated until it returns more than 0, because the reload request may not have arrived at
    // the exchange yet and there would be nothing to release.
    Testing::pumpUntil([] { return Testing::release("reload") > 0; });
    Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
    EXPECT_EQ(list->size(), 20);
    EXPECT_EQ(this->received(TypeParam::listPath).size(), loads + 1);
    // An unknown outcome does not block the order as a running cancel does. The scripted answer is
    // used up, so this time the exchange carries out the cancel and the list drops to 19.
    ASSERT_TRUE(pending->cancelOrder(id, "BTC", account));
    Testing::pumpUntil([&] { return list->size() == 19; });
}

// ---------------------------------------------------------------------------------------------
// Open plain orders.

class PlainOrderListTest : public OrderListFixture {
protected:
    // The amount is fixed at 2, so the unfilled part is 2 - dealt. Status 0 is open, 1 partly
    // filled and 2 filled; status and dealt are set apart and need not agree.
    static std::string plain(int id, const char* symbol, int status, double dealt = 0) {
        return "{\"id\":" + std::to_string(id) + ",\"symbol\":\"" + symbol + "\",\"type\":\"buy\",\"amount\":2," +
               "\"rate\":6500,\"avgRate\":0,\"dealAmount\":" + std::to_string(dealt) +
               ",\"status\":" + std::to_string(status) + ",\"createDate\":" + kCreated + "}";
    }
    // Orders 1, 2 and 3 are open BTC ones, 4 is open LTC and 5 is filled BTC. Open lists therefore
    // hold 3 and 1 rows, and the BTC history 1. The parameter changes just the fill of order 1.
    static void seedPlain(double dealtOfFirst = 0) {
        Testing::SimEnvironment::sim().control(
            "rest/state", "{\"userId\":\"100001\",\"spotOrders\":[" + plain(1, "btc_cny", 0, dealtOfFirst) + "," +
                              plain(2, "btc_cny", 1, 0.5) + "," + plain(3, "btc_cny", 0) + "," +
                              plain(4, "ltc_cny", 0) + "," + plain(5, "btc_cny", 2, 2) + "]}");
    }
    // Needs seedPlain and a login first, as it waits for exactly the three open BTC orders. The
    // list returned is the one later requests refill.
    std::shared_ptr<SpotOrderList> loadBtc(const std::shared_ptr<Account>& account) {
        auto list = SpotOrderPendingManager::getInstance()->requestOrders(account, "BTC");
        Testing::pumpUntil([&] { return list->size() == 3; });
        settle();
        return list;
    }
};

TEST_F(PlainOrderListTest, LoadBothCoinsHistoryAndCancel) {
    seedPlain();
    auto account = login("cn", "plain");
    auto* pending = SpotOrderPendingManager::getInstance();
    auto btc = pending->requestOrders(account, "BTC");
    auto ltc = pending->requestOrders(account, "LTC");
    auto history = SpotOrderHistoryManager::getInstance()->requestOrders(account, "BTC");
    Testing::pumpUntil([&] { return btc->size() == 3 && ltc->size() == 1 && history->size() == 1; });
    settle();
    EXPECT_EQ(btc->get(1)->statusLabel, L"部分成交");
    // Order 2 has 0.5 of its 2 filled, which leaves 1.5.
    EXPECT_EQ(btc->get(1)->unfilledAmount, L"1.5");
    EXPECT_EQ(btc->get(0)->priceText, L"¥6500");
    EXPECT_EQ(btc->get(0)->createDate, L"2026-03-01 08:00:00");
    EXPECT_EQ(history->get(0)->statusLabel, L"完全成交");
    for (const auto& r : received("api/getOrderHistory.do")) EXPECT_NE(r.body.find("pageLength=50"), std::string::npos);

    ASSERT_TRUE(pending->cancelOrder(L"3", "BTC", account, btc));
    // These rows stand in the store's sequence, 1, 2, 3, not newest first as the strategy lists
    // do, so order 3 is row 2.
    EXPECT_EQ(btc->get(2)->cancelState, kCancelRunning);
    EXPECT_FALSE(pending->cancelOrder(L"3", "BTC", account, btc));  // never twice
    Testing::pumpUntil([&] { return btc->size() == 2; });
    settle();
    EXPECT_EQ(received("api/cancelorder.do").size(), 1u);
    rapidjson::Document d;
    d.Parse(Testing::SimEnvironment::sim().control("spot/state", "{\"userId\":\"100001\"}").c_str());
    // Index 2 of the exchange's own store is order 3 again; -1 shows it was really cancelled there
    // and not just taken off the list.
    EXPECT_EQ(d["orders"][2]["status"].GetInt(), -1);
}

// A stated refusal ends in kCancelFailed and leaves the row in place. The failed state must not
// block a second try, which the exchange then answers normally and which brings the list from 3 to
// 2.
TEST_F(PlainOrderListTest, ARefusedCancelIsNoSuccessAndMayBeRetried) {
    seedPlain();
    auto account = login("com", "plain-refused");
    auto list = loadBtc(account);
    auto* pending = SpotOrderPendingManager::getInstance();
    Testing::script("api/cancelorder.do", R"({"json":{"result":false,"errorCode":10009}})");
    auto order = list->get(0);
    ASSERT_TRUE(pending->cancelOrder(order->orderId, "BTC", account, list));
    Testing::pumpUntil([&] { return order->cancelState == kCancelFailed; });
    settle();
    EXPECT_EQ(list->size(), 3);
    ASSERT_TRUE(pending->cancelOrder(order->orderId, "BTC", account, list));
    Testing::pumpUntil([&] { return list->size() == 2; });
}

TEST_F(PlainOrderListTest, ACancelWithoutAnOutcomeReloadsTheOpenOrders) {
    seedPlain();
    auto account = login("cn", "plain-unknown");
    auto list = loadBtc(account);
    auto* pending = SpotOrderPendingManager::getInstance();
    // Waits until no task is left, which covers both the cancel and the reload it sets off.
    // Waiting on a list size would not do, since the first case ends with the same 3 rows it began
    // with.
    auto waitAll = [] { Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }); };
    size_t loads = received("api/getOrderHistory.do").size();
    // An answer that says nothing: the order is marked unknown, never failed, and the list
    // reloaded; the reloaded page shows it still open.
    Testing::scriptBody("api/cancelorder.do", "{}");
    auto first = list->get(0);
    std::vector<int> states;
    // Notes the cancel state each time a row is announced as replaced. After waitAll only the
    // final state is left, so the states in between have to be collected as they pass.
    OS::Subscription seen = list->replaced.subscribe(
        [&](Util::List<std::shared_ptr<SpotOrder>>*, const int& i) { states.push_back(list->get(i)->cancelState); });
    ASSERT_TRUE(pending->cancelOrder(first->orderId, "BTC", account, list));
    waitAll();
    // Ends the recording before the second cancel, so the expected sequence holds the first one
    // alone.
    seen.reset();
    // Running when the cancel is sent, unknown on the empty answer, and none once the reloaded
    // page shows the order still open.
    EXPECT_EQ(states, (std::vector<int>{kCancelRunning, kCancelUnknown, kCancelNone}));
    EXPECT_EQ(first->cancelState, kCancelNone);
    EXPECT_EQ(list->size(), 3);
    // The expected count goes up by one with each check, so each cancel must cause exactly one
    // reload.
    EXPECT_EQ(received("api/getOrderHistory.do").size(), ++loads);
    // The exchange cancelled it but the answer was lost: the reload takes it out.
    Testing::script("api/cancelorder.do", R"({"closeAfterAnswering":true})");
    // Row 2 is order 3. The exchange carries out this cancel before the connection drops, so the
    // reload returns just orders 1 and 2.
    ASSERT_TRUE(pending->cancelOrder(list->get(2)->orderId, "BTC", account, list));
    waitAll();
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ(received("api/getOrderHistory.do").size(), ++loads);
    // One request per call: a lost answer must not make the program send the cancel again by
    // itself.
    EXPECT_EQ(received("api/cancelorder.do").size(), 2u);
}

// Code 10216 counts as an expired session here. The order ends as failed rather than unknown, and
// the open orders stay on show although the account is logged out.
TEST_F(PlainOrderListTest, ACancelInAnExpiredSessionLogsTheAccountOut) {
    seedPlain();
    auto account = login("cn", "plain-cancel-expired");
    auto list = loadBtc(account);
    Testing::script("api/cancelorder.do", R"({"json":{"result":false,"errorCode":10216}})");
    auto order = list->get(0);
    ASSERT_TRUE(SpotOrderPendingManager::getInstance()->cancelOrder(order->orderId, "BTC", account, list));
    Testing::pumpUntil([&] { return !account->isLoggedIn(); });
    EXPECT_EQ(loginWindows, 1);
    EXPECT_EQ(order->cancelState, kCancelFailed);
    EXPECT_EQ(list->size(), 3);
}

TEST_F(PlainOrderListTest, FailuresSessionExpiryAndAMissedPush) {
    seedPlain();
    auto account = login("cn", "plain-failures");
    auto list = loadBtc(account);
    auto* pending = SpotOrderPendingManager::getInstance();
    // No answer: the list stays, marked stale.
    Testing::script("api/getOrderHistory.do", R"({"close":true})");
    pending->requestOrders(account, "BTC");
    Testing::pumpUntil([&] { return list->isStale(); });
    settle();
    EXPECT_EQ(list->size(), 3);
    // A fill the push never told: the next load shows it.
    seedPlain(1.25);
    pending->requestOrders(account, "BTC");
    Testing::pumpUntil([&] { return !list->isStale(); });
    settle();
    EXPECT_DOUBLE_EQ(list->get(0)->dealAmountValue, 1.25);
    // The session expired: the account is logged out, the list kept; no load without a session.
    Testing::script("api/getOrderHistory.do", R"({"json":{"result":false,"errorCode":10216}})");
    pending->requestOrders(account, "BTC");
    Testing::pumpUntil([&] { return !account->isLoggedIn(); });
    settle();
    // Kept at 3 rows, whereas the strategy lists are emptied when their session expires.
    EXPECT_EQ(list->size(), 3);
    EXPECT_EQ(loginWindows, 1);
    const size_t sent = received("api/getOrderHistory.do").size();
    pending->requestOrders(account, "BTC");
    settle();
    EXPECT_EQ(received("api/getOrderHistory.do").size(), sent);
}

// The exchange's order pushes over a real socket.io connection, handed to the manager's
// delivery point as the order channel's handler will: new, partly filled, filled, cancelled.
TEST_F(PlainOrderListTest, OrderPushesKeepTheOpenListRight) {
    auto account = login("cn", "plain-pushed");
    auto* pending = SpotOrderPendingManager::getInstance();
    auto list = pending->requestOrders(account, "LTC");
    // Lets the first, empty load finish before any push is delivered, so its late answer cannot
    // overwrite what the pushes put in the list.
    settle();
    ASSERT_EQ(list->size(), 0);

    SioTest::Probe probe;
    auto client = SioTest::makeClient(probe);
    // Set before connecting, so that no message is missed between the connection opening and the
    // handler being there.
    probe.listen(*client, "m");
    client->connect(Testing::SimEnvironment::sim().url());
    ASSERT_TRUE(probe.waitFor("open")) << client->last_error();
    client->socket()->emit("login", sio::string_message::create("{'userid':'100001'}"));
    client->socket()->emit("addPushType", sio::string_message::create(SioTest::pushType("vq_info_ltc_order")));
    // Waits until the exchange counts the subscriber. An order placed earlier could have its push
    // sent before anyone was listening, and deliver(1) would wait in vain.
    SioTest::control("push/wait", R"({"channel":"vq_info_ltc_order","subscribers":1})");

    // Delivers the order pushes not delivered yet, to the program's delivery targets.
    TASK::PushWiring push;
    size_t delivered = 0;
    // The argument is the total number of order pushes expected since the start, not the number of
    // new ones. Events come in from the socket connection, so it waits for them first and then
    // hands them on from the test's own thread.
    const auto deliver = [&](size_t total) {
        EXPECT_TRUE(SioTest::eventually([&] {
            size_t k = 0;
            for (const std::string& e : probe.events())
                if (e.rfind("m:[{\"type\":\"vq_info_ltc_order\"", 0) == 0) ++k;
            return k >= total;
        })) << probe.describe();
        size_t k = 0;
        for (const std::string& e : probe.events()) {
            // Other messages are skipped without being counted, because k++ is reached only for
            // order pushes. With delivered at 1 and two pushes present, the first has k = 0 and is
            // skipped, the second has k = 1 and is delivered.
            if (e.rfind("m:[{\"type\":\"vq_info_ltc_order\"", 0) != 0 || k++ < delivered) continue;
            rapidjson::Document d;
            // Skips the two characters "m:" that stand before the JSON.
            d.Parse(e.c_str() + 2);
            // Read and handed on as the account connection's order handler does.
            const auto order = SIO::SpotOrderKind::parseOrder("cn", d[0]["data"]);
            ASSERT_TRUE(order) << e;
            SIO::SpotOrderKind::deliverOrder(*push.targets(), account, "LTC", order);
        }
        // Takes the number found, which may be above total if more pushes have come in meanwhile;
        // none of them is delivered a second time.
        delivered = k;
    };

    API::SpotTradeRequestParam p;
    p.account = account;
    p.symbol = "ltc_cny";
    p.type = "sell";
    p.rate = "4000";  // far over the market: it rests until the test fills it
    p.amount = "50";
    auto trade = std::make_shared<TASK::SpotTradeRequestTask>(p);
    run(trade);
    ASSERT_EQ(trade->getState(), OS::TASK_SUCCEEDED);
    // The cast gives whole digits without decimals, fit to be put into the JSON of the fill
    // commands.
    const std::string orderId = std::to_string(static_cast<int64_t>(trade->getResponse()->orderId));
    deliver(1);
    ASSERT_EQ(list->size(), 1);
    auto order = list->get(0);
    EXPECT_EQ(order->statusLabel, L"未成交");

    // Fills 20 of the 50, which leaves 30 open. The later command names no amount and fills the
    // rest.
    Testing::SimEnvironment::sim().control("spot/fill", R"({"userId":"100001","orderId":)" + orderId + R"(,"amount":20})");
    deliver(2);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->get(0), order);  // updated in place
    EXPECT_EQ(order->statusLabel, L"部分成交");
    EXPECT_EQ(order->unfilledAmount, L"30");

    Testing::SimEnvironment::sim().control("spot/fill", R"({"userId":"100001","orderId":)" + orderId + "}");
    deliver(3);
    EXPECT_EQ(list->size(), 0);  // filled: no longer open

    settle();  // the first trade task is let go: a second one is not its duplicate
    // The assignment also drops the test's hold on the first task, whose parameters were the same.
    run(trade = std::make_shared<TASK::SpotTradeRequestTask>(p));
    deliver(4);
    ASSERT_EQ(list->size(), 1);
    ASSERT_TRUE(pending->cancelOrder(list->get(0)->orderId, "LTC", account, list));
    deliver(5);  // the cancel's push may come before its reply
    // Either the push or the reply may remove the row, so the test waits for the empty list and
    // not for one of the two.
    Testing::pumpUntil([&] { return list->size() == 0; });
    // Closes the connection and waits for its end while the probe still exists, so no late event
    // reaches a destroyed handler.
    client->sync_close();
}

}  // namespace
