// Remembered logins: their order, the selection offered to the login window, and their
// rows in default.db as accounts log in, switch and log out.

#include <gtest/gtest.h>

#include <functional>

#include "model/AccountList.h"
#include "model/RawAccountManager.h"
#include "platform/win32/MessageLoopClock.h"
#include "store/PendingSaves.h"
#include "store/RawAccountList.h"
#include "store/SaveRetry.h"
#include "tests/model/StoreModelTestSupport.h"
#include "tests/support/HeldLock.h"
#include "tests/support/VirtualSleepVfs.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreModelTest;
using Platform::MessageLoopClock;
using Rows = std::vector<std::vector<std::string>>;

namespace {

class StoreRememberedLoginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLoopClock::useVirtualTime();
        MessageLoopClock::setWallTime(1700000000);
        resetDataFolder();
        rows.currentChanged.add(&recordSelection);
    }
    void TearDown() override {
        rows.currentChanged.remove(&recordSelection);
        Platform::TestLoop::runUntilIdle();
    }

    // Rows in default.db as an earlier run left them.
    void storeRow(const std::string& site, const std::string& login, int time, int count = 1) {
        const std::string key = makeAccountKey(site, login);
        fileExec("default.db",
                 "CREATE TABLE IF NOT EXISTS t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name "
                 "TEXT,login_name TEXT,login_count INTEGER,last_login_time INTEGER);"
                 "insert into t_rawAccount values ('" + key + "','" + key + "','" + site + "','" + login +
                     "'," + std::to_string(count) + "," + std::to_string(time) + ");");
    }
    // What start-up does: load the rows, then an account (not logged in, remembered) each.
    void startUp() {
        auto read = RawAccount::Query().query();
        ASSERT_TRUE(read);
        if (read->size() > 0) {
            ASSERT_TRUE(manager.loadAccounts(read));
        }
        for (int i = 0; i < rows.size(); ++i) {
            auto row = rows.get(i);
            auto account = std::make_shared<Account>(row->login_name, row->exchange_name);
            account->setRemember(true);
            accounts.add(account);
        }
    }
    std::shared_ptr<Account> account(const std::string& site, const std::string& login) {
        auto a = accounts.find(makeAccountKey(site, login));
        if (!a) {
            a = std::make_shared<Account>(login, site);
            accounts.add(a);
        }
        return a;
    }
    // A login that makes the account current, as the login window does.
    void logIn(const std::string& site, const std::string& login, bool remember) {
        auto a = account(site, login);
        a->loggedIn = true;
        a->remember = remember;
        accounts.setCurrentIndex(-1);
        accounts.setCurrentIndex(accounts.indexOf(a));
    }
    std::string selected() const {
        return rows.getCurrentIndex() < 0 ? std::string("-") : rows.getCurrent()->login_name;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (int i = 0; i < rows.size(); ++i) out.push_back(rows.get(i)->login_name);
        return out;
    }
    static Rows stored() {
        return fileRows("default.db",
                        "select exchange_name, login_name, login_count, last_login_time from t_rawAccount "
                        "order by login_name");
    }

    AccountList accounts;
    RawAccountList rows;
    RawAccountManager manager{accounts, rows};
    std::vector<int> selections;
    std::function<void(Util::List<std::shared_ptr<RawAccount>>*, const int&)> recordSelection =
        [this](Util::List<std::shared_ptr<RawAccount>>*, const int& i) { selections.push_back(i); };
};

TEST_F(StoreRememberedLoginsTest, AnEmptyFileSelectsNothing) {
    startUp();
    EXPECT_EQ(0, rows.size());
    EXPECT_EQ("-", selected());
    EXPECT_FALSE(manager.hasAccountNotLoggedIn());
}

