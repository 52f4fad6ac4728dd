// The user-information task and the two-step login task against the loopback exchange: what
// they send, what they store for the account, and how each outcome ends them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "rest/requests/LoginRequests.h"
#include "rest/tasks/GoogleAuthTask.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"
#include "tests/support/SimEnvironment.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

// Each test drives a real task against the loopback exchange: a helper builds a cookie store or a
// logged-in account, the task runs to its end while the main loop is pumped, and the test then
// reads the task, the account and the requests the exchange recorded. The account list, account
// manager and settings manager are process-wide singletons that the fixture does not empty, so
// tests use login names of their own. Scripted replies and recorded requests are reset before each
// test, and again inside tests that loop over cases or count requests.
class LoginTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
    }
    // Drops the user-information factory that the refresh test attaches, so the singleton does not
    // carry it into the next test.
    void TearDown() override { NData::AccountManager::getInstance()->detach(); }

    static void runTask(const std::shared_ptr<OS::Task>& task) {
        task->start();
        waitForEnd(task);
    }
    // Pumps until the task reaches one of its three end states. TASK_CANCELLING is not among them,
    // so a task that has been cancelled is waited for until it has really ended.
    static void waitForEnd(const std::shared_ptr<OS::Task>& task) {
        pumpUntil([&task] {
            auto s = task->getState();
            return s == OS::TASK_SUCCEEDED || s == OS::TASK_FAILED || s == OS::TASK_CANCELLED;
        });
    }

    // A logged-in account of the account manager whose cookies hold a session of `userId`.
    static std::shared_ptr<NData::Account> loggedIn(const std::string& loginName,
                                                    const std::string& userId) {
        auto store = std::make_shared<CookieStore>();
        store->addCookieLine(sessionCookieLine(userId));
        // The key comes back empty when the account is already logged in, so a login name may be
        // reused only after its account was logged out.
        const std::string key =
            NData::AccountManager::getInstance()->login("cn", loginName, false, store);
        // A fatal ASSERT cannot be used here, since it needs a function returning void. A failed
        // login is therefore recorded and the lookup still goes on with the empty key.
        EXPECT_FALSE(key.empty());
        return NData::AccountList::getInstance()->find(key);
    }

    // Settings are looked up by account name on every call, so an expectation reads what the
    // manager holds now and not an object fetched before the task ran.
    static std::shared_ptr<NData::AccountSettings> settingsOf(const std::shared_ptr<NData::Account>& a) {
        return NData::AccountSettingsManager::getInstance()->getSettings(a->getName());
    }

    // The cookie store of a password login, as the login window hands it to the two-step
    // task: the session the exchange opened for a login that still needs its code.
    static std::shared_ptr<CookieStore> passwordStep(const std::string& loginName) {
        auto d = run(new LoginRequest(), LoginRequest::Url::create("cn", loginName, "secret"));
        EXPECT_TRUE(d.response);
        auto store = std::make_shared<CookieStore>();
        // The reply's raw cookie lines are replayed into an empty store, so the store holds
        // nothing but what the login answer set.
        for (const auto& line : d.cookieLines) store->addCookieLine(line);
        return store;
    }

    // A missing cookie reads as an empty string, which lets callers test for presence with
    // empty().
    static std::string cookieValue(const std::shared_ptr<CookieStore>& store, const std::string& name) {
        return store->cookies.containsKey(name) ? store->cookies.get(name) : std::string();
    }
};

}  // namespace

TEST_F(LoginTasksTest, UserInfoForAnAccountStoresItsFlags) {
    // settingFlag 1048640 is 1048576 + 64, that is bits 20 and 6 and no others, so both order
    // flags expected below come from this one number.
    SimEnvironment::sim().control("rest/state",
                                  R"({"userId":"100201","tradePasswordRequired":0,"settingFlag":1048640})");
    auto account = loggedIn("flags", "100201");
    // Starts from the opposite of the expected value, so the 1 checked below can only have been
    // stored by the task.
    NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 0);

    auto task = std::make_shared<TASK::UserInfoRequestTask>(account);
    EXPECT_EQ(task->getSite(), "cn");
    runTask(task);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    ASSERT_TRUE(task->getResponse());
    EXPECT_EQ(task->getResponse()->nickName, "trader100201");

    auto s = settingsOf(account);
    EXPECT_EQ(s->tradePasswordEnabled, 1);  // no password required: enabled
    EXPECT_TRUE(s->strategyOrdersEnabled);  // bit 6
    EXPECT_TRUE(s->trailOrdersEnabled);     // bit 20
    EXPECT_TRUE(account->isLoggedIn());

    auto r = receivedRequests();
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].path, "api/userinfo.do");
    EXPECT_EQ(r[0].body, "isClient=5");
    EXPECT_NE(r[0].cookie.find("coin_session_id="), std::string::npos);
}

