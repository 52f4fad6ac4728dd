// Accounts, their hourly refresh on the virtual clock, the account manager and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Task.h"
#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsList.h"
#include "model/AccountSettingsManager.h"
#include "store/RawAccountList.h"
#include "platform/win32/MessageLoopClock.h"
#include "tests/model/TestSupport.h"

using namespace Velmor::NData;
using Velmor::OS::Exception;
using Velmor::OS::Task;
using Velmor::Platform::TestLoop;
using Log = std::vector<std::string>;

namespace {
// A user-info request double: the test decides whether it succeeds or fails.
struct FakeUserInfoTask : Task {
    static inline std::vector<FakeUserInfoTask*> running;
    void run() override { running.push_back(this); }
    void succeed() { finish(); }
    void failNow() { fail(std::make_shared<Exception>()); }
};

struct AccountFixture : ::testing::Test {
    void SetUp() override {
        TestLoop::runUntilIdle();
        FakeUserInfoTask::running.clear();
        AccountManager::getInstance()->attach(userInfoTask);
    }
    void TearDown() override {
        AccountManager::getInstance()->detach();
        TestLoop::runUntilIdle();
    }
    // The refresh asks the program's account manager for its task.
    const Account::UserInfoTaskFactory userInfoTask = [this](const std::shared_ptr<Account>& a) {
        ++tasksMade;
        lastFor = a;
        return std::make_shared<FakeUserInfoTask>();
    };
    int tasksMade = 0;
    std::shared_ptr<Account> lastFor;
};

// A manager on its own list, whose services write what they are asked into a log.
struct ManagerFixture : AccountFixture {
    AccountList list;
    AccountManager manager{list};
    Log log;
    int currentChanged = 0;
    AccountList::IndexCallback onCurrent = [this](Velmor::Util::List<std::shared_ptr<Account>>*,
                                                   const int& i) {
        ++currentChanged;
        log.push_back("current " + (i < 0 ? std::string("none") : list.get(i)->loginName));
    };
    void SetUp() override {
        AccountFixture::SetUp();
        list.currentChanged.add(&onCurrent);
        auto name = [this](const std::string& key) { return list.get(key)->loginName; };
        auto& s = manager.services;
        s.openPush = [this](const std::shared_ptr<Account>& a) { log.push_back("open " + a->loginName); };
        s.closePush = [=](const std::string& k) { log.push_back("close " + name(k)); };
        s.setPushSubscribed = [=](const std::string& k, bool on) {
            log.push_back(std::string(on ? "sub " : "unsub ") + name(k));
        };
        s.requestSpotAccount = [this](const std::shared_ptr<Account>& a) { log.push_back("spot " + a->loginName); };
        s.requestFuturesAccount = [this](const std::shared_ptr<Account>& a) {
            log.push_back("futures " + a->loginName);
        };
        s.requestBorrowAccount = [this](const std::shared_ptr<Account>& a) {
            log.push_back("borrow " + a->loginName);
        };
        s.forgetRememberedLogin = [=](const std::string& k) { log.push_back("forget " + name(k)); };
        s.openLoginWindow = [this] { log.push_back("login window"); };
    }
    void TearDown() override {
        for (int i = 0; i < list.size(); ++i) list.get(i)->setLoggedIn(false);
        AccountFixture::TearDown();
    }
    std::shared_ptr<Account> logIn(const char* site, const char* name, bool remember = false) {
        const std::string key = manager.login(site, name, remember, std::make_shared<Velmor::API::CookieStore>());
        return key.empty() ? nullptr : list.get(key);
    }
};
}  // namespace

TEST_F(AccountFixture, KeyAndDisplayName) {
    Account a("u", "cn");
    EXPECT_EQ(a.getName(), "cn.7b774effe4a349c6dd82ad4f4f21d34c");
    EXPECT_EQ(a.displayName, L"中国站 u");
    EXPECT_EQ(Account("u", "com").displayName, L"国际站 u");
    EXPECT_FALSE(a.loggedIn);
    EXPECT_FALSE(a.remember);
    EXPECT_THROW(Account("u", "us"), Exception);
}

