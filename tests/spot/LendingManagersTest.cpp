// The lending managers with stand-in tasks: what each request starts and sends, the
// records and lists they keep per account, currency and loan, the coalesced reloads of the
// borrow figures, and the cancel states of borrows not lent yet.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "model/Account2Maps.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/CookieStore.h"
#include "platform/win32/MessageLoopClock.h"
#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/BorrowPendingManager.h"
#include "spot/LendingTaskFactories.h"
#include "spot/RepayPendingManager.h"
#include "spot/RepayRecordManager.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

// A load that stays running until the test ends it, with what it was made with.
class LendingProbeTask : public OS::Task {
    VELMOR_CLASS_ID(LendingProbeTask, OS::Task)
public:
    LendingProbeTask(std::string kind, std::string detail) : kind(std::move(kind)), detail(std::move(detail)) {}
    // Same kind and detail: a duplicate, as the real tasks' rules make it.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        // A probe is a duplicate of itself and of another one with the same kind and detail. Two
        // separate "all" loads are never duplicates, so a load of that kind that fails to start
        // was held back by the manager itself.
        auto o = std::dynamic_pointer_cast<LendingProbeTask>(other);
        return o.get() == this || (o && o->kind == kind && o->detail == detail && kind != "all");
    }
    // The state check lets a test end every recorded task in one sweep: those dropped before they
    // ran or already finished are left alone.
    void end() {
        if (getState() == OS::TASK_RUNNING) finish();
    }
    std::string kind, detail;

protected:
    // Leaves the task in TASK_RUNNING, so the managers see a load under way until end() finishes
    // it.
    void run() override {}
};
VELMOR_DEFINE_CLASS_ID(LendingProbeTask);

std::shared_ptr<BorrowList> borrowsOf(const char* json) {
    rapidjson::Document d;
    d.Parse(json);
    auto list = std::make_shared<BorrowList>();
    list->parseJsonArray(d);
    return list;
}

// The managers are singletons, so what they keep for an account can outlast a test, even a logout.
// SetUp lends them probe factories, TearDown takes those back, and the tests log in under
// different names.
class LendingManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        LendingTaskFactories& f = factories;
        f.borrowsAll = [this](const AccountPtr& a) { return make("all", a->getName()); };
        f.borrows = [this](const API::BorrowsParam& p, const AccountPtr&) { return make("borrows", p.site + "/" + p.symbol); };
        // One maker serves three managers with the same parameter type; kind tells their tasks
        // apart. Symbol 1, status 2 and page 1 on cn give the detail "cn/1/2/1".
        auto record = [this](const char* kind) {
            return [this, kind](const API::BorrowRecordParam& p, const AccountPtr&) {
                return make(kind, p.site + "/" + p.symbol + "/" + p.status + "/" + p.currentPage);
            };
        };
        f.borrowHistory = record("history");
        f.borrowPending = record("pending");
        f.repayPending = record("repayPending");
        f.borrowCancel = [this](int c, const API::BorrowCancelParam& p, const AccountPtr&) {
            return make("cancel", std::to_string(c) + "/" + p.id + "/" + p.ispre);
        };
        f.borrowDetail = [this](const API::BorrowDetailParam& p, const AccountPtr&) {
            return make("detail", p.id + "/" + p.type);
        };
        f.repayRecord = [this](const API::RepayRecordParam& p, const AccountPtr&) {
            return make("records", p.id + "/" + p.lid + "/" + p.type);
        };
        forEachManager([this](LendingTaskUser& m) { m.attach(factories); });
    }
    void TearDown() override {
        // Loads end while the managers are still attached; the last step runs what is queued on
        // the message loop, so that it cannot reach the next test.
        for (auto& t : tasks) t->end();
        AccountManager::getInstance()->clearCurrentAccount();
        forEachManager([](LendingTaskUser& m) { m.detach(); });
        Platform::TestLoop::runUntilIdle();
    }

    template <typename F>
    static void forEachManager(F&& f) {
        f(*BorrowAccountManager::getInstance());
        f(*BorrowHistoryManager::getInstance());
        f(*BorrowPendingManager::getInstance());
        f(*RepayPendingManager::getInstance());
        f(*BorrowDetailManager::getInstance());
        f(*RepayRecordManager::getInstance());
    }

    LendingTaskFactories factories;
    using AccountPtr = std::shared_ptr<Account>;
    std::shared_ptr<OS::Task> make(const std::string& kind, const std::string& detail) {
        auto t = std::make_shared<LendingProbeTask>(kind, detail);
        // Kept whether or not the manager starts it, and alive after the manager lets go;
        // started() later tells the dropped ones by their state.
        tasks.push_back(t);
        return t;
    }
    // The tasks the manager got started (a dropped duplicate is not running).
    std::vector<std::string> started(const std::string& kind) const {
        // Finished loads count too, since only TASK_CREATED is left out: the result is a running
        // total in the order the tasks were made.
        std::vector<std::string> out;
        for (const auto& t : tasks)
            if (t->kind == kind && t->getState() != OS::TASK_CREATED) out.push_back(t->detail);
        return out;
    }
    AccountPtr loggedIn(const std::string& site, const std::string& name) {
        AccountManager::getInstance()->login(site, name, false, std::make_shared<API::CookieStore>());
        return AccountList::getInstance()->get(makeAccountKey(site, name));
    }

    std::vector<std::shared_ptr<LendingProbeTask>> tasks;
};

}  // namespace

