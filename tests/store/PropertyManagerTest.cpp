/*
 * Checks settings in three places: the values PropertyManager hands out, the change codes it
 * sends, and the rows of t_rawKeyValue in property.db. A setter changes the cache and notifies
 * within the call, while its save reaches the file when the loop next runs; save() writes at once.
 * RawPropertyList is shared by the whole process and holds the texts the file is known to have,
 * which a save compares with its own, so it has to be cleared before each test. The loop and
 * SQLite's lock waits run on virtual clocks, so locks held for seconds cost no real time.
 */
#include "store/PropertyManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

#include "platform/win32/MessageLoopClock.h"
#include "store/PendingSaves.h"
#include "store/RawPropertyList.h"
#include "store/SaveRetry.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/HeldLock.h"
#include "tests/support/JoiningThread.h"
#include "tests/support/VirtualSleepVfs.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreTest;
using Platform::TestLoop;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Gives each test an empty data folder, an empty row list and a fresh manager whose change codes
// are recorded. Loading is left to the test, because several of them need rows in the file, or
// saves, before it.
class PropertyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::MessageLoopClock::useVirtualTime();
        resetDataFolder();
        // The list outlives the tests, so rows and a loaded flag left by the last one would be
        // taken for the contents of this folder.
        RawPropertyList::getInstance()->clear();
        RawPropertyList::getInstance()->loaded = false;
        pm = std::make_unique<PropertyManager>();
        record = pm->changeListeners.subscribe([this](int code) { codes.push_back(code); });
    }
    // The loop is drained once the manager is gone, so tasks it had posted do not run in the next
    // test's folder.
    void TearDown() override {
        pm.reset();
        TestLoop::runUntilIdle();
    }

    // Loads what property.db holds, as the start-up load task does.
    bool load() { return pm->loadProperties(RawProperty::Query().query()); }

    // A missing file and a missing table both count as no rows. The file is looked for first
    // because a raw connection makes a database that is not there. Ordering by rowid gives the
    // rows in the order they were inserted, which the expected lists follow.
    static Rows fileRows() {
        if (!std::filesystem::exists(dataFile("property.db"))) return Rows{};
        RawDb raw(dataFile("property.db"));
        if (raw.scalar("select count(*) from sqlite_master where name='t_rawKeyValue'") != "1") return Rows{};
        return raw.rows("select id, name, value from t_rawKeyValue order by rowid");
    }
    // Values go into the statement unescaped, so they must not contain a single quote. An empty
    // list still makes the table.
    static void writeRows(const Rows& rows) {
        RawDb raw(dataFile("property.db"));
        raw.exec("CREATE TABLE IF NOT EXISTS t_rawKeyValue ( id TEXT,name TEXT,value TEXT);");
        for (const auto& r : rows)
            raw.exec("insert into t_rawKeyValue values ('" + r[0] + "','" + r[1] + "','" + r[2] + "')");
    }

    std::vector<int> codes;
    // Tied to the manager made in SetUp; a test that puts another one into pm records no codes
    // from it.
    Velmor::OS::Subscription record;
    std::unique_ptr<PropertyManager> pm;
};

TEST_F(PropertyManagerTest, DefaultsAreCachedAndSavedOneLoopTurnLater) {
    ASSERT_TRUE(load());
    // Reading one of these three names while it is missing caches its default and asks for a save,
    // but sends no code, so codes stays empty.
    EXPECT_DOUBLE_EQ(1.0, pm->getDouble("usdCnyRate"));
    EXPECT_EQ(0, pm->getInt64("showCurrencyType"));
    EXPECT_EQ(0, pm->getInt64("showContractType"));
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(Rows{}, fileRows());  // nothing inside the call

    TestLoop::runUntilIdle();
    EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "1.000000"},
                    {"showCurrencyType", "showCurrencyType", "0"},
                    {"showContractType", "showContractType", "0"}}),
              fileRows());

    // Reads of names without a default cache nothing and save nothing.
    EXPECT_DOUBLE_EQ(0.0, pm->getDouble("other"));
    // The three rows counted below are the ones saved above; these reads added none.
    EXPECT_EQ(0, pm->getInt64("other"));
    EXPECT_EQ("", pm->getString("activity_url"));
    TestLoop::runUntilIdle();
    EXPECT_EQ(3u, fileRows().size());
}

