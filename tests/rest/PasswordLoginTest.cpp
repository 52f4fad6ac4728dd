// The password login and the account's configuration step against the loopback exchange:
// what is sent, what each answer of the exchange makes of the login, and that a login is
// never sent twice by the client on its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TaskManager.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/AccountSettingsManager.h"
#include "rest/tasks/GoogleAuthTask.h"
#include "rest/tasks/LoginTask.h"
#include "rest/tasks/UserConfigRequestTask.h"
#include "rest/tasks/UserInfoRequestTask.h"
#include "rest/transport/TransportExceptions.h"
#include "tests/support/RestTestSupport.h"

using namespace Velmor;
using namespace Velmor::API;
using namespace Velmor::Testing;

namespace {

const char kTrader[] = "trader@velmor.test";
const char kPassword[] = "velmor-demo";

// Every test starts with a reset exchange, so the counts of received requests begin at zero. The
// account list and its managers are shared by the process and are not reset here, which is why a
// test that leaves an account logged in ends with logOut.
class PasswordLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpsExchange::setSettings(simSettings());
        resetSim();
    }

    // Starts the task directly, without the task manager, and runs the message loop until the task
    // has left the running state. It returns for success and failure alike, so callers look at the
    // state first.
    static std::shared_ptr<LoginTask> runLogin(const std::string& site, const std::string& name,
                                               const std::string& password, bool remember = false) {
        auto task = std::make_shared<LoginTask>(site, name, password, remember);
        task->start();
        pumpUntil([&task] { return task->getState() != OS::TASK_RUNNING; });
        return task;
    }

    // The key is made of site and name, so the same name on cn and on com is two accounts, and
    // logging out of one does not name the other.
    static void logOut(const std::string& site, const std::string& name) {
        NData::AccountManager::getInstance()->logout(NData::makeAccountKey(site, name));
    }

    // Answers null for an account that was not registered; tests use that to show that a login
    // left nothing behind.
    static std::shared_ptr<NData::Account> accountOf(const std::string& site, const std::string& name) {
        return NData::AccountList::getInstance()->find(NData::makeAccountKey(site, name));
    }
};

}  // namespace

// Follows one login from the form body that is sent to the account that comes out of it. The last
// part logs in again while the account is still logged in, so the logout has to wait until the
// end.
TEST_F(PasswordLoginTest, AnAcceptedLoginRegistersTheAccountWithItsSession) {
    auto task = runLogin("com", kTrader, kPassword, true);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(task->getAccountKey(), NData::makeAccountKey("com", kTrader));
    EXPECT_FALSE(task->holdsPassword()) << "the password is wiped once the login is answered";

    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, "POST");
    EXPECT_EQ(r[0].path, "api/userLogin.do");
    // The body is compared as a whole, so the order of the fields counts. The dot and the hyphen
    // are escaped as well as the @, and the choice to remember the account is not sent.
    EXPECT_EQ(r[0].body, "isClient=5&loginName=trader%40velmor%2Etest&password=velmor%2Ddemo");
    EXPECT_EQ(r[0].cookie, "") << "a login carries no account's cookies";

    auto account = accountOf("com", kTrader);
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_TRUE(account->remember);
    // The session cookie must have reached the account's own store, from where later requests for
    // this account can take it.
    EXPECT_TRUE(account->getCookieStore()->cookies.containsKey("coin_session_id"));
    EXPECT_TRUE(NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->futuresEnabled);

    // The same account again: nothing new is registered, the task says so by an empty key.
    auto again = runLogin("com", kTrader, kPassword);
    // An empty key alone does not mean failure: here it comes with a succeeded task, in the
    // refusals below with a failed one. The state has to be read first.
    EXPECT_EQ(again->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(again->getAccountKey(), "");
    logOut("com", kTrader);
}