TEST_F(LendingManagersTest, TheBorrowRecordIsMadeOnceAndLoadedWhileLoggedIn) {
    auto account = loggedIn("cn", "borrow-record");
    auto* manager = BorrowAccountManager::getInstance();
    // The first call makes the record and starts its load. The repeat below returns the same
    // pointer and the count stays at 1.
    auto record = manager->getBorrowAccount(account);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getName(), account->getName());
    EXPECT_EQ(record->canBorrowText[kLendCash], L"0.00");
    EXPECT_EQ(record->canBorrowText[kLendLtc], L"0.0000");
    EXPECT_EQ(manager->getBorrowAccount(account), record);
    EXPECT_EQ(started("all").size(), 1u);

    // Currencies 0 and 7 both go out as symbol 3, so the second request matches a load still
    // running. Currency 1 has its own detail and starts beside it.
    manager->requestBorrowAccountCurrency(0, account);
    manager->requestBorrowAccountCurrency(7, account);  // the same currency: dropped
    manager->requestBorrowAccountCurrency(1, account);
    EXPECT_EQ(started("borrows"), (std::vector<std::string>{"cn/3", "cn/1"}));

    // Fetched before the logout, so the test still holds an account to ask with. The cleared
    // vector then shows only later loads: the old record is handed out and nothing starts.
    auto away = AccountList::getInstance()->get(account->getName());
    AccountManager::getInstance()->logout(account->getName());
    tasks.clear();
    EXPECT_EQ(manager->requestBorrowAccount(away), record);
    EXPECT_TRUE(started("all").empty());
}

TEST_F(LendingManagersTest, BalancePushesLoadTheFiguresOnceMoreAtMost) {
    auto* manager = BorrowAccountManager::getInstance();
    AccountManager::getInstance()->clearCurrentAccount();
    manager->refreshCurrentAccount();
    EXPECT_TRUE(tasks.empty());

    auto account = loggedIn("com", "pushes");
    AccountManager::getInstance()->setCurrentAccount(account);
    manager->requestBorrowAccount(account);  // what the account manager's borrow service does
    const size_t first = started("all").size();
    ASSERT_EQ(first, 1u);
    ASSERT_TRUE(manager->isLoading(account->getName()));
    // The manager remembers that pushes came while the load runs but starts nothing yet, so five
    // of them leave the count unchanged.
    for (int i = 0; i < 5; ++i) manager->refreshCurrentAccount();
    EXPECT_EQ(started("all").size(), first);

    // The running load ends: one more for the pushes that came meanwhile, then quiet.
    for (auto& t : std::vector<std::shared_ptr<LendingProbeTask>>(tasks)) t->end();
    EXPECT_EQ(started("all").size(), first + 1);
    // Runs over a copy, since ending a load can start another and make() then appends to tasks.
    // The first load is finished by now and only the follow-up ends; no push came meanwhile, so no
    // third one starts.
    for (auto& t : std::vector<std::shared_ptr<LendingProbeTask>>(tasks)) t->end();
    EXPECT_EQ(started("all").size(), first + 1);
    EXPECT_FALSE(manager->isLoading(account->getName()));
}