TEST_F(PropertyManagerTest, RateChangesAreSavedAndNotifiedOnlyAboveTheThreshold) {
    ASSERT_TRUE(load());
    pm->setDouble("usdCnyRate", 1.0);  // a missing rate counts as 1.0
    EXPECT_TRUE(codes.empty());
    // Compared with the assumed 1.0 this is a change, and it becomes the value the next call is
    // measured against.
    pm->setDouble("usdCnyRate", 0.0);
    EXPECT_EQ(std::vector<int>{kUsdCnyRateChanged}, codes);
    pm->setDouble("usdCnyRate", 1e-7);  // exactly the threshold: no change
    EXPECT_EQ(1u, codes.size());
    // The second code: the two calls that changed too little sent none.
    pm->setDouble("usdCnyRate", 6.8351);
    EXPECT_EQ((std::vector<int>{2, 2}), codes);
    TestLoop::runUntilIdle();
    // The text has six decimals, so 6.8351 is stored as 6.835100. Only the last rate is left in
    // the file, in a single row.
    EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "6.835100"}}), fileRows());
    EXPECT_DOUBLE_EQ(6.8351, pm->getDouble("usdCnyRate"));

    // A name that is none of the known settings is kept for the run only: it can be read back, but
    // it sends no code and gets no row.
    pm->setDouble("somethingElse", 3.0);
    pm->setInt64("somethingElse", 3);
    pm->setString("somethingElse", "3");
    EXPECT_EQ(2u, codes.size());
    EXPECT_DOUBLE_EQ(3.0, pm->getDouble("somethingElse"));
    EXPECT_EQ("3", pm->getString("somethingElse"));
    TestLoop::runUntilIdle();
    EXPECT_EQ(1u, fileRows().size());
}

TEST_F(PropertyManagerTest, DisplaySettingsNotifyTheirOwnCodes) {
    ASSERT_TRUE(load());
    // A missing setting counts as 0, so setting 0 is no change.
    pm->setInt64("showCurrencyType", 0);
    EXPECT_TRUE(codes.empty());
    pm->setInt64("showCurrencyType", 1);
    pm->setInt64("showContractType", 1);
    // The same value again sends nothing, which is why showContractType appears only once in the
    // codes.
    pm->setInt64("showContractType", 1);
    EXPECT_EQ((std::vector<int>{kShowCurrencyTypeChanged, kShowContractTypeChanged}), codes);
    // The low 32 bits are written as a signed number.
    pm->setInt64("showContractType", (int64_t{1} << 32) | 0xFFFFFFFFu);
    TestLoop::runUntilIdle();
    // The number set last is 8589934591, or 0x1FFFFFFFF. Its low 32 bits are all ones, which read
    // as a signed number is -1.
    EXPECT_EQ((Rows{{"showCurrencyType", "showCurrencyType", "1"},
                    {"showContractType", "showContractType", "-1"}}),
              fileRows());
}

TEST_F(PropertyManagerTest, ActivityImageNotifiesOnEverySetAndIsNeverSaved) {
    ASSERT_TRUE(load());
    EXPECT_FALSE(pm->hasString("activity_url"));
    EXPECT_FALSE(pm->hasString("appid"));  // asking makes no identifier
    pm->setString("activity_image", "/a/b.jpg");
    // The same path again still sends a code, unlike the rate and the display settings, which
    // compare first.
    pm->setString("activity_image", "/a/b.jpg");
    pm->setString("activity_url", "");
    EXPECT_TRUE(pm->hasString("activity_url"));  // present, though empty
    pm->setString("activity_url", "https://x");
    // Both codes come from activity_image; setting activity_url sends none.
    EXPECT_EQ((std::vector<int>{3, 3}), codes);
    EXPECT_EQ("/a/b.jpg", pm->getString("activity_image"));
    TestLoop::runUntilIdle();
    EXPECT_EQ(Rows{}, fileRows());
}

