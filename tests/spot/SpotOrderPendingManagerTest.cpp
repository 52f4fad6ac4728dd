// The open plain spot orders between loads: pushed changes inserted, updated in place and
// removed; a reload that keeps the stored orders only when nothing changed; the reset of a
// shown cancel failure by row index.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "model/Account2Maps.h"
#include "model/AccountKeys.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/AccountChannelKinds.h"
#include "spot/SpotCancelState.h"
#include "spot/SpotOrderPendingManager.h"
#include "push/PushTargets.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

// An order as a reply element gives it: status 0 open, 1 partly filled, 2 filled, -1 cancelled.
std::shared_ptr<SpotOrder> order(int id, int status, double amount = 1, double dealt = 0) {
    const std::string json = "{\"orders_id\":" + std::to_string(id) + ",\"type\":\"buy\",\"amount\":" +
                             std::to_string(amount) + ",\"deal_amount\":" + std::to_string(dealt) +
                             ",\"rate\":6500,\"avg_rate\":0,\"status\":" + std::to_string(status) +
                             ",\"createDate\":1772323200000}";
    rapidjson::Document d;
    d.Parse(json.c_str());
    auto o = SpotOrder::fromJson(d, std::wstring(L"¥"));
    EXPECT_TRUE(o);
    return o;
}

std::shared_ptr<SpotOrderList> listOf(std::vector<std::shared_ptr<SpotOrder>> orders) {
    auto list = std::make_shared<SpotOrderList>();
    for (auto& o : orders) list->add(o);
    return list;
}

class SpotOrderPendingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logged out: requestOrders makes the list and sends nothing.
        AccountManager::getInstance()->login("cn", "plain-" + std::to_string(++serial), false,
                                             std::make_shared<API::CookieStore>());
        account = AccountList::getInstance()->get(makeAccountKey("cn", "plain-" + std::to_string(serial)));
        AccountManager::getInstance()->logout(account->getName());
        list = manager->requestOrders(account, "BTC");
        manager->onOrdersLoaded(account, 1, listOf({order(1, 0), order(2, 1, 2, 0.5), order(3, 0)}));
        subs.push_back(list->added.subscribe([this](Util::List<std::shared_ptr<SpotOrder>>*, const int& i) {
            events.push_back("added " + std::to_string(i));
        }));
        subs.push_back(list->replaced.subscribe([this](Util::List<std::shared_ptr<SpotOrder>>*, const int& i) {
            events.push_back("replaced " + std::to_string(i));
        }));
        subs.push_back(list->removed.subscribe([this](Util::List<std::shared_ptr<SpotOrder>>*, const int& i) {
            events.push_back("removed " + std::to_string(i));
        }));
        subs.push_back(list->cleared.subscribe(
            [this](Util::List<std::shared_ptr<SpotOrder>>*) { events.push_back("cleared"); }));
        subs.push_back(Account2PendingSpotOrderList::getInstance()->replaced.subscribe(
            [this](Util::Map<std::string, std::shared_ptr<SpotOrderList>>*, const std::string&) {
                events.push_back("map replaced");
            }));
    }
    void TearDown() override { Platform::TestLoop::runUntilIdle(); }

    std::vector<std::wstring> ids() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->size(); ++i) out.push_back(list->get(i)->orderId);
        return out;
    }

    static inline int serial = 0;
    SpotOrderPendingManager* manager = SpotOrderPendingManager::getInstance();
    // Pushed orders go to the open-order manager, as the program's delivery targets send them.
    SIO::PushTargets targets = [] {
        SIO::PushTargets t;
        SpotOrderPendingManager::putPushDeliveries(t);
        return t;
    }();
    std::shared_ptr<Account> account;
    std::shared_ptr<SpotOrderList> list;
    std::vector<OS::Subscription> subs;
    std::vector<std::string> events;
};

