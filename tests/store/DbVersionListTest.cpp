/*
 * Runs the start-up's version steps against real files: DbVersionList is loaded from t_rawVersion
 * in version.db, the account and price-alert tables are upgraded where their version calls for it,
 * and the versions are then saved. The tests seed version.db and myPA.db through raw connections
 * and read them back the same way, so they judge what reached the disk as well as what the list
 * holds. The order counts: the upgrades go by what the load found, and a version is saved only
 * after its upgrade has had the chance to fail.
 */
#include "store/DbVersionList.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/store/StoreTestSupport.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreTest;
using Rows = std::vector<std::vector<std::string>>;

namespace {

class DbVersionListTest : public ::testing::Test {
protected:
    void SetUp() override { resetDataFolder(); }

    // The three start-up steps as the start-up tasks run them.
    bool startUp(DbVersionList& list) {
        // A failed load ends the start-up here, before an upgrade or a save can act on an emptied
        // list.
        if (!list.load(RawVersion::Query().query())) return false;
        list.upgradeAccountTable();
        list.upgradePriceAlertTable();
        // The results of both saves are dropped, so true from startUp means only that the load
        // passed; tests must look at the rows themselves.
        list.saveAccountTableVersion();
        list.savePriceAlertTableVersion();
        return true;
    }

    // name is the primary key, so a table can be given a version only once per data folder; a test
    // that needs another one resets the folder first.
    static void writeVersion(const std::string& table, int version) {
        RawDb raw(dataFile("version.db"));
        raw.exec("CREATE TABLE IF NOT EXISTS t_rawVersion ( id TEXT,name TEXT PRIMARY KEY,version INTEGER);");
        raw.exec("insert into t_rawVersion values ('" + table + "','" + table + "'," +
                 std::to_string(version) + ")");
    }

    // A price-alert file from before price_unit existed, with one alert.
    static void writeOldAlertFile() {
        RawDb raw(dataFile("myPA.db"));
        raw.exec("CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, sound Integer,"
                 " flash Integer, price REAL, status Integer);");
        raw.exec("insert into t_priceAlert values (1, 'cn.BTC', 1, 1, 1, 4500, 0)");
    }

    static Rows versions() {
        RawDb raw(dataFile("version.db"));
        return raw.rows("select id, name, version from t_rawVersion order by name");
    }
    static bool alertTableHasPriceUnit() {
        RawDb raw(dataFile("myPA.db"));
        return raw.scalar("select count(*) from pragma_table_info('t_priceAlert') where name='price_unit'") == "1";
    }
};

TEST_F(DbVersionListTest, FirstStartRecordsBothVersions) {
    DbVersionList list;
    ASSERT_TRUE(startUp(list));
    EXPECT_EQ(0, list.size());  // rows saved now are not added
    EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", "1"}, {"t_rawAccount", "t_rawAccount", "1"}}),
              versions());

    // A second list stands for the next run: its two entries can come only from the rows the first
    // one wrote.
    DbVersionList nextRun;
    ASSERT_TRUE(startUp(nextRun));
    EXPECT_EQ(2, nextRun.size());
    EXPECT_EQ(1, nextRun.get("t_priceAlert")->version);
}

TEST_F(DbVersionListTest, AnOldAlertFileWithoutVersionRowGetsPriceUnit) {
    writeOldAlertFile();
    DbVersionList list;
    ASSERT_TRUE(startUp(list));
    EXPECT_TRUE(alertTableHasPriceUnit());
    RawDb raw(dataFile("myPA.db"));
    // The seeded alert had no unit, so this 2 was filled in by the migration; old rows are not
    // left null.
    EXPECT_EQ("2", raw.scalar("select price_unit from t_priceAlert where id=1"));
    EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", "1"}, {"t_rawAccount", "t_rawAccount", "1"}}),
              versions());
}

TEST_F(DbVersionListTest, VersionZeroMigratesAndUpdatesTheRow) {
    writeOldAlertFile();
    writeVersion("t_priceAlert", 0);
    writeVersion("t_rawAccount", 0);
    DbVersionList list;
    ASSERT_TRUE(startUp(list));
    EXPECT_TRUE(alertTableHasPriceUnit());
    // With rows already present the save is an update, which raises the list's own entries too,
    // unlike the first start's inserts.
    EXPECT_EQ(1, list.get("t_priceAlert")->version);
    EXPECT_EQ(1, list.get("t_rawAccount")->version);
    EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", "1"}, {"t_rawAccount", "t_rawAccount", "1"}}),
              versions());
}