// The exchange's own accounts: the trader of the demo has strategy and trailing orders opened
// (its strategy orders go through), the two-step account has not (the order window refuses
// them), nor has any other user.
TEST_F(LoginTasksTest, TheDemoTraderHasStrategyTradingOpened) {
    struct Case {
        const char* userId;
        bool opened;
    };
    const Case cases[] = {{"100100", true}, {"100103", true}, {"100101", false}, {"100209", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        resetSim();
        // The user id is part of the login name, giving each case an account of its own:
        // "demo100100", "demo100103" and so on.
        auto account = loggedIn(std::string("demo") + c.userId, c.userId);
        auto task = std::make_shared<TASK::UserInfoRequestTask>(account);
        runTask(task);
        ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
        EXPECT_EQ(settingsOf(account)->strategyOrdersEnabled, c.opened);
        EXPECT_EQ(settingsOf(account)->trailOrdersEnabled, c.opened);
    }
}

// Whichever way the request fails, the account ends logged out and its stored settings stay as
// they were. Only the kind of exception tells a transport failure from a reply that arrived but
// was refused.
TEST_F(LoginTasksTest, UserInfoFailuresLogTheAccountOutAndKeepItsSettings) {
    struct Case {
        const char* name;
        const char* script;  // "" for the exchange's own answer to an unknown session
        bool transport;
    };
    const Case cases[] = {
        {"refused reply (expired session)", "", false},
        {"HTTP 500", R"({"status":500})", true},
        {"connection closed", R"({"close":true,"times":3})", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSim();
        // The counter gives "expired0", "expired1" and "expired2", so each case starts from a
        // newly logged-in account and the logout seen below belongs to that case.
        auto account = loggedIn("expired" + std::to_string(n++), "100202");
        NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 0);
        // Looks at the first character: an empty script takes the else branch, where the exchange
        // answers by itself.
        if (*c.script) {
            script("api/userinfo.do", c.script);
        } else {
            // A session the exchange does not know.
            account->getCookieStore()->cookies.clear();
            // The store keeps the raw lines beside the parsed map. Both are emptied, or the valid
            // session would survive in one of them.
            account->getCookieStore()->lines.clear();
            // Tab-separated cookie-file fields: domain, subdomain flag, path, secure flag, expiry,
            // name, value. Expiry 0 marks a session cookie.
            account->getCookieStore()->addCookieLine("localhost\tFALSE\t/\tFALSE\t0\tcoin_session_id\tgone");
        }
        auto task = std::make_shared<TASK::UserInfoRequestTask>(account);
        runTask(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_FALSE(account->isLoggedIn());
        EXPECT_EQ(settingsOf(account)->tradePasswordEnabled, 0);
        EXPECT_TRUE(task->getException());
        // Leaves only this case when there is no exception to inspect; a fatal assertion would
        // skip the remaining cases as well.
        if (!task->getException()) continue;
        // True for an HTTP status error or a broken connection. The refused reply must give false
        // here, although it too ends with an exception.
        EXPECT_EQ(task->getException()->isInstanceOf(HttpResponseException::classId) ||
                      task->getException()->isInstanceOf(ConnectionException::classId),
                  c.transport);
    }
}

TEST_F(LoginTasksTest, UserInfoWithoutAccountKeepsTheAnswersCookiesApart) {
    auto given = std::make_shared<CookieStore>();
    given->addCookieLine(sessionCookieLine("100203"));
    // Counted before the run, to show afterwards that the answer's cookie was not added to the
    // caller's store.
    const int givenLines = given->lines.size();
    script("api/userinfo.do", R"({"setCookies":["fresh=1; Path=/"]})");

    auto task = std::make_shared<TASK::UserInfoRequestTask>("cn", given);
    runTask(task);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    ASSERT_TRUE(task->getResponse());
    EXPECT_EQ(task->getResponse()->nickName, "trader100203");
    // The task's store holds what the answer left; the given store is untouched.
    EXPECT_EQ(cookieValue(task->getCookieStore(), "fresh"), "1");
    EXPECT_FALSE(cookieValue(task->getCookieStore(), "coin_session_id").empty());
    // Compares the pointers: the task must work on a store of its own, not on the one it was
    // given.
    EXPECT_NE(task->getCookieStore(), given);
    EXPECT_EQ(given->lines.size(), givenLines);
    EXPECT_FALSE(given->cookies.containsKey("fresh"));
}

// Covers the way from Account::refresh() through the attached factory to the stored flag, with no
// task object in the test's hands.
TEST_F(LoginTasksTest, AccountRefreshRunsTheUserInfoTask) {
    // The program attaches this factory at start-up (the data layer's wiring, whose own
    // suite checks that it does).
    const NData::Account::UserInfoTaskFactory userInfoTask = [](const std::shared_ptr<NData::Account>& a) {
        return std::static_pointer_cast<OS::Task>(std::make_shared<TASK::UserInfoRequestTask>(a));
    };
    // Attached before the account is created and refreshed; TearDown detaches it again.
    NData::AccountManager::getInstance()->attach(userInfoTask);
    SimEnvironment::sim().control("rest/state", R"({"userId":"100204","tradePasswordRequired":1})");
    auto account = loggedIn("hourly", "100204");
    // The exchange reports that a password is required, which is stored as 0. Starting at 1 makes
    // that change visible to the wait below.
    NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 1);

    // What the hourly post runs: the task goes through the task manager and stores the flags.
    account->refresh();
    // refresh() hands back no task to wait on, so the test watches its effects: first the request
    // reaching the exchange, then the setting changing once the reply has been handled.
    pumpUntil([] { return !receivedRequests().empty(); });
    pumpUntil([&account] { return settingsOf(account)->tradePasswordEnabled == 0; });
    EXPECT_TRUE(account->isLoggedIn());
}

TEST_F(LoginTasksTest, TwoStepLoginRegistersTheAccountWithTheNewSession) {
    // The exchange knows this login as "totp-alice", while the task below is given "alice". The
    // account key is built from the name given to the task.
    auto store = passwordStep("totp-alice");
    const std::string firstSession = cookieValue(store, "coin_session_id");
    ASSERT_FALSE(firstSession.empty());
    // Forgets the password login's request, so the count below covers the task alone. The session
    // opened by that login stays valid.
    resetSim();

    auto task = std::make_shared<GoogleAuthTask>("cn", "123456", store, true, "alice");
    runTask(task);
    EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_TRUE(task->getErrorText().empty());
    EXPECT_EQ(task->getAccountKey(), NData::makeAccountKey("cn", "alice"));

    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 2u);  // the code, then exactly one user-information call
    EXPECT_EQ(r[0].path, "api/submitTotpCode.do");
    EXPECT_EQ(r[0].body, "isClient=5&totpCode=123456");
    // The code is sent under the session of the password step, which is how the exchange ties it
    // to that login.
    EXPECT_NE(r[0].cookie.find("coin_session_id=" + firstSession), std::string::npos);
    EXPECT_EQ(r[1].path, "api/userinfo.do");

    auto account = NData::AccountList::getInstance()->find(task->getAccountKey());
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_TRUE(account->remember);
    const std::string newSession = cookieValue(account->getCookieStore(), "coin_session_id");
    EXPECT_FALSE(newSession.empty());
    // An accepted code brings a new session. The user-information call and the registered account
    // must both use it, not the one from the password step.
    EXPECT_NE(newSession, firstSession);
    EXPECT_NE(r[1].cookie.find("coin_session_id=" + newSession), std::string::npos);
    // The nickname is "trader" followed by the user id from the cookie. Without that cookie the
    // expected value becomes "?", so the check fails instead of reading a missing key.
    EXPECT_EQ(task->getNickName(), account->getCookieStore()->cookies.containsKey("coin_session_user_id")
                                       ? "trader" + account->getCookieStore()->cookies.get("coin_session_user_id")
                                       : std::string("?"));

    // The same login again: the account is logged in already, so no key comes back.
    auto again = std::make_shared<GoogleAuthTask>("cn", "123456", passwordStep("totp-alice"), true, "alice");
    runTask(again);
    EXPECT_EQ(again->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(again->getAccountKey(), "");
}

TEST_F(LoginTasksTest, WithoutLoginNameTheAccountIsNamedByItsNickname) {
    auto task = std::make_shared<GoogleAuthTask>("cn", "654321", passwordStep("totp-qq"), false, "");
    runTask(task);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    ASSERT_FALSE(task->getNickName().empty());
    // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
    EXPECT_EQ(task->getNickName().rfind("trader", 0), 0u);
    EXPECT_EQ(task->getAccountKey(), NData::makeAccountKey("cn", task->getNickName()));
    auto account = NData::AccountList::getInstance()->find(task->getAccountKey());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->loginName, task->getNickName());
}

