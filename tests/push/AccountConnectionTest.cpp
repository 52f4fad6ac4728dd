// Account connections through the account manager, against the loopback exchange: only the
// current account's channels are subscribed, a logout closes and retires the connection, a
// session without a usable user id gets none, and the quit closes them with the sites' links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushTargets.h"
#include "push/AccountSioClientMap.h"
#include "push/CloseAllSioClientsTask.h"
#include "push/ExchangeSioClientMap.h"
#include "push/PushServices.h"
#include "tests/push/PushTestSupport.h"

using namespace Velmor;
using namespace Velmor::SIO;
using namespace PushTest;

namespace {

class AccountConnectionTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        manager = NData::AccountManager::getInstance();
        manager->services = NData::AccountManager::Services();
        // The accounts' map and the manager's push services as the program's push wiring makes
        // them; what the connections deliver does not matter here.
        accounts = AccountSioClientMap::getInstance();
        accounts->attach(std::make_shared<const PushTargets>());
        attachAccountPushServices(*manager);
    }
    void TearDown() override {
        for (const std::string& key : loggedIn) manager->logout(key);
        manager->services = NData::AccountManager::Services();
        pumpUntil([this] { return accounts->size() == 0; });
        SimTest::TearDown();
    }

    // A logged-in account whose session carries the user id (or none when userId is empty).
    std::shared_ptr<NData::Account> login(const std::string& site, const std::string& name, const std::string& userId) {
        auto cookies = std::make_shared<API::CookieStore>();
        cookies->addCookieLine(hostOf(site) + "\tFALSE\t/\tTRUE\t0\tcoin_session_id\tS1");
        if (!userId.empty()) cookies->addCookieLine(hostOf(site) + "\tFALSE\t/\tTRUE\t0\tcoin_session_user_id\t" + userId);
        const std::string key = manager->login(site, name, false, cookies);
        EXPECT_FALSE(key.empty());
        loggedIn.push_back(key);
        return NData::AccountList::getInstance()->get(key);
    }

    std::shared_ptr<SioClient> clientOf(const std::shared_ptr<NData::Account>& a) {
        return accounts->containsKey(a->getName()) ? accounts->get(a->getName()) : nullptr;
    }

    // What each announced user's connection sent after its announcement, by user id.
    static std::map<std::string, std::vector<std::string>> eventsByUser() {
        std::map<std::string, std::string> userOfClient;
        std::map<std::string, std::vector<std::string>> out;
        for (const SentEvent& e : sentEvents()) {
            if (e.event == "login") {
                userOfClient[e.client] = e.arg;
                out[e.arg].push_back("login");
            } else if (userOfClient.count(e.client)) {
                out[userOfClient[e.client]].push_back(e.event + (e.arg.find("vq_") != std::string::npos ? "" : "?"));
            }
        }
        return out;
    }

    static std::vector<std::string> repeated(const std::string& event, int n) { return std::vector<std::string>(n, event); }

    // Whether every link is there and in that state.
    static bool allInState(const std::vector<std::shared_ptr<SioClient>>& links, SioClientState state) {
        for (const auto& link : links)
            if (!link || link->getState() != state) return false;
        return true;
    }

    NData::AccountManager* manager = nullptr;
    AccountSioClientMap* accounts = nullptr;
    std::vector<std::string> loggedIn;
};

}  // namespace

TEST_F(AccountConnectionTest, SwitchingAccountsMovesTheSubscriptionsToTheNewCurrentAccount) {
    auto a = login("cn", "alice", "100001");
    manager->setCurrentAccount(a);
    ASSERT_TRUE(clientOf(a));
    EXPECT_TRUE(clientOf(a)->isAccountConnection());
    ASSERT_TRUE(pumpUntil([&] { return clientOf(a)->getState() == SIO_OPEN; }));
    waitSim("\"event\":\"addPushType\",\"events\":18");

    auto b = login("com", "bob", "100002");
    manager->setCurrentAccount(b);
    waitSim("\"event\":\"addPushType\",\"events\":36");
    waitSim("\"event\":\"removePushType\",\"events\":18");

    auto byUser = eventsByUser();
    std::vector<std::string> expectedA{"login"};
    for (const std::string& e : repeated("addPushType", 18)) expectedA.push_back(e);
    for (const std::string& e : repeated("removePushType", 18)) expectedA.push_back(e);
    EXPECT_EQ(byUser["{'userid':'100001'}"], expectedA);
    std::vector<std::string> expectedB{"login"};
    for (const std::string& e : repeated("addPushType", 18)) expectedB.push_back(e);
    EXPECT_EQ(byUser["{'userid':'100002'}"], expectedB);
    // A's connection stays open, its channels off.
    EXPECT_EQ(clientOf(a)->getState(), SIO_OPEN);
    for (const auto& h : clientOf(a)->getHandlers()) EXPECT_FALSE(h->isSubscribed());

    // The current account made current again: off, then on, on the same connection.
    sentEvents(true);
    const auto before = clientOf(b);
    manager->setCurrentAccount(b);
    EXPECT_EQ(clientOf(b), before);
    waitSim("\"event\":\"addPushType\",\"events\":18");
    byUser.clear();
    const auto events = sentEvents();
    ASSERT_EQ(events.size(), 36u);
    for (size_t i = 0; i < 36; ++i) EXPECT_EQ(events[i].event, i < 18 ? "removePushType" : "addPushType") << i;
}