TEST_F(AccountFixture, CookieStoreTakesCopies) {
    auto a = std::make_shared<Account>("u", "cn");
    auto given = std::make_shared<Velmor::API::CookieStore>();
    given->addCookieLine("h\tFALSE\t/\tFALSE\t0\tsid\tabc");
    a->setCookieStore(given);
    EXPECT_NE(a->getCookieStore(), given);
    auto own = a->getCookieStore();
    a->setCookieStore(own);  // its own store: unchanged
    EXPECT_EQ(a->getCookieStore(), own);
    int lines = 0;
    for (auto it = own->iterator(); it->hasNext(); it->next()) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(AccountFixture, HourlyRefreshOnTheVirtualClock) {
    auto a = std::make_shared<Account>("refresher", "cn");
    a->setLoggedIn(true);
    TestLoop::advance(Account::REFRESH_INTERVAL_MS - 1);
    EXPECT_EQ(tasksMade, 0);
    TestLoop::advance(1);
    ASSERT_EQ(tasksMade, 1);
    EXPECT_EQ(lastFor, a);
    ASSERT_EQ(FakeUserInfoTask::running.size(), 1u);

    // A successful reply: next refresh one hour later.
    FakeUserInfoTask::running.back()->succeed();
    TestLoop::advance(Account::REFRESH_INTERVAL_MS - 1);
    EXPECT_EQ(tasksMade, 1);
    TestLoop::advance(1);
    ASSERT_EQ(tasksMade, 2);

    // A failed one: retried two seconds later.
    FakeUserInfoTask::running.back()->failNow();
    TestLoop::advance(Account::REFRESH_RETRY_MS - 1);
    EXPECT_EQ(tasksMade, 2);
    TestLoop::advance(1);
    EXPECT_EQ(tasksMade, 3);

    // Logged out: nothing pending any more.
    FakeUserInfoTask::running.back()->succeed();
    a->setLoggedIn(false);
    TestLoop::advance(3 * Account::REFRESH_INTERVAL_MS);
    EXPECT_EQ(tasksMade, 3);
}

TEST_F(AccountFixture, LoggedOutRefreshSendsNothingAndReArms) {
    auto a = std::make_shared<Account>("sleeper", "cn");
    a->setLoggedIn(true);
    a->loggedIn = false;  // as a logout from the task's own failure path would leave it
    TestLoop::advance(Account::REFRESH_INTERVAL_MS);
    EXPECT_EQ(tasksMade, 0);
    a->loggedIn = true;
    TestLoop::advance(Account::REFRESH_INTERVAL_MS);
    EXPECT_EQ(tasksMade, 1);  // it kept re-arming hourly
    FakeUserInfoTask::running.back()->succeed();
    a->setLoggedIn(false);
}

// Logging in again must leave one refresh chain, whatever the last login left behind: the
// hourly re-arming of a failed refresh, or a refresh request still under way.
TEST_F(AccountFixture, LoggingInAgainKeepsOneRefreshPerHour) {
    auto a = std::make_shared<Account>("again", "cn");
    a->setLoggedIn(true);
    TestLoop::advance(Account::REFRESH_INTERVAL_MS);
    ASSERT_EQ(tasksMade, 1);
    // The request fails in transport: the task logs the account out, then fails.
    a->setLoggedIn(false);
    FakeUserInfoTask::running.back()->failNow();
    TestLoop::advance(Account::REFRESH_RETRY_MS);  // the retry finds it logged out, re-arms
    EXPECT_EQ(tasksMade, 1);
    TestLoop::advance(Account::REFRESH_INTERVAL_MS / 2);
    a->setLoggedIn(true);
    TestLoop::advance(Account::REFRESH_INTERVAL_MS - 1);
    EXPECT_EQ(tasksMade, 1);  // the old chain's turn came and went without a request
    TestLoop::advance(1);
    ASSERT_EQ(tasksMade, 2);

    // Logged out and in again while that request is under way: its answer arms nothing.
    a->setLoggedIn(false);
    a->setLoggedIn(true);
    FakeUserInfoTask::running.back()->succeed();
    TestLoop::advance(Account::REFRESH_INTERVAL_MS);
    EXPECT_EQ(tasksMade, 3);  // one request for the hour, not two
    FakeUserInfoTask::running.back()->succeed();
    TestLoop::advance(Account::REFRESH_INTERVAL_MS);
    EXPECT_EQ(tasksMade, 4);
    FakeUserInfoTask::running.back()->succeed();
    a->setLoggedIn(false);
}

TEST_F(ManagerFixture, LoginTwiceAndAgainAfterLogout) {
    auto a = logIn("cn", "alice");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->loggedIn);
    EXPECT_EQ(manager.login("cn", "alice", true, nullptr), "");
    EXPECT_FALSE(a->remember);  // the refused login touched nothing
    manager.logout(a->getName());
    EXPECT_FALSE(a->loggedIn);
    EXPECT_EQ(logIn("cn", "alice"), a);  // the same object again
    // Callers that pass the cookies before the remember flag reach the same login.
    EXPECT_EQ(manager.login("cn", "alice", true, std::make_shared<Velmor::API::CookieStore>()), "");
    manager.logout(a->getName());
    EXPECT_EQ(manager.login("cn", "alice", true, std::make_shared<Velmor::API::CookieStore>()),
              a->getName());
    EXPECT_TRUE(a->remember);
    EXPECT_EQ(currentChanged, 0);  // login alone selects nothing
    EXPECT_THROW(manager.login("us", "x", false, nullptr), Exception);
}

