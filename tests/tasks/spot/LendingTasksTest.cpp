// Margin lending through the loopback exchange over TLS: borrow, list, lend, detail,
// cancel, preview and repay in each currency on both sites; the rows of one loan never
// shown for another; refusals with the lending texts; an expired session; a repayment whose
// answer is lost (known after the next load, never sent twice); the reloads of the borrow
// figures that balance pushes ask for.

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/StringUtil.h"
#include "model/Account2Maps.h"
#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/BorrowPendingManager.h"
#include "spot/LendingTaskFactories.h"
#include "spot/LendingTexts.h"
#include "spot/RepayPendingManager.h"
#include "spot/RepayRecordManager.h"
#include "tasks/BorrowTasks.h"
#include "tasks/LendingWiring.h"
#include "tasks/RepayTasks.h"
#include "tests/support/TaskTestSupport.h"

using namespace Velmor;
using namespace Velmor::TASK;
using TaskTest::TaskFixture;

namespace {

using AccountPtr = std::shared_ptr<NData::Account>;

class LendingTasksTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        API::updateTradingRecordDecoders(&LendingWiring::putDecoders);
        lending = std::make_unique<LendingWiring>();
        lending->attachManagers();
    }
    void TearDown() override {
        TaskFixture::TearDown();
        lending.reset();
    }

    std::unique_ptr<LendingWiring> lending;

    // An account of the site; the sim's user keeps its cash in the site's currency.
    AccountPtr account(const std::string& site, const std::string& name, const std::string& userId) {
        Testing::SimEnvironment::sim().control("rest/state", R"({"userId":")" + userId + R"(","site":")" + site + "\"}");
        return login(site, name, userId);
    }
    static rapidjson::Document simState(const std::string& userId) {
        rapidjson::Document d;
        d.Parse(Testing::SimEnvironment::sim().control("lending/state", R"({"userId":")" + userId + "\"}").c_str());
        return d;
    }
    static void lend(const std::string& userId, const std::string& id) {
        Testing::SimEnvironment::sim().control("lending/lend", R"({"userId":")" + userId + R"(","id":)" + id + "}");
    }
    static std::shared_ptr<BorrowSubmitTask> borrow(const AccountPtr& a, const std::string& symbol, const std::string& amount) {
        API::BorrowSubmitParam p;
        p.site = a->getFirstNamePart();
        p.symbol = symbol;
        p.amount = amount;
        p.rate = "0.1";
        return std::make_shared<BorrowSubmitTask>(p, a);
    }
    static std::shared_ptr<RepaySubmitTask> repay(const AccountPtr& a, const std::string& id, const std::string& money) {
        API::RepaySubmitParam p;
        p.site = a->getFirstNamePart();
        p.id = id;
        p.type = "0";
        p.money = money;
        return std::make_shared<RepaySubmitTask>(p, a);
    }
    static std::shared_ptr<RepayInfoTask> preview(const AccountPtr& a, const std::string& id, const std::string& symbol) {
        API::RepayInfoParam p;
        p.site = a->getFirstNamePart();
        p.id = id;
        p.symbol = symbol;
        p.type = "0";
        return std::make_shared<RepayInfoTask>(p, a);
    }
    // Asks a list manager for a list and waits for its load to end (filled or emptied).
    std::shared_ptr<NData::BorrowList> load(NData::BorrowListManager* manager, int currency, const AccountPtr& a) {
        int changes = 0;
        OS::Subscription s = manager->getMap().replaced.subscribe(
            [&](Util::Map<std::string, std::shared_ptr<NData::BorrowList>>*, const std::string&) { ++changes; });
        auto list = manager->request(currency, a);
        Testing::pumpUntil([&] { return changes > 0; });
        settle();
        return list;
    }
    // Runs the task to its end and lets the task manager forget it (an ended task it still
    // holds counts for the duplicate rules until then).
    static void runToEnd(const std::shared_ptr<OS::Task>& task) {
        run(task);
        settle();
    }
    static std::string lastBody(const std::string& path) {
        auto r = received(path);
        return r.empty() ? std::string() : r.back().body;
    }
};

}  // namespace