// Each case is one login on cn, checked by the class of its exception and by the text made from
// it. The last four cases, a lost connection and unusable replies among them, share one text and
// differ only in class.
TEST_F(PasswordLoginTest, EveryRefusalEndsWithItsFailureAndText) {
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        const char* script;  // a scripted answer, or "" for the exchange's own rules
        int classId;
        const wchar_t* text;
    };
    // The exchange's own refusal of a wrong password reports the tries left, 4 after the first.
    // The scripted -4 comes without a count, and the text then says 5.
    const Case cases[] = {
        {"bad format", "no-at-sign", "x", "", InvalidFormatException::classId, L"邮箱或密码不合法"},
        {"wrong password", kTrader, "wrong", "", InvalidPasswordException::classId, L"用户名或密码错误,您还有4次机会"},
        {"frozen", "frozen@velmor.test", kPassword, "", AccountDisabledException::classId, L"账户被冻结"},
        {"two-step", "twostep@velmor.test", kPassword, "", TwoStepVerificationNeededException::classId,
         L"需要二次验证"},
        {"no referer", kTrader, kPassword, R"({"json":{"resultCode":-100}})", InvalidRefererException::classId,
         L"Referer参数缺失"},
        {"tries without count", kTrader, kPassword, R"({"json":{"resultCode":-4}})",
         InvalidPasswordException::classId, L"用户名或密码错误,您还有5次机会"},
        {"too many", kTrader, kPassword, R"({"json":{"resultCode":-2}})", TriedTooManyTimesException::classId,
         L"频繁登录错误"},
        {"unknown code", kTrader, kPassword, R"({"json":{"resultCode":7}})", LoginRefusedException::classId,
         L"登录失败"},
        {"HTTP 500", kTrader, kPassword, R"({"status":500})", HttpResponseException::classId,
         L"网络连接异常，请尝试重新登录"},
        {"connection lost", kTrader, kPassword, R"({"close":true})", ConnectionException::classId,
         L"网络连接异常，请尝试重新登录"},
        {"not JSON", kTrader, kPassword, R"({"body":"<html>"})", JSONException::classId,
         L"网络连接异常，请尝试重新登录"},
        // A reply that does not say how the login went is not taken for an accepted one.
        {"no result code", kTrader, kPassword, R"({"json":{"errorNum":5}})", JSONException::classId,
         L"网络连接异常，请尝试重新登录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the record of requests for each case, so that the single request expected below
        // is this case's own.
        resetSim();
        if (*c.script) script("api/userLogin.do", c.script);
        auto task = runLogin("cn", c.name, c.password);
        // The exception is dereferenced further down, so a login that did not fail has to end the
        // test here.
        ASSERT_EQ(task->getState(), OS::TASK_FAILED);
        ASSERT_TRUE(task->getException());
        EXPECT_TRUE(task->getException()->isInstanceOf(c.classId));
        EXPECT_EQ(loginFailureText(task->getException().get()).text, c.text);
        EXPECT_EQ(task->getAccountKey(), "");
        EXPECT_FALSE(task->holdsPassword());
        // A refused or lost login is never sent again by the client.
        EXPECT_EQ(receivedRequests().size(), 1u);
        // The account list outlives a test and may hold this name from another one. An entry is
        // therefore accepted as long as it is logged out.
        auto account = accountOf("cn", c.name);
        EXPECT_TRUE(!account || !account->isLoggedIn());
    }
}

// The task fails, yet its cookie store keeps the session. The step that submits the code is given
// a cookie store of its own to work with, so the session must be reachable from the failed task,
// there being no account to hold it.
TEST_F(PasswordLoginTest, TheTwoStepRefusalKeepsTheSessionForTheCode) {
    auto task = runLogin("cn", "twostep@velmor.test", kPassword);
    ASSERT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(task->getCookieStore()->cookies.containsKey("coin_session_id"));
    EXPECT_FALSE(accountOf("cn", "twostep@velmor.test")) << "nothing is registered before the code";
}

