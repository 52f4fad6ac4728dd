// Another connection (another run of the program, a backup tool) holding a database's lock:
// writes wait for it up to the busy time-out as reads do, and one that waited in vain is
// reported and leaves nothing behind. SQLite's waits run on a virtual clock.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/win32/MessageLoopClock.h"
#include "store/AppKeyStore.h"
#include "store/PropertyManager.h"
#include "store/RawPropertyList.h"
#include "store/RawVersion.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/VirtualSleepVfs.h"

using namespace Velmor;
using namespace Velmor::NData;
using Velmor::DB::AppKeyStore;
using namespace Velmor::StoreTest;
using Velmor::Testing::VirtualSleepVfs;
using Rows = std::vector<std::vector<std::string>>;

namespace {

bool writeVersion(const std::string& name) {
    return RawVersion::Update().insertList(DB::makeRecordList(std::make_shared<RawVersion>(name, 1))) >= 0;
}

class LockWaitTest : public ::testing::Test {
protected:
    void SetUp() override { resetDataFolder(); }
};

TEST_F(LockWaitTest, WritesAndReadsWaitForAnotherConnectionsLockAndComeAfterIt) {
    struct Case {
        const char* what;
        const char* file;
        const char* lock;  // the other connection's statements, ended by COMMIT at our first wait
        std::function<bool(AppKeyStore&)> act;
        const char* check;  // what the file holds afterwards, in order of writing
        Rows expected;
    } cases[] = {
        {"record-table write", "version.db",
         "BEGIN IMMEDIATE; INSERT INTO t_rawVersion (id, name, version) VALUES ('held', 'held', 1);",
         [](AppKeyStore&) { return writeVersion("mine"); }, "select name from t_rawVersion order by rowid",
         Rows{{"held"}, {"mine"}}},
        {"key-store write", "config.db",
         "BEGIN IMMEDIATE; INSERT INTO appkey (key, keysub, keyvalue) VALUES ('held', '', 'x');",
         [](AppKeyStore& store) { return store.setValue("mine", "", "y"); },
         "select key from appkey order by dataindex", Rows{{"held"}, {"mine"}}},
        {"record-table read", "version.db",
         "BEGIN EXCLUSIVE; INSERT INTO t_rawVersion (id, name, version) VALUES ('held', 'held', 1);",
         [](AppKeyStore&) {
             auto rows = RawVersion::Query().query();
             return rows && rows->size() == 1 && rows->get(0)->name == "held";
         },
         "select name from t_rawVersion order by rowid", Rows{{"held"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetDataFolder();
        AppKeyStore store;
        store.setDataPath(dataFile("config.db"));  // makes config.db's table, closes again
        ASSERT_TRUE(RawVersion::Query().query());  // and version.db's
        RawDb other(dataFile(c.file));
        other.exec(c.lock);
        bool released = false;
        VirtualSleepVfs vfs([&] {
            if (released) return;
            released = true;
            other.exec("COMMIT");
        });
        EXPECT_TRUE(c.act(store));
        EXPECT_GE(vfs.sleeps(), 1) << "it did not meet the lock";
        EXPECT_TRUE(released);
        EXPECT_EQ(c.expected, other.rows(c.check));
        store.close();
    }
}

TEST_F(LockWaitTest, AWriteThatWaitedPastTheBusyTimeOutIsReportedAndLeavesNothing) {
    ASSERT_TRUE(RawVersion::Query().query());
    RawDb other(dataFile("version.db"));
    other.exec("BEGIN IMMEDIATE; INSERT INTO t_rawVersion (id, name, version) VALUES ('held', 'held', 1);");
    {
        VirtualSleepVfs vfs;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(writeVersion("mine"));
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, report.find("version.db")) << report;
        EXPECT_NE(std::string::npos, report.find("locked")) << report;
        // It waited the whole time-out (virtually), not a moment less, and then gave up.
        const long long timeout = DB::CppSQLite3DB().busyTimeout();
        EXPECT_GE(vfs.sleptMilliseconds(), timeout);
        EXPECT_LE(vfs.sleptMilliseconds(), timeout + 100);
    }
    other.exec("COMMIT");
    EXPECT_EQ((Rows{{"held"}}), other.rows("select name from t_rawVersion order by rowid"));
}

TEST_F(LockWaitTest, ManagersRefusedByALockSayWhichDatabaseAndKeepTheFilesValues) {
    Platform::MessageLoopClock::useVirtualTime();
    // The key store: the value the file refused is not served from the cache.
    AppKeyStore store;
    store.setDataPath(dataFile("config.db"));
    ASSERT_TRUE(store.setValue("TEMPLATE_CONFIG", "", "stored"));
    store.close();
    // The settings: the row list keeps the file's text.
    {
        RawDb raw(dataFile("property.db"));
        raw.exec("CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT,value TEXT);"
                 "INSERT INTO t_rawKeyValue VALUES ('usdCnyRate', 'usdCnyRate', '6.800000');");
    }
    RawPropertyList::getInstance()->clear();
    RawPropertyList::getInstance()->loaded = false;
    PropertyManager settings;
    ASSERT_TRUE(settings.loadProperties(RawProperty::Query().query()));
    Platform::TestLoop::runUntilIdle();  // the loaded rate's own save, which finds it stored

    RawDb config(dataFile("config.db"));
    RawDb property(dataFile("property.db"));
    config.exec("BEGIN IMMEDIATE;");
    property.exec("BEGIN IMMEDIATE;");
    {
        VirtualSleepVfs vfs;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store.setValue("TEMPLATE_CONFIG", "", "refused"));
        EXPECT_FALSE(settings.save("usdCnyRate", "6.900000"));
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, report.find("config.db: the value of TEMPLATE_CONFIG was not saved"))
            << report;
        EXPECT_NE(std::string::npos, report.find("property.db: the setting usdCnyRate was not saved"))
            << report;
        EXPECT_EQ("6.800000", RawPropertyList::getInstance()->get("usdCnyRate")->value);
        store.close();
    }
    config.exec("COMMIT;");
    property.exec("COMMIT;");
    EXPECT_EQ("stored", store.getValue("TEMPLATE_CONFIG", ""));
    EXPECT_EQ("stored", config.scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG'"));
    EXPECT_EQ("6.800000", property.scalar("select value from t_rawKeyValue where name='usdCnyRate'"));
    // Once the lock is gone the same save goes through.
    EXPECT_TRUE(settings.save("usdCnyRate", "6.900000"));
    EXPECT_EQ("6.900000", property.scalar("select value from t_rawKeyValue where name='usdCnyRate'"));
    store.close();
    Platform::TestLoop::runUntilIdle();
}

}  // namespace