TEST_F(DbVersionListTest, AnyOtherVersionNeitherMigratesNorWrites) {
    // 1 is what a save writes, 7 lies above it and -3 below 0. None of them starts the migration;
    // only 0 or a missing row does.
    for (int version : {1, 7, -3}) {
        resetDataFolder();
        writeOldAlertFile();
        writeVersion("t_priceAlert", version);
        writeVersion("t_rawAccount", 1);
        DbVersionList list;
        list.load(RawVersion::Query().query());
        list.upgradePriceAlertTable();
        EXPECT_FALSE(alertTableHasPriceUnit()) << version;
        list.savePriceAlertTableVersion();
        // A negative version is raised to 1 by the save; 1 and more stay.
        const int expected = version >= 1 ? version : 1;
        EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", std::to_string(expected)},
                        {"t_rawAccount", "t_rawAccount", "1"}}),
                  versions())
            << version;
    }
}

TEST_F(DbVersionListTest, AFailedUpgradeIsNotRecordedAsDone) {
    FILE* f = fopen(dataFile("myPA.db").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // These bytes do not begin with SQLite's header, so the file exists but cannot be used as a
    // database, and the migration fails.
    const std::string junk(4096, 'z');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    DbVersionList list;
    ASSERT_TRUE(startUp(list));
    // The price-alert row is held back, so the next start finds none and tries the migration
    // again.
    EXPECT_EQ((Rows{{"t_rawAccount", "t_rawAccount", "1"}}), versions());
}

TEST_F(DbVersionListTest, ARefusedVersionWriteIsReportedAndTheListKeepsTheFilesVersion) {
    writeVersion("t_priceAlert", 0);
    {
        RawDb raw(dataFile("version.db"));
        // The triggers refuse writes but not reads, so the load passes and only the saves fail.
        raw.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON t_rawVersion BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                 "CREATE TRIGGER refuse_insert BEFORE INSERT ON t_rawVersion BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    DbVersionList list;
    ASSERT_TRUE(list.load(RawVersion::Query().query()));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(list.savePriceAlertTableVersion());  // an update of version 0
    EXPECT_FALSE(list.saveAccountTableVersion());     // an insert
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("version.db: the version of t_priceAlert was not saved")) << report;
    EXPECT_NE(std::string::npos, report.find("version.db: the version of t_rawAccount was not saved")) << report;
    // The entry must stay at 0: versions of 1 and more are not written, so an entry raised too
    // early would make the retry below skip the file.
    EXPECT_EQ(0, list.get("t_priceAlert")->version);
    EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", "0"}}), versions());

    // With the file writable again the same step records both.
    RawDb(dataFile("version.db")).exec("DROP TRIGGER refuse_update; DROP TRIGGER refuse_insert;");
    EXPECT_TRUE(list.savePriceAlertTableVersion());
    EXPECT_TRUE(list.saveAccountTableVersion());
    EXPECT_EQ((Rows{{"t_priceAlert", "t_priceAlert", "1"}, {"t_rawAccount", "t_rawAccount", "1"}}),
              versions());
}

TEST_F(DbVersionListTest, MigratingTwiceIsHarmless) {
    writeOldAlertFile();
    EXPECT_TRUE(migratePriceAlertTable());
    // SQLite refuses to add a column that exists, so the second call has to cope with price_unit
    // being there and still report success.
    EXPECT_TRUE(migratePriceAlertTable());
    EXPECT_TRUE(alertTableHasPriceUnit());
}

TEST_F(DbVersionListTest, DuplicateNamesFailTheLoadAndEmptyTheList) {
    auto rows = std::make_shared<Util::ArrayList<std::shared_ptr<RawVersion>>>();
    rows->add(std::make_shared<RawVersion>("t_rawAccount", 1));
    rows->add(std::make_shared<RawVersion>("t_priceAlert", 1));
    DbVersionList list;
    EXPECT_TRUE(list.load(rows));
    EXPECT_EQ(2, list.size());

    // The same rows again in the same run count as duplicates.
    auto again = std::make_shared<Util::ArrayList<std::shared_ptr<RawVersion>>>();
    again->add(std::make_shared<RawVersion>("t_rawAccount", 1));
    // One repeated name drops the whole list, t_priceAlert included, not just the repeated row.
    EXPECT_FALSE(list.load(again));
    EXPECT_EQ(0, list.size());
    EXPECT_FALSE(list.contains("t_priceAlert"));

    auto twice = std::make_shared<Util::ArrayList<std::shared_ptr<RawVersion>>>();
    twice->add(std::make_shared<RawVersion>("t_x", 1));
    // Within one load neither version wins; the list stays empty.
    twice->add(std::make_shared<RawVersion>("t_x", 2));
    DbVersionList other;
    EXPECT_FALSE(other.load(twice));
    EXPECT_EQ(0, other.size());

    // Null differs from a list without rows, which passes on a first start.
    EXPECT_FALSE(other.load(nullptr));  // a failed read fails the load
}

}  // namespace