TEST_F(PropertyManagerTest, LoadingTakesStoredValuesThroughTheSetters) {
    writeRows({{"usdCnyRate", "usdCnyRate", "6.835100"},
               {"showCurrencyType", "showCurrencyType", "1"},
               {"showContractType", "showContractType", "0"},
               {"activity_image", "activity_image", "/img.jpg"},
               {"custom", "custom", "kept"}});
    ASSERT_TRUE(load());
    // The codes come in the load's own order, not in that of the rows, where the rate stands
    // first. showContractType is stored as 0, the value it has when missing, so it sends no code;
    // custom sends none either.
    EXPECT_EQ((std::vector<int>{kActivityImageSet, kUsdCnyRateChanged, kShowCurrencyTypeChanged}), codes);
    EXPECT_DOUBLE_EQ(6.8351, pm->getDouble("usdCnyRate"));
    EXPECT_EQ(1, pm->getInt64("showCurrencyType"));
    EXPECT_EQ("kept", pm->getString("custom"));
    EXPECT_EQ(5, RawPropertyList::getInstance()->size());
    // The saves the setters asked for find identical rows and write nothing.
    RawDb raw(dataFile("property.db"));
    // This change goes past the row list, which still has 6.835100. The posted save compares its
    // text with the list, finds them equal and leaves the file alone, so the altered text
    // survives.
    raw.exec("update t_rawKeyValue set value='changed behind the back' where name='usdCnyRate'");
    TestLoop::runUntilIdle();
    EXPECT_EQ("changed behind the back", raw.scalar("select value from t_rawKeyValue where name='usdCnyRate'"));
}

TEST_F(PropertyManagerTest, AStoredRateThatIsNotAPositiveNumberReadsAsTheDefaultAndIsReplaced) {
    // A rate of 0 would turn every CNY price into 0 and set off CNY alerts on the first tick.
    const char* bad[] = {"0", "0.000000", "-6.835100", "rate", "nan", "NaN", "inf", "-inf", "1e999", "", " ",
                         "6.8abc"};
    // The texts cover zero, negative numbers, words, values that are not finite (1e999 overflows a
    // double), empty and blank text, and a number with letters after it.
    for (const char* text : bad) {
        SCOPED_TRACE(std::string("stored \"") + text + "\"");
        resetDataFolder();
        RawPropertyList::getInstance()->clear();
        RawPropertyList::getInstance()->loaded = false;
        codes.clear();
        writeRows({{"usdCnyRate", "usdCnyRate", text}});
        ::testing::internal::CaptureStderr();
        // A bad rate does not fail the load. The default takes its place, and since a missing rate
        // already counts as 1.0, no code is sent.
        EXPECT_TRUE(load());
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos,
                  report.find("property.db: the stored usdCnyRate is not a positive number; 1.000000 is used"))
            << report;
        EXPECT_EQ(1.0, pm->getDouble("usdCnyRate"));
        EXPECT_EQ(std::vector<int>{}, codes);
        TestLoop::runUntilIdle();
        EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "1.000000"}}), fileRows());
    }
    // A rate the run already has (the hourly rate came first) stays, and replaces the bad
    // text; blanks around a good rate are no fault.
    const struct {
        const char* stored;
        double cached;  // 0: none
        double rate;
        const char* saved;
    } others[] = {{"0", 6.9, 6.9, "6.900000"}, {" 6.835100 ", 0, 6.8351, "6.835100"}};
    // In the first case the cached 6.9 wins over the stored 0 and is written as 6.900000. In the
    // second nothing is cached, so the stored text is read as 6.8351 and ends up in the file
    // without its blanks.
    for (const auto& c : others) {
        SCOPED_TRACE(c.stored);
        resetDataFolder();
        RawPropertyList::getInstance()->clear();
        RawPropertyList::getInstance()->loaded = false;
        PropertyManager fresh;
        if (c.cached != 0) fresh.setDouble("usdCnyRate", c.cached);
        // Uses up the setter's own save while the list is not loaded, when it adds no row, so the
        // text found at the end is due to the load.
        TestLoop::runUntilIdle();
        writeRows({{"usdCnyRate", "usdCnyRate", c.stored}});
        EXPECT_TRUE(fresh.loadProperties(RawProperty::Query().query()));
        EXPECT_DOUBLE_EQ(c.rate, fresh.getDouble("usdCnyRate"));
        TestLoop::runUntilIdle();
        EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", c.saved}}), fileRows());
    }
}