TEST_F(LendingTasksTest, EveryCurrencyOnBothSitesFromBorrowToRepaid) {
    struct Case {
        const char* site;
        const char* userId;
        int currency;  // as the loan windows name it
        const char* symbol;
        const char* amount;
        const char* cashKey;  // the sim's balance key
    };
    const Case cases[] = {
        {"cn", "200001", 3, "3", "150", "cny"}, {"cn", "200001", 1, "1", "0.5", "btc"},
        {"cn", "200001", 2, "2", "2", "ltc"},   {"com", "200002", 3, "3", "120", "usd"},
        {"com", "200002", 1, "1", "0.25", "btc"}, {"com", "200002", 2, "2", "1.5", "ltc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + c.symbol);
        AccountPtr a = account(c.site, std::string("lender-") + c.userId, c.userId);
        const double before = simBalance(c.userId, "available", c.cashKey);

        // Two borrow orders wait for a lender; the first is cancelled.
        auto first = borrow(a, c.symbol, c.amount);
        runToEnd(first);
        ASSERT_EQ(first->getState(), OS::TASK_SUCCEEDED) << testing::PrintToString(first->getErrorText());
        runToEnd(borrow(a, c.symbol, c.amount));
        auto* pendingManager = NData::BorrowPendingManager::getInstance();
        auto pending = load(pendingManager, c.currency, a);
        EXPECT_EQ(lastBody("api/borrowRecord.do"), std::string("isClient=5&symbol=") + c.symbol + "&status=0&currentPage=1");
        ASSERT_EQ(pending->size(), 2);
        EXPECT_EQ(pending->get(0)->statusText(), L"尚未成交");
        const std::string cancelled = pending->get(0)->id;
        const std::string kept = pending->get(1)->id;
        pendingManager->cancelBorrow(c.currency, L"0", pending->get(0)->idText(), a);
        Testing::pumpUntil([&] { return pending->size() == 1; });
        EXPECT_EQ(pending->get(0)->id, kept);

        // Lent: the money arrives and the loan awaits repayment.
        lend(c.userId, kept);
        EXPECT_NEAR(simBalance(c.userId, "available", c.cashKey), before + std::stod(c.amount), 1e-9);
        auto waiting = load(NData::RepayPendingManager::getInstance(), c.currency, a);
        ASSERT_EQ(waiting->size(), 1);
        EXPECT_EQ(waiting->get(0)->statusText(), L"完全成交");
        EXPECT_EQ(waiting->get(0)->repayActionText(), L"还全款");
        const std::wstring owedText = waiting->get(0)->remainingText();

        auto details = NData::BorrowDetailManager::getInstance()->requestDetails(kept, false, a);
        Testing::pumpUntil([&] { return details->size() == 1; });
        EXPECT_EQ(details->get(0)->borrowOrdersId, kept);
        EXPECT_EQ(details->get(0)->amountText(), Util::utf8ToWide(c.amount));

        auto info = preview(a, kept, c.symbol);
        runToEnd(info);
        ASSERT_EQ(info->getState(), OS::TASK_SUCCEEDED);
        API::RepayInfo owed = NData::RepayPendingManager::getInstance()->getRepayInfo(kept, a);
        EXPECT_EQ(NData::trimmedText(owed.backMoney, 8), owedText);

        auto paid = repay(a, kept, Util::doubleToString(owed.backMoney, 8, true));
        runToEnd(paid);
        ASSERT_EQ(paid->getState(), OS::TASK_SUCCEEDED) << testing::PrintToString(paid->getErrorText());
        EXPECT_NEAR(simBalance(c.userId, "available", c.cashKey), before + std::stod(c.amount) - owed.backMoney, 1e-8);
        EXPECT_EQ(load(NData::RepayPendingManager::getInstance(), c.currency, a)->size(), 0);
        auto history = load(NData::BorrowHistoryManager::getInstance(), c.currency, a);
        ASSERT_EQ(history->size(), 2);  // the cancelled order and the repaid one

        auto records = NData::RepayRecordManager::getInstance()->requestRecords(kept, details->get(0)->lendOrdersId, false, a);
        Testing::pumpUntil([&] { return records->size() == 1; });
        EXPECT_NEAR(records->get(0)->repayAmount + records->get(0)->repayInterest, owed.backMoney, 1e-8);
        settle();
    }
}

TEST_F(LendingTasksTest, TheFiguresOfEachCurrencyAndTheirReloads) {
    AccountPtr a = account("com", "figures", "200003");
    auto* manager = NData::BorrowAccountManager::getInstance();
    auto record = manager->requestBorrowAccount(a);
    Testing::pumpUntil([&] { return !manager->isLoading(a->getName()); });
    std::vector<std::string> sent;
    for (const auto& r : received("api/borrows.do")) sent.push_back(r.body);
    std::sort(sent.begin(), sent.end());  // the three go side by side
    EXPECT_EQ(sent, (std::vector<std::string>{"isClient=5&symbol=1", "isClient=5&symbol=2", "isClient=5&symbol=3"}));
    // Nothing borrowed yet, nothing applied for: what can be borrowed is the whole limit.
    EXPECT_EQ(record->canBorrowText[NData::kLendCash], L"20000.00");  // USD on this site
    EXPECT_EQ(record->canBorrowText[NData::kLendBtc], L"50.0000");
    EXPECT_EQ(record->borrowBalanceText[NData::kLendCash], L"0.00");
    EXPECT_EQ(record->borrowBalanceText[NData::kLendLtc], L"0.0000");
    EXPECT_EQ(record->alreadyBorrowText[NData::kLendLtc], L"0.0000");

    // Balance pushes while a load runs: one more load of three, not three per push.
    Testing::script("api/borrows.do", R"({"delayMs":300,"times":3})");
    NData::AccountManager::getInstance()->setCurrentAccount(a);
    manager->refreshCurrentAccount();
    for (int i = 0; i < 4; ++i) manager->refreshCurrentAccount();
    Testing::pumpUntil([&] { return !manager->isLoading(a->getName()); });
    EXPECT_EQ(received("api/borrows.do").size(), 9u);

    // One currency refused: the other two are stored, the refused one keeps its figures.
    AccountPtr b = account("cn", "one-refused", "200008");
    Testing::script("api/borrows.do", R"({"json":{"result":false,"errorCode":100}})");
    auto fresh = manager->getBorrowAccount(b);
    Testing::pumpUntil([&] { return !manager->isLoading(b->getName()); });
    int stored = 0;
    for (int c = 0; c < NData::kLendCurrencyCount; ++c)
        stored += fresh->canBorrowText[c] != (c == NData::kLendCash ? L"0.00" : L"0.0000");
    EXPECT_EQ(stored, 2);

    // A currency the client does not know changes nothing and says why.
    Testing::script("api/borrows.do", R"({"json":{"result":true,"symbol":7,"borrowsInfo":{"canBorrow":1}}})");
    API::BorrowsParam p;
    p.site = "com";
    p.symbol = "1";
    auto odd = std::make_shared<BorrowsTask>(p, a);
    runToEnd(odd);
    EXPECT_EQ(odd->getState(), OS::TASK_FAILED);
    EXPECT_FALSE(odd->getErrorText().empty());
    EXPECT_EQ(record->canBorrowText[NData::kLendBtc], L"50.0000");
}

// What is borrowed and what is applied for, as the borrow window shows them: a borrow waiting
// for a lender is applied for; once lent it is borrowed, and what it asked for no longer is;
// repaid, neither.
TEST_F(LendingTasksTest, BorrowedIsWhatIsLentAppliedIsWhatWaits) {
    AccountPtr a = account("cn", "applied", "200010");
    auto* manager = NData::BorrowAccountManager::getInstance();
    auto record = manager->requestBorrowAccount(a);
    auto reload = [&] {
        manager->getBorrowAccount(a);
        NData::AccountManager::getInstance()->setCurrentAccount(a);
        manager->refreshCurrentAccount();
        Testing::pumpUntil([&] { return !manager->isLoading(a->getName()); });
        settle();
    };
    Testing::pumpUntil([&] { return !manager->isLoading(a->getName()); });
    runToEnd(borrow(a, "3", "1000"));
    runToEnd(borrow(a, "1", "0.5"));
    reload();
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].alreadyBorrow, 1000);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].borrowBalance, 0);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendBtc].alreadyBorrow, 0.5);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].canBorrow, 100000 - 1000);

    const rapidjson::Document state = simState("200010");
    lend("200010", std::to_string(state["loans"][0]["id"].GetInt64()));
    reload();
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].alreadyBorrow, 0);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].borrowBalance, 1000);
    EXPECT_EQ(record->borrowBalanceText[NData::kLendCash], L"1000.00");
    EXPECT_DOUBLE_EQ(record->info[NData::kLendBtc].alreadyBorrow, 0.5);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendBtc].borrowBalance, 0);

    runToEnd(repay(a, std::to_string(state["loans"][0]["id"].GetInt64()), "1001"));
    reload();
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].borrowBalance, 0);
    EXPECT_DOUBLE_EQ(record->info[NData::kLendCash].alreadyBorrow, 0);
}