// For code -2 the text also depends on errorNum: 2 puts the remaining tries into the message,
// while 0 selects the lockout message. A code outside the known ones, here 7, falls back to the
// general login failure.
TEST_F(LoginTasksTest, RefusedCodesEndWithTheirMessage) {
    struct Case {
        const char* reply;
        const wchar_t* text;
    };
    const Case cases[] = {
        {R"({"resultCode":-1})", L"验证码格式不正确"},
        {R"({"resultCode":-2,"errorNum":2})", L"验证码输错,还有2次机会"},
        {R"({"resultCode":-2,"errorNum":0})", L"验证登录错误多次,请2小时后再试"},
        {R"({"resultCode":-3})", L"验证码为空，或未登陆"},
        {R"({"resultCode":-4})", L"referer参数缺失"},
        {R"({"resultCode":7})", L"登录失败"},
    };
    auto store = passwordStep("totp-refused");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        resetSim();
        // Wraps the case's reply as the scripted body, for example {"json":{"resultCode":-1}}.
        script("api/submitTotpCode.do", std::string(R"({"json":)") + c.reply + "}");
        auto task = std::make_shared<GoogleAuthTask>("cn", "111111", store, false, "refused");
        runTask(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), c.text);
        EXPECT_EQ(task->getAccountKey(), "");
        EXPECT_EQ(receivedRequests().size(), 1u);  // no user-information call
    }
    EXPECT_FALSE(NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "refused")));
}