TEST_F(PropertyManagerTest, DuplicateNamesFailTheLoad) {
    // The table has no key on name, so a file can hold a name twice. The load refuses such a file
    // instead of choosing between 6.8 and 6.9.
    writeRows({{"usdCnyRate", "usdCnyRate", "6.8"}, {"usdCnyRate", "usdCnyRate", "6.9"}});
    EXPECT_FALSE(load());
    EXPECT_EQ(0, RawPropertyList::getInstance()->size());
    // Reset by hand so that the last check speaks for the null load alone.
    RawPropertyList::getInstance()->loaded = false;
    EXPECT_FALSE(pm->loadProperties(nullptr));  // neither does an unread table pass
    EXPECT_FALSE(RawPropertyList::getInstance()->loaded);
}

TEST_F(PropertyManagerTest, NewRowsWaitForTheLoadAndEqualTextsWriteNothing) {
    pm->save("early", "x");  // before loading: cache only
    EXPECT_EQ("x", pm->getString("early"));
    EXPECT_EQ(Rows{}, fileRows());
    ASSERT_TRUE(load());
    pm->save("later", "y");
    // save() needs no loop turn. early is still absent: the load does not write out what was only
    // cached before it.
    EXPECT_EQ((Rows{{"later", "later", "y"}}), fileRows());
    pm->save("later", "y");
    // A new text updates the row in place; the file does not gain a second one.
    pm->save("later", "z");
    EXPECT_EQ((Rows{{"later", "later", "z"}}), fileRows());
}

TEST_F(PropertyManagerTest, AwkwardValuesComeBackAfterARestart) {
    ASSERT_TRUE(load());
    const auto& texts = awkwardTexts();
    // Each text gets a name with its index, k0, k1 and so on, so a failure below points to the
    // text that was changed.
    for (size_t i = 0; i < texts.size(); ++i) pm->save("k" + std::to_string(i), texts[i]);

    // An emptied list and a second manager stand for a new run: the values can now come only from
    // the file.
    RawPropertyList::getInstance()->clear();
    PropertyManager restarted;
    ASSERT_TRUE(restarted.loadProperties(RawProperty::Query().query()));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], restarted.getString("k" + std::to_string(i))) << i;
}

TEST_F(PropertyManagerTest, ARefusedInsertIsTriedAgainByTheNextSave) {
    ASSERT_TRUE(load());
    // property.db cannot be opened while a folder stands in its place.
    std::filesystem::remove(dataFile("property.db"));
    std::filesystem::create_directory(dataFile("property.db"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(pm->save("usdCnyRate", "6.800000"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("property.db: the setting usdCnyRate was not saved")) << report;
    // The name must stay out of the list. Were it there with this text, the next save would find
    // equal texts and write nothing, and the file would never get the value.
    EXPECT_FALSE(RawPropertyList::getInstance()->contains("usdCnyRate"));
    EXPECT_EQ("6.800000", pm->getString("usdCnyRate"));  // the run keeps the value

    std::filesystem::remove(dataFile("property.db"));
    // The original file went before the folder was made, so this save has to make the database and
    // its table as well as the row.
    EXPECT_TRUE(pm->save("usdCnyRate", "6.800000"));
    EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "6.800000"}}), fileRows());
}

TEST_F(PropertyManagerTest, ARefusedUpdateIsTriedAgainByTheNextSave) {
    writeRows({{"usdCnyRate", "usdCnyRate", "6.800000"}});
    ASSERT_TRUE(load());
    {
        RawDb raw(dataFile("property.db"));
        // The trigger refuses updates only, so the file can still be read and the failure is met
        // at the write itself.
        raw.exec("CREATE TRIGGER refuse BEFORE UPDATE ON t_rawKeyValue "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(pm->save("usdCnyRate", "6.900000"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("property.db: the setting usdCnyRate was not saved")) << report;
    EXPECT_EQ("6.900000", pm->getString("usdCnyRate"));  // the run keeps the value
    // The cache runs on 6.900000 while the list keeps the file's 6.800000. This difference is what
    // lets a second save of the same text through to the file.
    EXPECT_EQ("6.800000", RawPropertyList::getInstance()->get("usdCnyRate")->value);
    EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "6.800000"}}), fileRows());
    {
        RawDb raw(dataFile("property.db"));
        raw.exec("DROP TRIGGER refuse;");
    }
    // The same text again: the file does not have it yet, so it is written now.
    pm->save("usdCnyRate", "6.900000");
    EXPECT_EQ((Rows{{"usdCnyRate", "usdCnyRate", "6.900000"}}), fileRows());
}