TEST_F(ManagerFixture, SetCurrentAccountSubscribesAndRequestsData) {
    auto a = logIn("cn", "alice");
    auto b = logIn("com", "bob");
    manager.setCurrentAccount(a);
    EXPECT_EQ(log, (Log{"current alice", "open alice", "spot alice", "futures alice", "borrow alice"}));
    log.clear();
    manager.setCurrentAccount(b);
    EXPECT_EQ(log, (Log{"unsub alice", "current bob", "open bob", "spot bob", "futures bob", "borrow bob"}));
    log.clear();
    manager.setCurrentAccount(b);  // again: no selection notice, channels and data again
    EXPECT_EQ(log, (Log{"unsub bob", "open bob", "spot bob", "futures bob", "borrow bob"}));
    log.clear();
    manager.clearCurrentAccount();
    EXPECT_EQ(log, (Log{"unsub bob", "current none"}));
    EXPECT_THROW(manager.setCurrentAccount(std::make_shared<Account>("stranger", "cn")), Exception);
}

TEST_F(ManagerFixture, LogoutOfTheCurrentAccountSwitchesLikeAUserWould) {
    auto x = logIn("com", "xavier");
    auto c = logIn("cn", "carol");
    auto d = logIn("cn", "dave", true);
    // Key order decides which is "first": compute the expected one from the list.
    std::shared_ptr<Account> firstCn = list.indexOf(c) < list.indexOf(d) ? c : d;
    std::shared_ptr<Account> current = firstCn == c ? d : c;
    manager.setCurrentAccount(current);
    current->remember = false;
    log.clear();
    currentChanged = 0;
    manager.logout(current->getName());
    const std::string n = firstCn->loginName;
    EXPECT_EQ(log, (Log{"close " + current->loginName, "unsub " + current->loginName, "current " + n,
                        "open " + n, "spot " + n, "futures " + n, "borrow " + n,
                        "forget " + current->loginName}));
    EXPECT_EQ(currentChanged, 1);
    EXPECT_EQ(list.getCurrent(), firstCn);
    EXPECT_TRUE(list.contains(current->getName()));  // it stays in the list

    // Logging out a non-current account leaves the selection alone.
    log.clear();
    manager.logout(x->getName());
    EXPECT_EQ(list.getCurrent(), firstCn);
    EXPECT_EQ(log, (Log{"close xavier", "forget xavier"}));

    // The last logged-in account: no current account afterwards.
    log.clear();
    manager.logout(firstCn->getName());
    EXPECT_EQ(list.getCurrentIndex(), -1);
    EXPECT_THROW(list.getCurrent(), Exception);
    manager.logout("cn.unknown");  // nothing
    manager.logout(firstCn->getName());  // already out: nothing
    EXPECT_EQ(std::count(log.begin(), log.end(), "close " + firstCn->loginName), 1);
}