TEST_F(LendingManagersTest, ARepliedCurrencyChangesOnlyItsOwnFigures) {
    auto account = loggedIn("cn", "btc-reply");
    auto* manager = BorrowAccountManager::getInstance();
    auto record = manager->getBorrowAccount(account);
    BorrowAccountList& list = *BorrowAccountList::getInstance();
    std::vector<int> replaced;
    OS::Subscription s = list.replaced.subscribe(
        [&](Util::List<std::shared_ptr<BorrowAccount>>*, const int& i) { replaced.push_back(i); });

    auto response = std::make_shared<API::BorrowsResponse>();
    auto info = std::make_shared<BorrowInfoRecord>();
    info->currency = kLendBtc;
    info->info.canBorrow = 0.004;
    info->info.lendScale = 180;
    response->currency = kLendBtc;
    response->info = info;
    // The BTC text becomes 0.0040 while cash keeps 0.00. lendScale sits on the record and not on
    // one currency, so this reply sets it for the whole account.
    EXPECT_TRUE(manager->onBorrowsLoaded(response, account));
    EXPECT_EQ(record->canBorrowText[kLendBtc], L"0.0040");
    EXPECT_EQ(record->canBorrowText[kLendCash], L"0.00");
    EXPECT_DOUBLE_EQ(record->lendScale, 180);
    EXPECT_EQ(replaced, std::vector<int>{list.indexOf(record)});

    // A currency the client does not know is filed nowhere.
    response->currency = -1;
    // The 9 would show if it were filed anywhere. The inner record still says BTC, so the refusal
    // follows from the response's own currency.
    info->info.canBorrow = 9;
    EXPECT_FALSE(manager->onBorrowsLoaded(response, account));
    EXPECT_EQ(record->canBorrowText[kLendBtc], L"0.0040");
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(LendingManagersTest, BorrowListsPerAccountAndCurrency) {
    auto account = loggedIn("cn", "lists");
    auto* history = BorrowHistoryManager::getInstance();
    std::vector<std::string> changedKeys;
    OS::Subscription s = Account2BorrowHistoryList::getInstance()->replaced.subscribe(
        [&](Util::Map<std::string, std::shared_ptr<BorrowList>>*, const std::string& k) { changedKeys.push_back(k); });

    auto btc = history->getBorrows(1, account);
    EXPECT_EQ(history->getBorrows(1, account), btc);
    // Another currency of the same account loads too: it is not the same list.
    auto cash = history->request(3, account);
    EXPECT_NE(cash, btc);
    // The last two parts are status and page. This manager asks for status 2, the repay-pending
    // one below for 1 and the pending one for 0, all from page 1.
    EXPECT_EQ(started("history"), (std::vector<std::string>{"cn/1/2/1", "cn/3/2/1"}));
    EXPECT_TRUE(Account2BorrowHistoryList::getInstance()->containsKey(account->getName() + ".BTC"));
    EXPECT_TRUE(Account2BorrowHistoryList::getInstance()->containsKey(account->getName() + ".CASH"));

    // The rows arrive in the list handed out earlier, so its pointer stays good across loads. The
    // same ids a second time leave two rows, not four.
    history->onBorrowsLoaded(borrowsOf(R"([{"id":1},{"id":2}])"), 1, account);
    ASSERT_EQ(btc->size(), 2);
    history->onBorrowsLoaded(borrowsOf(R"([{"id":1},{"id":2}])"), 1, account);
    EXPECT_EQ(btc->size(), 2);
    history->clearBorrows(1, account);
    EXPECT_EQ(btc->size(), 0);
    const std::string btcKey = account->getName() + ".BTC";
    // Two loads and one clear, three notifications; making the lists and asking for rows sent none
    // here.
    EXPECT_EQ(changedKeys, (std::vector<std::string>{btcKey, btcKey, btcKey}));

    RepayPendingManager::getInstance()->getBorrows(2, account);
    EXPECT_EQ(started("repayPending"), std::vector<std::string>{"cn/2/1/1"});
    EXPECT_TRUE(Account2RepayPendingList::getInstance()->containsKey(account->getName() + ".LTC"));
    BorrowPendingManager::getInstance()->getBorrows(3, account);
    EXPECT_EQ(started("pending"), std::vector<std::string>{"cn/3/0/1"});
}

TEST_F(LendingManagersTest, CancellingABorrowNotLentYet) {
    auto account = loggedIn("com", "cancel");
    auto* pending = BorrowPendingManager::getInstance();
    auto list = pending->getBorrows(1, account);
    pending->onBorrowsLoaded(borrowsOf(R"([{"id":11,"ispre":1},{"id":12}])"), 1, account);
    // Id 11 is row 0 and id 12 row 1. Subscribing after the load leaves only the changes that the
    // cancels make.
    std::vector<int> rowChanges;
    OS::Subscription s = list->replaced.subscribe([&](Util::List<std::shared_ptr<Borrow>>*, const int& i) {
        rowChanges.push_back(i);
    });

    // The row takes state 1 before any answer comes, so both calls report row 1 though a single
    // task runs. Its detail reads currency, id, ispre.
    pending->cancelBorrow(1, L"1", L"12", account);
    pending->cancelBorrow(1, L"1", L"12", account);  // marked again; the running cancel drops the task
    EXPECT_EQ(list->get(1)->cancelState, 1);
    EXPECT_EQ(rowChanges, (std::vector<int>{1, 1}));
    EXPECT_EQ(started("cancel"), std::vector<std::string>{"1/12/1"});
    pending->cancelBorrow(1, L"0", L"99", account);  // not listed: still sent
    EXPECT_EQ(started("cancel").size(), 2u);

    // A failure keeps the row and moves its state to 2. The success after it removes id 11, so id
    // 12 slides from index 1 to 0.
    pending->onCancelResult(1, "12", false, account);
    EXPECT_EQ(list->get(1)->cancelState, 2);
    pending->onCancelResult(1, "11", true, account);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->get(0)->id, "12");
    pending->onCancelResult(1, "11", true, account);  // gone already: nothing happens
    EXPECT_EQ(list->size(), 1);
}