TEST_F(LendingTasksTest, RowsAndPreviewsOfOneLoanNeverShowInAnother) {
    const std::string user = "200004";
    AccountPtr a = account("cn", "two-loans", user);
    runToEnd(borrow(a, "1", "0.5"));
    runToEnd(borrow(a, "1", "1"));
    auto pending = load(NData::BorrowPendingManager::getInstance(), 1, a);
    ASSERT_EQ(pending->size(), 2);
    const std::string loanA = pending->get(0)->id, loanB = pending->get(1)->id;
    lend(user, loanA);
    lend(user, loanB);

    // A's details answer late; B's window opens meanwhile.
    Testing::script("api/borrowDetail.do", R"({"delayMs":400})");
    auto* details = NData::BorrowDetailManager::getInstance();
    auto rowsA = details->requestDetails(loanA, false, a);
    auto rowsB = details->requestDetails(loanB, false, a);
    Testing::pumpUntil([&] { return rowsA->size() == 1 && rowsB->size() == 1; });
    EXPECT_EQ(rowsA->get(0)->borrowOrdersId, loanA);
    EXPECT_EQ(rowsB->get(0)->borrowOrdersId, loanB);
    EXPECT_EQ(details->getDetails(loanB, false, a)->get(0)->amountText(), L"1");

    // A's preview is kept; B's fails and shows nothing rather than A's figures.
    runToEnd(preview(a, loanA, "1"));
    Testing::script("api/repayInfo.do", R"({"json":{"result":false,"errorCode":100}})");
    auto failed = preview(a, loanB, "1");
    runToEnd(failed);
    EXPECT_EQ(failed->getErrorText(), L"请求失败");
    auto* previews = NData::RepayPendingManager::getInstance();
    EXPECT_GT(previews->getRepayInfo(loanA, a).backMoney, 0.5);
    EXPECT_DOUBLE_EQ(previews->getRepayInfo(loanB, a).backMoney, 0);

    // Repaying two loans at once: both run; the same loan twice does not.
    Testing::script("api/repaySubmit.do", R"({"delayMs":300,"times":2})");
    auto payA = repay(a, loanA, "0.1");
    auto payB = repay(a, loanB, "0.1");
    auto payAgain = repay(a, loanA, "0.1");
    auto* tasks = OS::TaskManager::getInstance();
    EXPECT_TRUE(tasks->addTask(payA));
    EXPECT_TRUE(tasks->addTask(payB));
    EXPECT_FALSE(tasks->addTask(payAgain));
    Testing::pumpUntil([&] { return ended(*payA) && ended(*payB); });
    EXPECT_EQ(payA->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(payB->getState(), OS::TASK_SUCCEEDED);
    EXPECT_EQ(received("api/repaySubmit.do").size(), 2u);

    // Repayment records of each loan stay with it.
    auto* records = NData::RepayRecordManager::getInstance();
    auto recA = records->requestRecords(loanA, rowsA->get(0)->lendOrdersId, false, a);
    auto recB = records->requestRecords(loanB, rowsB->get(0)->lendOrdersId, false, a);
    Testing::pumpUntil([&] { return recA->size() == 1 && recB->size() == 1; });
    EXPECT_EQ(recA->get(0)->borrowOrdersId, loanA);
    EXPECT_EQ(recB->get(0)->borrowOrdersId, loanB);
}

TEST_F(LendingTasksTest, RefusalsTakeTheLendingTexts) {
    const std::string user = "200005";
    AccountPtr a = account("cn", "refusals", user);
    auto tooMuch = borrow(a, "1", "1000");
    runToEnd(tooMuch);
    EXPECT_EQ(tooMuch->getState(), OS::TASK_FAILED);
    EXPECT_EQ(tooMuch->getErrorText(), L"可借金额不足，借入金额过高");
    auto tooLittle = borrow(a, "2", "0.5");
    runToEnd(tooLittle);
    EXPECT_EQ(tooLittle->getErrorText(), L"借入金额过低");

    runToEnd(borrow(a, "3", "1000"));
    auto pending = load(NData::BorrowPendingManager::getInstance(), 3, a);
    ASSERT_EQ(pending->size(), 1);
    const std::string id = pending->get(0)->id;
    lend(user, id);
    // Spend the borrowed cash elsewhere: the repayment finds too little.
    Testing::SimEnvironment::sim().control("rest/state", R"({"userId":")" + user +
        R"(","site":"cn","balances":{"available":{"cny":10,"usd":0,"btc":0,"ltc":0,"eth":0},
        "frozen":{"cny":0,"usd":0,"btc":0,"ltc":0,"eth":0},"borrowed":{"cny":1000,"usd":0,"btc":0,"ltc":0,"eth":0}}})");
    auto shortOfMoney = repay(a, id, "500");
    runToEnd(shortOfMoney);
    EXPECT_EQ(shortOfMoney->getErrorText(), L"用户资金不足");

    // A refused cancel marks the order; a refused list load empties the list.
    runToEnd(borrow(a, "3", "200"));
    pending = load(NData::BorrowPendingManager::getInstance(), 3, a);
    ASSERT_EQ(pending->size(), 1);
    Testing::script("api/borrowCancel.do", R"({"json":{"result":false,"errorCode":100}})");
    NData::BorrowPendingManager::getInstance()->cancelBorrow(3, L"0", pending->get(0)->idText(), a);
    Testing::pumpUntil([&] { return pending->get(0)->cancelState == 2; });
    settle();
    Testing::script("api/borrowRecord.do", R"({"json":{"result":false,"errorCode":10008}})");
    EXPECT_EQ(load(NData::BorrowPendingManager::getInstance(), 3, a)->size(), 0);
    EXPECT_TRUE(a->isLoggedIn());
}