TEST_F(ManagerFixture, SessionExpiryLogsOutOnceAndOpensOneLoginWindow) {
    auto a = logIn("cn", "erin");
    manager.setCurrentAccount(a);
    log.clear();
    manager.handleSessionExpired(a->getName());
    manager.handleSessionExpired(a->getName());
    EXPECT_EQ(std::count(log.begin(), log.end(), "close erin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "login window"), 1);
    EXPECT_FALSE(a->loggedIn);
}

TEST_F(ManagerFixture, ListIsOrderedByKey) {
    for (const char* n : {"p", "q", "r"}) logIn("com", n);
    for (const char* n : {"s", "t"}) logIn("cn", n);
    for (int i = 1; i < list.size(); ++i) EXPECT_LT(list.get(i - 1)->getName(), list.get(i)->getName());
    EXPECT_EQ(list.get(0)->getFirstNamePart(), "cn");
    EXPECT_EQ(list.get(1)->getFirstNamePart(), "cn");
}

TEST(AccountSettingsManager, SettersAndNotifications) {
    AccountSettingsList list;
    AccountSettingsManager m(list);
    Log modes, autos, any;
    AccountSettingsManager::Listeners::Callback onMode = [&](const std::string& k) { modes.push_back(k); };
    AccountSettingsManager::Listeners::Callback onAuto = [&](const std::string& k) { autos.push_back(k); };
    AccountSettingsManager::Listeners::Callback onAny = [&](const std::string& k) { any.push_back(k); };
    m.marginModeChanged.add(&onMode);
    m.autoMarginChanged.add(&onAuto);
    m.changed.add(&onAny);

    auto fresh = m.getSettings("com.k");
    EXPECT_EQ(fresh->tradePasswordEnabled, 0);
    EXPECT_FALSE(fresh->strategyOrdersEnabled);
    EXPECT_FALSE(fresh->trailOrdersEnabled);
    EXPECT_EQ(fresh->futuresMarginMode, 1);

    m.setFuturesMarginMode(1, "com.new");  // 1 is the creation value
    m.setFuturesMarginMode(2, "com.k");
    m.setFuturesMarginMode(2, "com.k");
    EXPECT_EQ(modes, Log{"com.k"});
    m.setFuturesAutoMargin(1, "com.k");
    m.setFuturesAutoMargin(1, "com.k");
    EXPECT_EQ(autos, Log{"com.k"});
    EXPECT_EQ(any, (Log{"com.k", "com.k"}));  // one per real change, of either setting

    struct {
        int required, enabled;
    } pw[] = {{0, 1}, {1, 0}, {2, 0}};
    for (const auto& c : pw) {
        m.setTradePasswordRequired("cn.a", c.required);
        EXPECT_EQ(m.getSettings("cn.a")->tradePasswordEnabled, c.enabled) << c.required;
    }
    m.setTradePasswordEnabled("cn.a", 2);
    EXPECT_EQ(m.getSettings("cn.a")->tradePasswordEnabled, 2);

    struct {
        int64_t flags;
        bool strategy, trail;
    } flags[] = {{(1 << 6) | (1 << 20), true, true}, {1 << 6, true, false}, {0, false, false},
                 {~((int64_t(1) << 6) | (int64_t(1) << 20)), false, false}};
    for (const auto& c : flags) {
        m.setSettingFlags("cn.a", c.flags);
        EXPECT_EQ(m.getSettings("cn.a")->strategyOrdersEnabled, c.strategy) << c.flags;
        EXPECT_EQ(m.getSettings("cn.a")->trailOrdersEnabled, c.trail) << c.flags;
    }
    EXPECT_EQ(any.size(), 2u);  // the password and flag setters tell nobody
    // Opening futures trading is told once per real change (the order window follows it).
    m.setFuturesEnabled("cn.b", true);
    m.setFuturesEnabled("cn.b", true);
    EXPECT_TRUE(m.getSettings("cn.b")->futuresEnabled);
    EXPECT_FALSE(m.getSettings("cn.a")->futuresEnabled);
    EXPECT_EQ(any, (Log{"com.k", "com.k", "cn.b"}));
    // Ordered by key whatever the order of creation.
    EXPECT_EQ(list.get(0)->getName(), "cn.a");
    EXPECT_EQ(list.get(list.size() - 1)->getName(), "com.new");
    m.marginModeChanged.remove(&onMode);
    m.autoMarginChanged.remove(&onAuto);
    m.changed.remove(&onAny);
}

TEST_F(ManagerFixture, RememberedLoginsBecomeAccountsOnce) {
    auto* rows = RawAccountList::getInstance();
    auto row = [](const char* site, const char* name) {
        auto r = std::make_shared<RawAccount>();
        r->exchange_name = site;
        r->login_name = name;
        r->name = makeAccountKey(site, name);
        return r;
    };
    auto present = logIn("cn", "kept", false);
    rows->add(row("cn", "kept"));
    rows->add(row("com", "memo"));
    manager.loadRememberedAccounts();
    rows->clear();

    auto memo = list.get(makeAccountKey("com", "memo"));
    EXPECT_TRUE(memo->remember);
    EXPECT_FALSE(memo->loggedIn);
    EXPECT_EQ(list.get(makeAccountKey("cn", "kept")), present);  // skipped: already there
    EXPECT_FALSE(present->remember);
    EXPECT_EQ(list.size(), 2);

    // Logging a remembered account in with remember off, then out, forgets its row.
    EXPECT_EQ(logIn("com", "memo", false), memo);
    EXPECT_FALSE(memo->remember);
    log.clear();
    manager.logout(memo->getName());
    EXPECT_EQ(log.back(), "forget memo");
}