// The exchange is not reset between the tries, as it keeps the count. Five tries are allowed:
// after the first four the text names 4, 3, 2 and 1 left, the fifth locks, and the sixth finds the
// lock.
TEST_F(PasswordLoginTest, WrongPasswordsCountDownToALock) {
    const wchar_t* texts[] = {L"用户名或密码错误,您还有4次机会", L"用户名或密码错误,您还有3次机会",
                              L"用户名或密码错误,您还有2次机会", L"用户名或密码错误,您还有1次机会",
                              L"频繁登录错误", L"频繁登录错误"};
    for (const wchar_t* text : texts) {
        auto task = runLogin("cn", "lock@velmor.test", "wrong");
        EXPECT_EQ(loginFailureText(task->getException().get()).text, text);
    }
    // The sixth try is sent too: the client keeps no lock of its own and leaves the decision to
    // the exchange.
    EXPECT_EQ(receivedRequests().size(), 6u);
}

// Result code -3 asks for the same login again. Three such answers are scripted, each setting
// another cookie, and the fourth request meets the exchange's own rules and is accepted, which
// makes four requests in one task.
TEST_F(PasswordLoginTest, SendAgainCarriesTheCookiesOfTheAnswerBefore) {
    for (int i = 1; i <= 3; ++i)
        script("api/userLogin.do",
               R"({"json":{"resultCode":-3},"setCookies":["step)" + std::to_string(i) + R"(=1; Path=/"]})");
    auto task = runLogin("cn", kTrader, kPassword);
    ASSERT_EQ(task->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(task->getRequestCount(), 4);
    auto r = receivedRequests();
    ASSERT_EQ(r.size(), 4u);
    // Nothing has been answered before the first request, so it can carry no step cookie. From
    // then on request i must carry the cookie set by the answer just before it: r[1] has step1=1,
    // r[2] has step2=1. The body stays the same throughout.
    EXPECT_EQ(r[0].cookie.find("step"), std::string::npos);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r[i].body, r[0].body);
        EXPECT_NE(r[i].cookie.find("step" + std::to_string(i) + "=1"), std::string::npos) << r[i].cookie;
    }
    EXPECT_TRUE(accountOf("cn", kTrader)->isLoggedIn());
    logOut("cn", kTrader);
}

// The script would go on asking for a hundred answers, so it is the task's own limit that ends the
// login. The first request is not a repetition, hence kMaxSendAgain + 1 requests in all.
TEST_F(PasswordLoginTest, AnExchangeThatKeepsAskingAgainEndsTheLogin) {
    script("api/userLogin.do", R"({"json":{"resultCode":-3},"times":100})");
    auto task = runLogin("cn", kTrader, kPassword);
    ASSERT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(task->getException()->isInstanceOf(LoginRefusedException::classId));
    EXPECT_EQ(static_cast<int>(receivedRequests().size()), LoginTask::kMaxSendAgain + 1);
    EXPECT_FALSE(accountOf("cn", kTrader) && accountOf("cn", kTrader)->isLoggedIn());
}