TEST_F(AccountConnectionTest, LoggingOutClosesTheConnectionAndALaterLoginMakesANewOne) {
    auto a = login("com", "carol", "100003");
    manager->setCurrentAccount(a);
    auto first = clientOf(a);
    ASSERT_TRUE(first);
    ASSERT_TRUE(pumpUntil([&] { return first->getState() == SIO_OPEN; }));
    waitSim("\"event\":\"addPushType\",\"events\":18");
    sentEvents(true);

    const int retiredBefore = accounts->retiredClients.size();
    manager->logout(a->getName());
    loggedIn.clear();
    EXPECT_FALSE(clientOf(a));
    EXPECT_EQ(accounts->retiredClients.size(), retiredBefore + 1);
    ASSERT_TRUE(pumpUntil([&] { return first->getState() == SIO_CLOSED; }));
    waitSim("\"connected\":0");
    const auto events = sentEvents();
    ASSERT_EQ(events.size(), 18u);
    for (const auto& e : events) EXPECT_EQ(e.event, "removePushType");
    // A retired connection is not kept connected, and once closed it is let go with its
    // network thread: a logout leaves nothing running behind.
    Platform::TestLoop::advance(60000);
    EXPECT_EQ(first->getState(), SIO_CLOSED);
    ASSERT_TRUE(pumpUntil([&] { return accounts->retiredClients.size() == retiredBefore; }));

    auto again = login("com", "carol", "100003");
    manager->setCurrentAccount(again);
    ASSERT_TRUE(clientOf(again));
    EXPECT_NE(clientOf(again), first);
}