TEST_F(LendingTasksTest, AnExpiredSessionLogsTheAccountOut) {
    struct Case {
        int code;
        const wchar_t* text;
    };
    for (const Case& c : {Case{10216, L"非法请求"}, Case{20000, L"cookie失效(或referer不正确)"}}) {
        SCOPED_TRACE(c.code);
        AccountPtr a = account("cn", "expired-" + std::to_string(c.code), "200006");
        const int windows = loginWindows;
        Testing::script("api/repayInfo.do",
                        R"({"json":{"result":false,"errorCode":)" + std::to_string(c.code) + "}}");
        auto task = preview(a, "1", "1");
        runToEnd(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), c.text);
        EXPECT_FALSE(a->isLoggedIn());
        EXPECT_EQ(loginWindows, windows + 1);
    }
}

TEST_F(LendingTasksTest, ARepaymentWhoseAnswerIsLostIsKnownAfterTheNextLoad) {
    const std::string user = "200007";
    AccountPtr a = account("cn", "lost-answer", user);
    runToEnd(borrow(a, "1", "1"));
    auto pending = load(NData::BorrowPendingManager::getInstance(), 1, a);
    ASSERT_EQ(pending->size(), 1);
    const std::string id = pending->get(0)->id;
    lend(user, id);

    Testing::script("api/repaySubmit.do", R"({"closeAfterAnswering":true})");
    auto lost = repay(a, id, "0.4");
    runToEnd(lost);
    EXPECT_EQ(lost->getState(), OS::TASK_FAILED);
    EXPECT_EQ(lost->getErrorText(), API::kOutcomeUnknownText);
    Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); });
    // The loans awaiting repayment were reloaded at once, without the trader asking.
    EXPECT_NE(lastBody("api/borrowRecord.do").find("status=1"), std::string::npos);
    // Sent once; the exchange repaid once; the list shows the partial repayment.
    EXPECT_EQ(received("api/repaySubmit.do").size(), 1u);
    auto state = simState(user);
    ASSERT_TRUE(state.HasMember("records"));
    EXPECT_EQ(state["records"].Size(), 1u);
    auto waiting = load(NData::RepayPendingManager::getInstance(), 1, a);
    ASSERT_EQ(waiting->size(), 1);
    EXPECT_EQ(waiting->get(0)->repayStatusText(), L"部分还清");
    EXPECT_EQ(waiting->get(0)->repayActionText(), L"部分还款");
}