// A failure while sending the code leaves its exception and no text, whereas a failure of the
// user-information call gives one fixed text, whether the cause was an HTTP error or a refused
// reply.
TEST_F(LoginTasksTest, FailuresOfEitherStepEndTheLogin) {
    auto store = passwordStep("totp-fail");

    // The code's own exchange fails: that exception, no text.
    resetSim();
    script("api/submitTotpCode.do", R"({"status":502})");
    auto first = std::make_shared<GoogleAuthTask>("cn", "123456", store, false, "fails");
    runTask(first);
    EXPECT_EQ(first->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(first->getException());
    EXPECT_TRUE(first->getException()->isInstanceOf(HttpResponseException::classId));
    EXPECT_TRUE(first->getErrorText().empty());

    // The code is accepted but the user information cannot be had: nothing is registered.
    for (const char* userInfo : {R"({"status":500})", R"({"json":{"result":false,"errorCode":10216}})"}) {
        SCOPED_TRACE(userInfo);
        resetSim();
        script("api/userinfo.do", userInfo);
        auto task = std::make_shared<GoogleAuthTask>("cn", "123456", store, false, "fails");
        runTask(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), L"请求用户信息失败");
        // Two requests prove that the code was accepted and that the failure came from the second
        // step.
        EXPECT_EQ(receivedRequests().size(), 2u);
    }
    EXPECT_FALSE(NData::AccountList::getInstance()->find(NData::makeAccountKey("cn", "fails")));
}

TEST_F(LoginTasksTest, CancelWhileTheCodeIsCheckedStillEndsTheLoginCleanly) {
    // The delay keeps the code request in flight while cancel() is called. The late answer is a
    // refusal, yet the task must end as cancelled and not as failed.
    script("api/submitTotpCode.do", R"({"delayMs":150,"json":{"resultCode":-1}})");
    auto task = std::make_shared<GoogleAuthTask>("cn", "123456", passwordStep("totp-cancel"), false,
                                                 "cancel");
    task->start();
    task->cancel();
    // cancel() only marks the task; it reaches its end state later, while the loop is pumped.
    EXPECT_EQ(task->getState(), OS::TASK_CANCELLING);
    waitForEnd(task);
    EXPECT_EQ(task->getState(), OS::TASK_CANCELLED);
}