TEST_F(LendingManagersTest, DetailsRecordsAndPreviewsBelongToTheirLoan) {
    auto account = loggedIn("cn", "loans");
    auto* details = BorrowDetailManager::getInstance();
    // Ends at 2: one for the loaded rows, one for the clear. Asking for details notifies nobody.
    int heard = 0;
    OS::Subscription s = details->listeners().subscribe([&] { ++heard; });
    auto a = details->requestDetails("100", true, account);
    auto b = details->getDetails("200", true, account);
    EXPECT_NE(a, b);
    EXPECT_EQ(started("detail"), (std::vector<std::string>{"100/1", "200/1"}));

    // A's rows arrive after B was asked for: they stay with A.
    auto loaded = std::make_shared<BorrowDetailList>();
    loaded->add(std::make_shared<BorrowDetail>());
    // Filed by loan id, type and account, not by the loan asked for last. The flag true above and
    // the text "1" here name the same type.
    details->onDetailsLoaded("100", "1", account, loaded);
    EXPECT_EQ(a->size(), 1);
    EXPECT_EQ(details->getDetails("200", true, account)->size(), 0);
    EXPECT_EQ(details->getDetails("100", true, account), a);
    details->clearDetails("100", "1", account);
    EXPECT_EQ(a->size(), 0);
    EXPECT_EQ(heard, 2);

    auto* records = RepayRecordManager::getInstance();
    // The flag belongs to the request: the same two ids with true and with false are separate
    // loads.
    records->requestRecords("11", "22", true, account);
    records->requestRecords("11", "22", false, account);
    EXPECT_EQ(started("records"), (std::vector<std::string>{"11/22/1", "11/22/0"}));
    auto other = records->getRecords("33", "44", true, account);
    EXPECT_EQ(other->size(), 0);
    EXPECT_EQ(started("records").size(), 3u);

    auto* repay = RepayPendingManager::getInstance();
    // A loan with nothing stored answers with defaults, money 0 and symbol 1, instead of failing;
    // clearing it further down returns it to that state.
    API::RepayInfo none = repay->getRepayInfo("100", account);
    EXPECT_DOUBLE_EQ(none.backMoney, 0);
    EXPECT_DOUBLE_EQ(none.money, 0);
    EXPECT_EQ(none.symbol, 1);
    API::RepayInfo info;
    info.backMoney = 1.5;
    info.money = 2;
    info.symbol = 2;
    repay->onRepayInfoLoaded("100", account, info);
    EXPECT_DOUBLE_EQ(repay->getRepayInfo("100", account).backMoney, 1.5);
    EXPECT_DOUBLE_EQ(repay->getRepayInfo("200", account).backMoney, 0);
    repay->clearRepayInfo("100", account);
    EXPECT_DOUBLE_EQ(repay->getRepayInfo("100", account).backMoney, 0);
}