TEST_F(PropertyManagerTest, TheClientIdIsMadeOnceAndKept) {
    ASSERT_TRUE(load());
    // The first read makes the identifier, caches it and asks for its save, so reading this name
    // is not free of effects.
    const std::string id = pm->getString("appid");
    // The third group is matched in lower case and the other four in upper case.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << id;
    EXPECT_EQ(id, pm->getString("appid"));
    // Each call makes a new identifier, so only the stored one ties later runs to this one.
    EXPECT_NE(id, PropertyManager::createClientId());
    TestLoop::runUntilIdle();
    EXPECT_EQ((Rows{{"appid", "appid", id}}), fileRows());
}

TEST_F(PropertyManagerTest, OtherThreadsReadWhileTheUiThreadWrites) {
    ASSERT_TRUE(load());
    // Set before the reader starts, so that it cannot meet the default of 1.0 and count it as bad.
    pm->setDouble("usdCnyRate", 6.5);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // Nothing else sets stop, so the second function is what ends the reader's loop.
    Velmor::Testing::JoiningThread reader(
        [&] {
            while (!stop) {
                const double r = pm->getDouble("usdCnyRate");
                if (r != 6.5 && r != 7.5) ++bad;
            }
        },
        [&] { stop = true; });
    // Even rounds write 7.5 and odd ones 6.5. As the rate starts at 6.5, every call is a real
    // change that goes through the cache, the notification and the save request while the reader
    // runs.
    for (int i = 0; i < 2000; ++i) pm->setDouble("usdCnyRate", i % 2 ? 6.5 : 7.5);
    reader.join();
    EXPECT_EQ(0, bad);
}

#ifndef NDEBUG
// The getters serve push threads; the setters, which save and notify, belong to the UI
// thread, and a debug build stops at a setter called anywhere else.
TEST_F(PropertyManagerTest, SettersFromAnotherThreadStopADebugBuild) {
    // EXPECT_DEATH runs the statement in a child process, so the stop does not end the test run.
    // The join keeps that child alive until the thread has reached the setter's check.
    EXPECT_DEATH(std::thread([&] { pm->setDouble("usdCnyRate", 7.0); }).join(),
                 "setDouble called on thread [0-9]+, not on the UI thread");
    EXPECT_DEATH(std::thread([&] { pm->setInt64("showContractType", 1); }).join(), "setInt64 called on thread");
}
#endif

}  // namespace