// The step runs after an accepted login and with its cookies. Anything but acceptance, a lost
// connection included, must undo that login and leave the stored setting as it was.
TEST_F(PasswordLoginTest, TheConfigurationStepStoresTheSettingOrLogsTheAccountOut) {
    struct Case {
        const char* what;
        const char* script;
        bool ok;
    };
    const Case cases[] = {
        {"accepted", "", true},
        {"refused (expired session)", R"({"json":{"result":false,"errorCode":10216}})", false},
        {"HTTP 502", R"({"status":502})", false},
        {"connection lost", R"({"close":true})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSim();
        // Each case needs a login of its own, since every case ends with the account logged out,
        // by the failed step or by the test.
        auto login = runLogin("cn", kTrader, kPassword, true);
        ASSERT_EQ(login->getState(), OS::TASK_SUCCEEDED);
        auto account = accountOf("cn", kTrader);
        // 7 is a marker that the accepted answer does not produce: it turns into 1 when the
        // setting is stored and is still 7 when nothing was written.
        NData::AccountSettingsManager::getInstance()->setTradePasswordEnabled(account->getName(), 7);
        if (*c.script) script("api/userConfig.do", c.script);

        auto task = std::make_shared<UserConfigRequestTask>("cn", account, login->getCookieStore());
        task->start();
        pumpUntil([&task] { return task->getState() != OS::TASK_RUNNING; });
        auto r = receivedRequests();
        // The first request is the login, the second the configuration step, which identifies
        // itself by the session cookie and sends no name or password.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[1].path, "api/userConfig.do");
        EXPECT_EQ(r[1].body, "isClient=5");
        EXPECT_NE(r[1].cookie.find("coin_session_id=" + login->getCookieStore()->cookies.get("coin_session_id")),
                  std::string::npos);
        const int stored = NData::AccountSettingsManager::getInstance()->getSettings(account->getName())->tradePasswordEnabled;
        if (c.ok) {
            EXPECT_EQ(task->getState(), OS::TASK_SUCCEEDED);
            EXPECT_EQ(stored, 1);
            EXPECT_TRUE(account->isLoggedIn());
            logOut("cn", kTrader);
        } else {
            EXPECT_EQ(task->getState(), OS::TASK_FAILED);
            EXPECT_EQ(stored, 7) << "a refusal stores nothing";
            EXPECT_FALSE(account->isLoggedIn()) << "a half-made login does not stay";
        }
    }
}

// The state is read right after start, without running the loop: a missing account must end the
// task inside start itself, before a request is made.
TEST_F(PasswordLoginTest, AConfigurationStepWithoutAccountFailsAtOnce) {
    auto task = std::make_shared<UserConfigRequestTask>("cn", nullptr, nullptr);
    task->start();
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    EXPECT_TRUE(receivedRequests().empty());
}

// A reply without resultCode is treated as unreadable, not as acceptance. The task would otherwise
// go on to ask for the user's information, so a single request shows that it stopped. The name
// nocode is used by no other test here, so the account list cannot hold it from one of them.
TEST_F(PasswordLoginTest, ATwoStepReplyWithoutResultCodeAcceptsNoCode) {
    script("api/submitTotpCode.do", R"({"json":{"errorNum":5}})");
    auto task = std::make_shared<GoogleAuthTask>("cn", "123456", std::make_shared<CookieStore>(), false, "nocode");
    task->start();
    pumpUntil([&task] { return task->getState() != OS::TASK_RUNNING; });
    EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    ASSERT_TRUE(task->getException());
    EXPECT_TRUE(task->getException()->isInstanceOf(JSONException::classId));
    EXPECT_EQ(receivedRequests().size(), 1u) << "no user information is asked for";
    EXPECT_FALSE(accountOf("cn", "nocode"));
}

// A site the site table does not hold gives no url: every step of the login ends failed at
// once, sends nothing and keeps no password, instead of throwing out of the task manager
// and leaving the login window waiting.
TEST_F(PasswordLoginTest, ALoginForASiteTheTableDoesNotHoldFailsAtOnce) {
    auto login = std::make_shared<LoginTask>("xx", kTrader, kPassword, false);
    auto code = std::make_shared<GoogleAuthTask>("xx", "123456", std::make_shared<CookieStore>(), false, kTrader);
    auto info = std::make_shared<TASK::UserInfoRequestTask>("xx", std::make_shared<CookieStore>());
    auto* manager = OS::TaskManager::getInstance();
    // The three tasks have different types, and the casts give the list the one element type it
    // needs.
    for (const std::shared_ptr<OS::Task>& task : {std::static_pointer_cast<OS::Task>(login),
                                                  std::static_pointer_cast<OS::Task>(code),
                                                  std::static_pointer_cast<OS::Task>(info)}) {
        // addTask starts the task, and the failure happens within that call, so the state is final
        // when it returns and no loop has to run in between.
        EXPECT_NO_THROW(manager->addTask(task));
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    }
    EXPECT_FALSE(login->holdsPassword());
    EXPECT_EQ(login->getRequestCount(), 0);
    // Ended tasks may stay in the manager until the loop has run. Waiting for it to empty keeps
    // them out of later tests and gives a stray request time to show up in the check that follows.
    pumpUntil([manager] { return manager->getTasks().isEmpty(); });
    EXPECT_TRUE(receivedRequests().empty());
}