TEST_F(AccountConnectionTest, LoggingOutAnAccountThatIsNotCurrentSendsNoUnsubscriptions) {
    auto a = login("cn", "dave", "100004");
    manager->setCurrentAccount(a);
    ASSERT_TRUE(pumpUntil([&] { return clientOf(a)->getState() == SIO_OPEN; }));
    waitSim("\"event\":\"addPushType\",\"events\":18");
    auto b = login("cn", "erin", "100005");
    manager->setCurrentAccount(b);
    waitSim("\"event\":\"removePushType\",\"events\":18");
    waitSim("\"event\":\"addPushType\",\"events\":36");
    sentEvents(true);
    auto aClient = clientOf(a);
    manager->logout(a->getName());
    ASSERT_TRUE(pumpUntil([&] { return aClient->getState() == SIO_CLOSED; }));
    waitSim("\"connected\":1");
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(AccountConnectionTest, ASessionWithoutAUsableUserIdGetsNoConnection) {
    auto noId = login("cn", "frank", "");
    manager->setCurrentAccount(noId);
    EXPECT_FALSE(clientOf(noId));
    accounts->setSubscribed(noId->getName(), true);
    accounts->close(noId->getName());

    testing::internal::CaptureStderr();
    auto badId = login("cn", "grace", "1001'},{'x':'1");
    manager->setCurrentAccount(badId);
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(clientOf(badId));
    EXPECT_NE(notes.find("not all digits"), std::string::npos);
    EXPECT_EQ(notes.find("1001"), std::string::npos) << "the id itself is never written";
}

TEST_F(AccountConnectionTest, AnAccountConnectionIsConnectedAgainWhileItsAccountIsLoggedIn) {
    auto a = login("cn", "heidi", "100006");
    manager->setCurrentAccount(a);
    auto client = clientOf(a);
    ASSERT_TRUE(pumpUntil([&] { return client->getState() == SIO_OPEN; }));
    waitSim("\"event\":\"addPushType\",\"events\":18");
    sentEvents(true);
    control("push/disconnect");
    ASSERT_TRUE(pumpUntil([&] { return client->getState() == SIO_CLOSED; }));
    Platform::TestLoop::advance(SioClient::reconnectPolicy().delayMs);
    waitSim("\"event\":\"addPushType\",\"events\":18");
    EXPECT_EQ(client->getState(), SIO_OPEN);
    EXPECT_EQ(sentEvents().front().event, "login");
}

// The quit with the exchange hung: it holds every connection open and answers nothing, so
// each link has dropped and waits on an attempt, or on the close of the link it gave up.
// Closing them (the quit's close step, then the stop of every connection once the loop has
// ended) takes them together, however many links hang: no close waits for the exchange, and no
// network thread has to be stopped at its bound.
TEST_F(AccountConnectionTest, QuitWithTheExchangeHungWaitsForNoLink) {
    sim().setHeartbeat(1000, 1000);
    ExchangeSioClientMap* sites = ExchangeSioClientMap::getInstance();
    sites->build(std::make_shared<const PushTargets>());
    auto a = login("cn", "ivan", "100007");
    manager->setCurrentAccount(a);
    auto b = login("com", "judy", "100008");
    manager->setCurrentAccount(b);
    const std::vector<std::shared_ptr<SioClient>> links{sites->get("cn"), sites->get("com"), clientOf(a), clientOf(b)};
    const auto allIn = [&links](SioClientState state) { return allInState(links, state); };
    ASSERT_TRUE(pumpUntil([&] { return allIn(SIO_OPEN); }));
    sim().suspend();
    // The server's pings stop: each link notices within the heartbeat (1 s + 1 s) and retries.
    const bool dropped = pumpUntil([&] { return allIn(SIO_RECONNECTING); });

    auto closeAll = std::make_shared<CloseAllSioClientsTask>();
    OS::TaskManager::getInstance()->addTask(closeAll);
    // On a loop clock that stands still: the closes end without waiting out any of their time.
    const bool closed = pumpUntil([&] { return closeAll->getState() == OS::TASK_SUCCEEDED; });
    const bool threadsEnded = stopPushConnections();
    sim().resume();

    ASSERT_TRUE(dropped);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(allIn(SIO_CLOSED));
    EXPECT_TRUE(threadsEnded) << "a network thread was stopped at its bound: a link was left waiting on the exchange";
    ExchangeSioClientMap::destroyInstance();
}

// The quit as the exchange stops answering, before any link has noticed: every link still
// looks open, and the exchange keeps its connections but confirms no close. The quit's close
// step gives the closes a short while together and ends with the links unconfirmed; the stop
// of every connection after the loop then cuts them instead of waiting for the exchange, and
// each network thread ends on its own, before its bound, however many links hang (each
// account's link has a thread of its own).
TEST_F(AccountConnectionTest, QuitRightAsTheExchangeHangsCutsTheLinksAndWaitsForNone) {
    std::vector<std::shared_ptr<SioClient>> links;
    const char* const sites[] = {"cn", "com", "cn", "com"};
    for (int i = 0; i < 4; ++i) {
        auto account = login(sites[i], "hung" + std::to_string(i), "10010" + std::to_string(i));
        manager->setCurrentAccount(account);
        links.push_back(clientOf(account));
    }
    const auto allIn = [&links](SioClientState state) { return allInState(links, state); };
    ASSERT_TRUE(pumpUntil([&] { return allIn(SIO_OPEN); }));
    sim().suspend();

    auto closeAll = std::make_shared<CloseAllSioClientsTask>();
    OS::TaskManager::getInstance()->addTask(closeAll);
    Platform::TestLoop::runUntilIdle();
    // The exchange confirms no close: the closes' shared wait runs out.
    Platform::TestLoop::advance(CloseAllSioClientsTask::kQuitCloseWaitMs);
    const bool closed = pumpUntil([&] { return closeAll->getState() == OS::TASK_SUCCEEDED; });
    const bool unconfirmed = allIn(SIO_OPEN);
    const bool threadsEnded = stopPushConnections();
    sim().resume();

    ASSERT_TRUE(closed);
    EXPECT_TRUE(unconfirmed) << "the exchange was meant to confirm no close";
    EXPECT_TRUE(threadsEnded) << "a network thread was stopped at its bound: a link was left waiting on the exchange";
}