namespace {

// Another program holds property.db as a display setting changes (a reader's transaction,
// BEGIN IMMEDIATE, BEGIN EXCLUSIVE; for 0.3, 1 and 5 s). The setting is in use at once, the
// file keeps what it held while it is held, the change is said to wait, and the file takes it
// as soon as it is free, without the UI thread ever waiting inside SQLite for the lock. A
// setting saved for the first time (a new row) goes the same way.
TEST_F(PropertyManagerTest, ASettingMetByAnotherProgramsLockIsWrittenOnceTheFileIsFree) {
    for (const Testing::LockCase& lock : Testing::lockCases()) {
        // A stored setting is saved by an update and a new one by an insert; both have to survive
        // the lock.
        for (const bool rowStored : {true, false}) {
            SCOPED_TRACE(lock.name() + (rowStored ? ", a stored setting" : ", a new setting"));
            // The old manager goes before the folder and the list are reset, so it cannot carry a
            // waiting save into the next round.
            pm.reset();
            resetDataFolder();
            RawPropertyList::getInstance()->clear();
            RawPropertyList::getInstance()->loaded = false;
            pm = std::make_unique<PropertyManager>();
            // Even without rows this makes the table, which the holder's own query below needs.
            writeRows(rowStored ? Rows{{"showCurrencyType", "showCurrencyType", "0"}} : Rows{});
            ASSERT_TRUE(load());
            TestLoop::runUntilIdle();
            const Rows before = fileRows();
            {
                Testing::VirtualSleepVfs waits;
                Testing::HeldLock other(dataFile("property.db"), lock.kind);
                other.releaseAfter(lock.holdMs);
                ::testing::internal::CaptureStderr();
                pm->setInt64("showCurrencyType", 1);
                // Runs what is due now without moving the clock on to the release, so the first
                // try meets the lock.
                TestLoop::runUntilIdle();
                const std::string said = ::testing::internal::GetCapturedStderr();
                EXPECT_NE(std::string::npos, said.find("property.db: the setting showCurrencyType was not saved"))
                    << said;
                EXPECT_EQ(1, pm->getInt64("showCurrencyType")) << "the setting is in use at once";
                EXPECT_FALSE(pm->isSaved("showCurrencyType"));
                EXPECT_EQ(1, DB::PendingSaves::instance().count("property.db"));
                // One millisecond short of the release: with a hold of 300 ms the clock stands at
                // 299.
                TestLoop::advance(lock.holdMs - 1);
                ASSERT_TRUE(other.held());
                EXPECT_FALSE(pm->isSaved("showCurrencyType")) << "not taken for saved while the file is held";
                // Read through the holder's own connection, because an exclusive lock keeps other
                // connections from reading.
                EXPECT_EQ(before, other.rows("select id, name, value from t_rawKeyValue order by rowid"));
                // The first millisecond frees the file, and one retry interval more is the longest
                // the next try may take to come round.
                TestLoop::advance(1 + DB::SaveRetry::kRetryMs);
                EXPECT_FALSE(other.held());
                EXPECT_TRUE(pm->isSaved("showCurrencyType")) << "written once the file is free";
                EXPECT_EQ(0, DB::PendingSaves::instance().count("property.db"));
                // The lock is outlasted by trying again from the loop, not by SQLite's busy wait,
                // which would freeze the UI thread.
                EXPECT_EQ(0, waits.sleeps()) << "the UI thread waited inside SQLite";
            }
            EXPECT_EQ((Rows{{"showCurrencyType", "showCurrencyType", "1"}}), fileRows());
        }
    }
}

// At the end of the run a setting still waiting gets one last try, which waits a little for
// the lock: written when the other program lets go meanwhile, named on stderr when it does not.
TEST_F(PropertyManagerTest, AtTheEndASettingStillWaitingIsWrittenIfTheFileIsLetGoInTime) {
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go during the last wait" : "held to the end");
        pm.reset();
        resetDataFolder();
        RawPropertyList::getInstance()->clear();
        RawPropertyList::getInstance()->loaded = false;
        pm = std::make_unique<PropertyManager>();
        writeRows({{"showContractType", "showContractType", "0"}});
        ASSERT_TRUE(load());
        TestLoop::runUntilIdle();
        Testing::HeldLock other(dataFile("property.db"), Testing::LockKind::Immediate);
        pm->setInt64("showContractType", 1);
        TestLoop::runUntilIdle();
        ASSERT_FALSE(pm->isSaved("showContractType"));
        ::testing::internal::CaptureStderr();
        {
            // SQLite's wait for the lock runs on a clock of its own here; the other program
            // lets go at its first pause, or never.
            Testing::VirtualSleepVfs waits([&] {
                if (letGo) other.release();
            });
            // Unlike the tries during the run, this one may wait inside SQLite, but only up to the
            // limit passed in.
            pm->flushPending(DB::SaveRetry::kExitWaitMs);
            EXPECT_GE(waits.sleeps(), 1) << "the last try waits for the lock";
            // The 100 ms are slack. With the file held to the end, the try has to give up near its
            // limit, so that closing the program is not held up.
            EXPECT_LE(waits.sleptMilliseconds(), DB::SaveRetry::kExitWaitMs + 100);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        other.release();
        EXPECT_EQ(letGo, pm->isSaved("showContractType"));
        EXPECT_EQ((Rows{{"showContractType", "showContractType", letGo ? "1" : "0"}}), fileRows());
        // The message has to appear exactly when the setting was lost, so a save that came through
        // in time is not reported as lost.
        EXPECT_EQ(!letGo, said.find("the setting showContractType could not be written before the end") !=
                              std::string::npos)
            << said;
    }
}

}  // namespace