TEST_F(StoreRememberedLoginsTest, RowsLoadNewestFirstAndTheNewestCnRowIsOffered) {
    storeRow("com", "c1", 400);
    storeRow("cn", "a", 100);
    storeRow("cn", "b", 300);
    storeRow("cn", "c", 200);
    storeRow("cn", "d", 200);  // the same time as an earlier row: goes before it
    startUp();
    EXPECT_EQ((std::vector<std::string>{"c1", "b", "d", "c", "a"}), order());
    EXPECT_EQ("b", selected());
    EXPECT_TRUE(manager.hasAccountNotLoggedIn());
}

TEST_F(StoreRememberedLoginsTest, WithEveryCnAccountLoggedInTheNewestComRowIsOffered) {
    storeRow("cn", "a", 500);
    storeRow("com", "old", 100);
    storeRow("com", "new", 300);
    startUp();
    logIn("cn", "a", true);
    EXPECT_EQ("new", selected());
}

TEST_F(StoreRememberedLoginsTest, ANewRememberedLoginIsStoredVerbatim) {
    const std::string name = "it's; DROP TABLE t_rawAccount; -- \\ 用户 \xF0\x9F\x90\xB1";
    startUp();
    logIn("cn", name, true);
    EXPECT_EQ((Rows{{"cn", name, "1", "1700000000"}}), stored());
    EXPECT_EQ(makeAccountKey("cn", name),
              fileRows("default.db", "select id from t_rawAccount")[0][0]);

    RawAccountList again;
    AccountList accounts2;
    RawAccountManager restarted(accounts2, again);
    ASSERT_TRUE(restarted.loadAccounts(RawAccount::Query().query()));
    ASSERT_EQ(1, again.size());
    EXPECT_EQ(name, again.get(0)->login_name);
}

TEST_F(StoreRememberedLoginsTest, SwitchingBetweenRememberedAccountsCountsEachSwitch) {
    startUp();
    logIn("cn", "u1", true);
    MessageLoopClock::setWallTime(1700000100);
    logIn("com", "u2", true);
    MessageLoopClock::setWallTime(1700000200);
    accounts.setCurrentIndex(accounts.indexOf(account("cn", "u1")));
    MessageLoopClock::setWallTime(1700000300);
    accounts.setCurrentIndex(accounts.indexOf(account("com", "u2")));
    EXPECT_EQ((Rows{{"cn", "u1", "2", "1700000200"}, {"com", "u2", "2", "1700000300"}}), stored());
    // Refreshed rows keep their place until the next start.
    EXPECT_EQ((std::vector<std::string>{"u2", "u1"}), order());
}

TEST_F(StoreRememberedLoginsTest, ALoginWithoutRememberDeletesTheRowAndMovesTheSelection) {
    storeRow("cn", "keep", 100);
    storeRow("cn", "drop", 300);
    startUp();
    EXPECT_EQ("drop", selected());
    logIn("cn", "drop", false);
    EXPECT_EQ((Rows{{"cn", "keep", "1", "100"}}), stored());
    EXPECT_EQ((std::vector<std::string>{"keep"}), order());
    EXPECT_EQ("keep", selected());
}

TEST_F(StoreRememberedLoginsTest, DeletingARowSelectsTheLastNotLoggedInRowOfItsSite) {
    storeRow("cn", "first", 500);
    storeRow("cn", "second", 400);
    storeRow("cn", "third", 300);
    storeRow("com", "other", 200);
    startUp();
    EXPECT_EQ("first", selected());
    selections.clear();
    manager.removeAccount(makeAccountKey("cn", "first"));
    EXPECT_EQ("third", selected());
    EXPECT_EQ((std::vector<int>{-1, 0, 1}), selections);  // cleared, then each match in turn
    EXPECT_EQ(3u, stored().size());
    manager.removeAccount("cn.unknown");  // nothing
    EXPECT_EQ(3, rows.size());
}