// A borrow, a cancel of one and a repayment move money: an answer that does not say how they
// went fails them as of unknown outcome, reloads the figures and the open borrows, and sends
// nothing again.
TEST_F(LendingTasksTest, MoneyAnswersWithoutAnOutcomeReloadInsteadOfGuessing) {
    const std::string user = "200008";
    AccountPtr a = account("cn", "unknown-outcome", user);
    auto waitAll = [] { Testing::pumpUntil([] { return OS::TaskManager::getInstance()->getTasks().isEmpty(); }); };
    for (const char* body : {"{}", R"({"errorCode":20016})", "<html>maintenance</html>", R"({"resultCode":"406"})"}) {
        SCOPED_TRACE(body);
        const size_t sent = received("api/borrowSubmit.do").size();
        const size_t figures = received("api/borrows.do").size(), lists = received("api/borrowRecord.do").size();
        Testing::scriptBody("api/borrowSubmit.do", body);
        auto task = borrow(a, "2", "1");
        run(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
        EXPECT_EQ(task->getErrorText(), API::kOutcomeUnknownText);
        waitAll();
        EXPECT_EQ(received("api/borrowSubmit.do").size(), sent + 1);
        EXPECT_EQ(received("api/borrows.do").size(), figures + 1);
        EXPECT_EQ(received("api/borrowRecord.do").size(), lists + 1);
        EXPECT_EQ(lastBody("api/borrows.do"), "isClient=5&symbol=2");
        EXPECT_EQ(lastBody("api/borrowRecord.do"), "isClient=5&symbol=2&status=0&currentPage=1");
    }

    // A cancel: the open borrows are reloaded and show the borrow still open, no longer
    // cancelling.
    runToEnd(borrow(a, "3", "100"));
    auto pending = load(NData::BorrowPendingManager::getInstance(), 3, a);
    ASSERT_EQ(pending->size(), 1);
    const size_t lists = received("api/borrowRecord.do").size();
    Testing::scriptBody("api/borrowCancel.do", "[]");
    NData::BorrowPendingManager::getInstance()->cancelBorrow(3, L"0", pending->get(0)->idText(), a);
    waitAll();
    EXPECT_EQ(received("api/borrowCancel.do").size(), 1u);
    EXPECT_EQ(received("api/borrowRecord.do").size(), lists + 1);
    ASSERT_EQ(pending->size(), 1);
    EXPECT_NE(pending->get(0)->cancelState, 1);

    Testing::scriptBody("api/repaySubmit.do", "null");
    auto paid = repay(a, pending->get(0)->id, "1");
    run(paid);
    EXPECT_EQ(paid->getErrorText(), API::kOutcomeUnknownText);
    waitAll();
    EXPECT_EQ(received("api/repaySubmit.do").size(), 1u);
    EXPECT_NE(lastBody("api/borrowRecord.do").find("status=1"), std::string::npos);
}

// The account's session belongs to its site: a borrow, a cancel or a repayment whose record
// names the other site is refused before anything is sent.
TEST_F(LendingTasksTest, ARecordOfAnotherSiteIsNotSent) {
    AccountPtr a = account("cn", "other-site", "200009");
    API::BorrowSubmitParam elsewhere;
    elsewhere.site = "com";
    API::BorrowCancelParam cancel;
    cancel.site = "com";
    cancel.id = "5";
    API::RepaySubmitParam payback;
    payback.site = "com";
    payback.id = "5";
    payback.money = "1";
    const std::shared_ptr<OS::Task> tasks[] = {
        std::make_shared<BorrowSubmitTask>(elsewhere, a),
        std::make_shared<BorrowCancelTask>(1, cancel, a),
        std::make_shared<RepaySubmitTask>(payback, a),
    };
    for (const auto& task : tasks) {
        runToEnd(task);
        EXPECT_EQ(task->getState(), OS::TASK_FAILED);
    }
    EXPECT_TRUE(received("api/borrowSubmit.do").empty());
    EXPECT_TRUE(received("api/borrowCancel.do").empty());
    EXPECT_TRUE(received("api/repaySubmit.do").empty());
}