TEST_F(SpotOrderPendingManagerTest, PushesKeepTheOpenListRight) {
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(9, 0));  // new
    EXPECT_EQ(ids(), (std::vector<std::wstring>{L"9", L"1", L"2", L"3"}));
    auto stored = list->get(2);
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(2, 1, 2, 1.5));  // partly filled further
    EXPECT_EQ(list->get(2), stored);  // updated in place
    EXPECT_DOUBLE_EQ(stored->dealAmountValue, 1.5);
    EXPECT_EQ(stored->unfilledAmount, L"0.5");
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(2, 2, 2, 2));   // filled
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(1, -1));        // cancelled
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(77, 2));        // never listed
    EXPECT_EQ(ids(), (std::vector<std::wstring>{L"9", L"3"}));
    EXPECT_EQ(events, (std::vector<std::string>{"added 0", "replaced 2", "removed 2", "removed 1"}));
    // The other coin's list was never asked for: nothing is made.
    SIO::SpotOrderKind::deliverOrder(targets, account, "LTC", order(5, 0));
    EXPECT_FALSE(Account2PendingSpotOrderList::getInstance()->containsKey(futuresAccountKey(account, "LTC")));
}

TEST_F(SpotOrderPendingManagerTest, APushEndsACancellingState) {
    list->get(0)->cancelState = kCancelRunning;
    SIO::SpotOrderKind::deliverOrder(targets, account, "BTC", order(1, 1, 1, 0.25));
    EXPECT_EQ(list->get(0)->cancelState, kCancelNone);
    // The cancel's late answer then changes nothing.
    manager->onCancelResult(account, "BTC", L"1", true);
    EXPECT_EQ(list->size(), 3);
}

TEST_F(SpotOrderPendingManagerTest, AReloadComparesStateNotJustIds) {
    auto first = list->get(0);
    first->cancelState = kCancelRunning;
    manager->onOrdersLoaded(account, 1, listOf({order(1, 0), order(2, 1, 2, 0.5), order(3, 0)}));
    EXPECT_EQ(list->get(0), first);  // unchanged: the stored orders and their states stay
    EXPECT_TRUE(events.empty());
    // A missed push (order 2 dealt further) is repaired by the next load.
    manager->onOrdersLoaded(account, 1, listOf({order(1, 0), order(2, 1, 2, 1.0), order(3, 0)}));
    EXPECT_DOUBLE_EQ(list->get(1)->dealAmountValue, 1.0);
    EXPECT_EQ(events.front(), "cleared");
    EXPECT_EQ(events.size(), 4u);
    // A refusal (null) empties the list.
    manager->onOrdersLoaded(account, 1, nullptr);
    EXPECT_EQ(list->size(), 0);
}

TEST_F(SpotOrderPendingManagerTest, ALoadWithoutAnswerKeepsTheListStale) {
    manager->onOrdersUnavailable(account, 1);
    EXPECT_EQ(list->size(), 3);
    EXPECT_TRUE(list->isStale());
    EXPECT_EQ(events, std::vector<std::string>{"map replaced"});
    manager->onOrdersLoaded(account, 1, listOf({order(1, 0), order(2, 1, 2, 0.5), order(3, 0)}));
    EXPECT_FALSE(list->isStale());
    EXPECT_EQ(events, (std::vector<std::string>{"map replaced", "map replaced"}));
}

TEST_F(SpotOrderPendingManagerTest, CancelResultsAndTheFailureReset) {
    list->get(1)->cancelState = kCancelRunning;
    manager->onCancelResult(L"2", false, list);
    EXPECT_EQ(list->get(1)->cancelState, kCancelFailed);
    // Row indexes come from a window a second ago: out of range or another state is ignored.
    for (int index : {-1, 3, 99, 0}) manager->clearCancelFailed(index, list);
    EXPECT_EQ(list->get(1)->cancelState, kCancelFailed);
    manager->clearCancelFailed(1, list);
    EXPECT_EQ(list->get(1)->cancelState, kCancelNone);
    manager->clearCancelFailed(1, nullptr);

    auto third = list->get(2);
    third->cancelState = kCancelRunning;
    manager->onCancelResult(account, "BTC", L"3", true);
    EXPECT_EQ(third->cancelState, kCancelCancelled);
    EXPECT_EQ(ids(), (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(events, (std::vector<std::string>{"replaced 1", "replaced 1", "removed 2"}));
    // A cancel for an order the list does not hold sends nothing.
    EXPECT_FALSE(manager->cancelOrder(L"404", "BTC", account, list));
}

}  // namespace