TEST_F(StoreRememberedLoginsTest, PickingTheSelectedRowAgainNotifiesAgain) {
    storeRow("cn", "a", 100);
    storeRow("cn", "b", 50);
    startUp();
    selections.clear();
    manager.selectAccount(makeAccountKey("cn", "a"));
    manager.selectAccount(makeAccountKey("cn", "b"));
    manager.selectAccount("cn.nobody");
    EXPECT_EQ((std::vector<int>{0, 1, -1}), selections);
}

// A deletion another program's lock holds back takes the row out of the list at once and
// moves the selection as a deletion the file takes at once does; the user may then pick
// another login. The file taking the deletion later touches neither the list nor the
// selection, and tells no one of a selection change (the login window refills its form on
// that notice).
TEST_F(StoreRememberedLoginsTest, ADeletionTheFileTakesLaterChangesNothingInTheListThen) {
    for (const char* picked : {"second", "third", ""}) {
        SCOPED_TRACE(std::string("picked ") + (*picked ? picked : "nothing"));
        resetDataFolder();
        rows.clear();
        accounts.clear();
        storeRow("cn", "first", 500);
        storeRow("cn", "second", 400);
        storeRow("cn", "third", 300);
        startUp();
        ASSERT_EQ("first", selected());
        {
            Testing::HeldLock other(dataFile("default.db"), Testing::LockKind::Reader);
            other.releaseAfter(300);
            selections.clear();
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(manager.removeAccount(makeAccountKey("cn", "first")));
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ((std::vector<int>{-1, 0, 1}), selections) << "moved as by a deletion written at once";
            EXPECT_EQ((std::vector<std::string>{"second", "third"}), order());
            EXPECT_TRUE(manager.isDeletionWaiting(makeAccountKey("cn", "first")));
            EXPECT_EQ(1, manager.deletionsWaiting());
            if (*picked) manager.selectAccount(makeAccountKey("cn", picked));
            const std::string before = selected();
            selections.clear();
            Platform::TestLoop::advance(300 + DB::SaveRetry::kRetryMs);
            ASSERT_FALSE(other.held());
            EXPECT_EQ(before, selected());
        }
        EXPECT_TRUE(manager.isSaved(makeAccountKey("cn", "first")));
        EXPECT_EQ(0, manager.deletionsWaiting());
        EXPECT_EQ((std::vector<std::string>{"second", "third"}), order());
        EXPECT_EQ((std::vector<int>{}), selections) << "the file taking it said nothing of the selection";
        EXPECT_EQ((Rows{{"cn", "second", "1", "400"}, {"cn", "third", "1", "300"}}), stored());
    }
}

// Changes made one on another while default.db is held are built on what the list holds, not
// on what the file still has, and the file ends with what the list shows, whether it is let
// go while the program runs or only during the last try at the end.
TEST_F(StoreRememberedLoginsTest, ChangesMadeWhileTheFileIsHeldEndInTheFileAsListed) {
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> listed;
        Rows stored;
    } cases[] = {
        {"deleted, then remembered again",
         [this] {
             manager.removeAccount(makeAccountKey("cn", "old"));
             logIn("cn", "old", true);
         },
         {"old"}, Rows{{"cn", "old", "1", "1700000500"}}},
        {"remembered, then deleted",
         [this] {
             logIn("cn", "new", true);
             manager.removeAccount(makeAccountKey("cn", "new"));
         },
         {"old"}, Rows{{"cn", "old", "4", "100"}}},
        {"refreshed twice",
         [this] {
             logIn("cn", "old", true);
             logIn("cn", "old", true);
         },
         {"old"}, Rows{{"cn", "old", "6", "1700000500"}}},
    };
    for (const bool atTheEnd : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (atTheEnd ? ", let go during the last try" : ", let go meanwhile"));
            resetDataFolder();
            rows.clear();
            accounts.clear();
            MessageLoopClock::setWallTime(1700000000);
            storeRow("cn", "old", 100, 4);
            startUp();
            Testing::HeldLock other(dataFile("default.db"), Testing::LockKind::Exclusive);
            MessageLoopClock::setWallTime(1700000500);
            ::testing::internal::CaptureStderr();
            c.act();
            EXPECT_EQ(c.listed, order());
            EXPECT_EQ((Rows{{"cn", "old", "4", "100"}}),
                      other.rows("select exchange_name, login_name, login_count, last_login_time from t_rawAccount"));
            if (atTheEnd) {
                Testing::VirtualSleepVfs waits([&] { other.release(); });
                manager.flushPending(DB::SaveRetry::kExitWaitMs);
            } else {
                other.release();
                Platform::TestLoop::advance(DB::SaveRetry::kRetryMs);
            }
            ::testing::internal::GetCapturedStderr();
            other.release();  // a change the file never had to take waits for nothing
            EXPECT_EQ(0, manager.unsavedCount());
            EXPECT_EQ(c.listed, order());
            EXPECT_EQ(c.stored, stored());
        }
    }
}

TEST_F(StoreRememberedLoginsTest, DuplicateKeysFailTheLoad) {
    auto read = std::make_shared<RawAccountManager::Rows>();
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_shared<RawAccount>();
        r->name = "cn.same";
        r->exchange_name = "cn";
        read->add(r);
    }
    EXPECT_FALSE(manager.loadAccounts(read));
    EXPECT_EQ(0, rows.size());
    EXPECT_FALSE(manager.loadAccounts(nullptr));
}

TEST_F(StoreRememberedLoginsTest, RefusedWritesAreReportedAndTheListKeepsWhatWasDone) {
    storeRow("cn", "old", 100, 4);
    storeRow("cn", "gone", 200);
    startUp();
    const Rows before = stored();
    for (const char* kind : {"INSERT", "UPDATE", "DELETE"})
        fileExec("default.db", std::string("CREATE TRIGGER refuse_") + kind + " BEFORE " + kind +
                                   " ON t_rawAccount BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    MessageLoopClock::setWallTime(1700000500);
    ::testing::internal::CaptureStderr();
    logIn("cn", "new", true);    // a new row
    logIn("cn", "old", true);    // a count and a time
    logIn("cn", "gone", false);  // not to be remembered: a delete
    EXPECT_FALSE(manager.removeAccount(makeAccountKey("cn", "gone")));
    const std::string report = ::testing::internal::GetCapturedStderr();
    for (const char* line : {"default.db: a remembered login was not saved", "default.db: a remembered login was not updated",
                             "default.db: a remembered login was not deleted"})
        EXPECT_NE(std::string::npos, report.find(line)) << line << "\n" << report;
    EXPECT_EQ(std::string::npos, report.find("gone")) << "logins are the user's: " << report;

    EXPECT_EQ(before, stored());
    // The list has them all the same: the new row, the old one's count and time, no "gone".
    EXPECT_EQ((std::vector<std::string>{"new", "old"}), order());
    EXPECT_EQ(5, rows.find(makeAccountKey("cn", "old"))->login_count);
    EXPECT_EQ(1700000500, rows.find(makeAccountKey("cn", "old"))->last_login_time);
    EXPECT_EQ(3, manager.unsavedCount());

    // Writable again: the next login of the new account stores it, and counts the refused
    // one, which was kept rather than lost.
    for (const char* kind : {"INSERT", "UPDATE", "DELETE"})
        fileExec("default.db", std::string("DROP TRIGGER refuse_") + kind + ";");
    EXPECT_TRUE(manager.saveLogin(account("cn", "new")));
    EXPECT_EQ((Rows{{"cn", "gone", "1", "200"}, {"cn", "new", "2", "1700000500"}, {"cn", "old", "4", "100"}}),
              stored());
    EXPECT_EQ((std::vector<std::string>{"new", "old"}), order());
    // The other refused changes are written by the next try on the loop's clock.
    Platform::TestLoop::advance(DB::SaveRetry::kRetryMs);
    EXPECT_EQ((Rows{{"cn", "new", "2", "1700000500"}, {"cn", "old", "5", "1700000500"}}), stored());
    EXPECT_EQ((std::vector<std::string>{"new", "old"}), order());
    EXPECT_EQ(0, manager.unsavedCount());
}

// Another program holds default.db as the trader logs in with 记住账号 or deletes a
// remembered login (a reader's transaction, BEGIN IMMEDIATE, BEGIN EXCLUSIVE; for 0.3, 1 and
// 5 s). The list takes the change at once, as when the file takes it at once; the change is
// said to wait, and the file takes it as soon as the lock goes, without the UI thread ever
// waiting inside SQLite for it and without the list changing then.
TEST_F(StoreRememberedLoginsTest, ALoginChangeMetByAnotherProgramsLockIsWrittenOnceTheFileIsFree) {
    const std::string oldKey = makeAccountKey("cn", "old");
    const std::string newKey = makeAccountKey("cn", "new");
    struct Change {
        const char* what;
        std::string key;
        std::vector<std::string> orderWhileHeld;
        std::vector<std::string> orderAfter;
        Rows stored;
    };
    const Change changes[] = {
        {"remember a new login", newKey, {"new", "old"}, {"new", "old"},
         Rows{{"cn", "new", "1", "1700000500"}, {"cn", "old", "4", "100"}}},
        {"delete a remembered login", oldKey, {}, {}, Rows{}},
    };
    for (const Testing::LockCase& lock : Testing::lockCases()) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + " under " + lock.name());
            resetDataFolder();
            MessageLoopClock::setWallTime(1700000000);
            storeRow("cn", "old", 100, 4);
            AccountList accounts2;
            RawAccountList rows2;
            RawAccountManager writer(accounts2, rows2);
            ASSERT_TRUE(writer.loadAccounts(RawAccount::Query().query()));
            auto listed = [&rows2] {
                std::vector<std::string> out;
                for (int i = 0; i < rows2.size(); ++i) out.push_back(rows2.get(i)->login_name);
                return out;
            };
            {
                Testing::VirtualSleepVfs waits;
                Testing::HeldLock other(dataFile("default.db"), lock.kind);
                other.releaseAfter(lock.holdMs);
                MessageLoopClock::setWallTime(1700000500);
                ::testing::internal::CaptureStderr();
                if (change.key == newKey) {
                    auto a = std::make_shared<Account>("new", "cn");
                    a->remember = true;
                    EXPECT_FALSE(writer.saveLogin(a));
                } else {
                    EXPECT_FALSE(writer.removeAccount(oldKey));
                }
                const std::string said = ::testing::internal::GetCapturedStderr();
                EXPECT_NE(std::string::npos, said.find("default.db: a remembered login was not")) << said;
                EXPECT_EQ(std::string::npos, said.find("new")) << "logins are the user's: " << said;
                EXPECT_FALSE(writer.isSaved(change.key));
                EXPECT_EQ(1, DB::PendingSaves::instance().count("default.db"));
                Platform::TestLoop::advance(lock.holdMs - 1);
                ASSERT_TRUE(other.held());
                EXPECT_FALSE(writer.isSaved(change.key)) << "not taken for written while the file is held";
                EXPECT_EQ(change.orderWhileHeld, listed()) << "the list has what the trader did";
                EXPECT_EQ((Rows{{"cn", "old", "4", "100"}}),
                          other.rows("select exchange_name, login_name, login_count, last_login_time from "
                                     "t_rawAccount order by login_name"));
                Platform::TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
                EXPECT_FALSE(other.held());
                EXPECT_TRUE(writer.isSaved(change.key)) << "written once the file is free";
                EXPECT_EQ(change.orderAfter, listed()) << "the file taking it changes nothing in the list";
                EXPECT_EQ(0, DB::PendingSaves::instance().count("default.db"));
                EXPECT_EQ(0, waits.sleeps()) << "the UI thread waited inside SQLite";
            }
            EXPECT_EQ(change.stored, stored());
        }
    }
}

}  // namespace
