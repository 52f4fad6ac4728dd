/*
 * Tests a key-value store that keeps its values in a cache over one SQLite table. Most tests pair
 * the store with a separate raw connection to the same file: one side writes and the other checks,
 * which tells a value in the cache from a value on disk. The path has to be set before anything
 * reaches a file, and setting it loads the rows and closes the connection again. Later tests cover
 * refused writes, damaged or missing files, a crash and two threads.
 */
#include "store/AppKeyStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/store/StoreTestSupport.h"
#include "tests/support/JoiningThread.h"

using namespace Velmor::DB;
using namespace Velmor::StoreTest;

namespace {

class AppKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a reset folder, and the path is only a name at this point. The
        // file appears when a test or the store makes it.
        resetDataFolder();
        path = dataFile("config.db");
    }
    std::string path;
};

TEST_F(AppKeyStoreTest, TemplateKeys) {
    // Slot 0 has no number in its key; the suffix starts with slot 1.
    EXPECT_EQ("TEMPLATE_CONFIG", AppKeyStore::templateConfigKey(0));
    EXPECT_EQ("TEMPLATE_CONFIG_1", AppKeyStore::templateConfigKey(1));
    EXPECT_EQ("TEMPLATE_CONFIG_5", AppKeyStore::templateConfigKey(5));
}

TEST_F(AppKeyStoreTest, SetDataPathCreatesTheTableLoadsRowsAndClosesAgain) {
    {
        // The inner scope ends the raw connection before the store opens the file.
        RawDb raw(path);
        raw.exec("create table appkey(dataindex integer primary key,key varchar(128),"
                 "keysub varchar(128),keyvalue text);");
        raw.exec("insert into appkey(key,keysub,keyvalue) values ('TEMPLATE_CONFIG','','zero')");
        raw.exec("insert into appkey(key,keysub,keyvalue) values ('TEMPLATE_CONFIG_1','','one')");
    }
    AppKeyStore store;
    EXPECT_EQ(0, store.setDataPath(path));
    EXPECT_FALSE(store.isOpen());

    // Both rows are in the cache: a change behind the store's back is not seen.
    RawDb raw(path);
    raw.exec("update appkey set keyvalue='changed'");
    // The file now says "changed", so the old values can come only from the cache. That the store
    // is still closed afterwards shows that these reads needed no connection.
    EXPECT_EQ("zero", store.getValue("TEMPLATE_CONFIG", ""));
    EXPECT_EQ("one", store.getValue("TEMPLATE_CONFIG_1", ""));
    EXPECT_FALSE(store.isOpen());

    // The same path again neither reloads nor touches the file.
    EXPECT_EQ(0, store.setDataPath(path));
    // A reload would have brought in "changed".
    EXPECT_EQ("zero", store.getValue("TEMPLATE_CONFIG", ""));
}

TEST_F(AppKeyStoreTest, AFreshFileGetsTheTable) {
    AppKeyStore store;
    store.setDataPath(path);
    RawDb raw(path);
    // SQLite keeps the text of the create statement, so this compares column names, types and
    // spacing exactly. A change to the schema text in the store has to be made here too.
    EXPECT_EQ("CREATE TABLE appkey(dataindex integer primary key,key varchar(128),"
              "keysub varchar(128),keyvalue text)",
              raw.scalar("select sql from sqlite_master where name='appkey'"));
}

TEST_F(AppKeyStoreTest, AMissingKeyReadsEmptyAndIsNotLookedUpAgain) {
    AppKeyStore store;
    store.setDataPath(path);
    EXPECT_EQ("", store.getValue("TEMPLATE_CONFIG_2", ""));
    EXPECT_TRUE(store.isOpen());  // a miss opens the connection, which then stays open
    RawDb raw(path);
    raw.exec("insert into appkey(key,keysub,keyvalue) values ('TEMPLATE_CONFIG_2','','late')");
    // The row exists in the file by now, but the first miss was remembered as an empty value and
    // is answered from the cache.
    EXPECT_EQ("", store.getValue("TEMPLATE_CONFIG_2", ""));
}

TEST_F(AppKeyStoreTest, SetValueUpdatesAnExistingRowAndInsertsANewOne) {
    AppKeyStore store;
    store.setDataPath(path);
    store.setValue("TEMPLATE_CONFIG", "", "first");
    RawDb raw(path);
    // The row number is noted before the second write. Finding it unchanged later proves an update
    // in place, not a delete followed by an insert.
    const std::string index = raw.scalar("select dataindex from appkey where key='TEMPLATE_CONFIG'");
    store.setValue("TEMPLATE_CONFIG", "", "second");
    store.setValue("TEMPLATE_CONFIG_3", "", "three");
    // Three writes to two keys leave two rows.
    EXPECT_EQ("2", raw.scalar("select count(*) from appkey"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{index, "", "second"}}),
              raw.rows("select dataindex, keysub, keyvalue from appkey where key='TEMPLATE_CONFIG'"));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"", "three"}}),
              raw.rows("select keysub, keyvalue from appkey where key='TEMPLATE_CONFIG_3'"));
    EXPECT_EQ("second", store.getValue("TEMPLATE_CONFIG", ""));
}

TEST_F(AppKeyStoreTest, ValuesComeBackVerbatimAfterARestart) {
    // Each text goes into its own slot, with the position in the list as the slot number. The
    // texts are read back twice: from the store that wrote them, and from a new one that has only
    // the file to go by.
    const auto& texts = awkwardTexts();
    {
        AppKeyStore store;
        store.setDataPath(path);
        for (size_t i = 0; i < texts.size(); ++i)
            store.setValue(AppKeyStore::templateConfigKey(static_cast<int>(i)), "", texts[i]);
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], store.getValue(AppKeyStore::templateConfigKey(static_cast<int>(i)), ""));
    }
    AppKeyStore restarted;
    restarted.setDataPath(path);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], restarted.getValue(AppKeyStore::templateConfigKey(static_cast<int>(i)), ""))
            << "slot " << i;
    RawDb raw(path);
    // The quote is stored as it is, neither doubled nor escaped.
    EXPECT_EQ("it's", raw.scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG'"));
}

TEST_F(AppKeyStoreTest, WithoutADataPathOnlyTheCacheChanges) {
    AppKeyStore store;
    EXPECT_EQ("", store.getValue("TEMPLATE_CONFIG", ""));
    // With no path there is no file to write to, so the value lives only as long as this store.
    store.setValue("TEMPLATE_CONFIG", "", "memory");
    EXPECT_EQ("memory", store.getValue("TEMPLATE_CONFIG", ""));
    EXPECT_FALSE(store.isOpen());
}

TEST_F(AppKeyStoreTest, ARefusedWriteIsReportedAndTheCacheKeepsWhatTheFileHolds) {
    AppKeyStore store;
    store.setDataPath(path);
    // This row must exist before the triggers do. It sends the next write to TEMPLATE_CONFIG down
    // the update path, while TEMPLATE_CONFIG_1 takes the insert path.
    ASSERT_TRUE(store.setValue("TEMPLATE_CONFIG", "", "stored"));
    {
        RawDb raw(path);
        // The triggers abort both kinds of write inside SQLite, while opening and reading the file
        // go on working.
        raw.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON appkey BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                 "CREATE TRIGGER refuse_insert BEFORE INSERT ON appkey BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.setValue("TEMPLATE_CONFIG", "", "changed"));
    EXPECT_FALSE(store.setValue("TEMPLATE_CONFIG_1", "", "new"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("config.db: the value of TEMPLATE_CONFIG was not saved")) << report;
    EXPECT_NE(std::string::npos, report.find("config.db: the value of TEMPLATE_CONFIG_1 was not saved")) << report;
    // The cache must not run ahead of the file: the refused "changed" is not shown, and the key
    // that was never saved still reads empty.
    EXPECT_EQ("stored", store.getValue("TEMPLATE_CONFIG", ""));
    EXPECT_EQ("", store.getValue("TEMPLATE_CONFIG_1", ""));

    // A file that cannot be opened at all: nothing is claimed either.
    AppKeyStore nowhere;
    // SQLite creates a missing file but not a missing folder, so this path can never be opened.
    nowhere.setDataPath(dataFolder() + "/missing-folder/config.db");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(nowhere.setValue("TEMPLATE_CONFIG", "", "lost"));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("was not saved"));
    EXPECT_EQ("", nowhere.getValue("TEMPLATE_CONFIG", ""));
}

TEST_F(AppKeyStoreTest, ATableWithoutAColumnOfItsSchemaIsReportedAndNotUsed) {
    {
        RawDb raw(path);
        // The table has the right name, but its last column is called value instead of keyvalue.
        raw.exec("create table appkey(dataindex integer primary key,key varchar(128),keysub varchar(128),"
                 "value text);"
                 "insert into appkey(key,keysub,value) values ('TEMPLATE_CONFIG','','zero');");
    }
    AppKeyStore store;
    ::testing::internal::CaptureStderr();
    store.setDataPath(path);
    EXPECT_EQ("", store.getValue("TEMPLATE_CONFIG", ""));
    EXPECT_FALSE(store.setValue("TEMPLATE_CONFIG", "", "new"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("config.db: table appkey has no column \"keyvalue\"")) << report;
    EXPECT_FALSE(store.isOpen());
    RawDb raw(path);
    // The table that does not fit keeps its row: the store neither rebuilt it nor wrote to it.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"TEMPLATE_CONFIG", "zero"}}),
              raw.rows("select key, value from appkey"));
}

// Every template save would fail in it, at every start: the start-up takes it for damaged and
// sets it aside. One that was merely not there to be made is not.
TEST_F(AppKeyStoreTest, AFolderInPlaceOfTheFileIsADamagedStore) {
    ASSERT_TRUE(std::filesystem::create_directory(path));
    AppKeyStore store;
    store.setDataPath(path);
    EXPECT_EQ(RecordTable::ReadFailure::Damaged, store.loadFailure());
    EXPECT_FALSE(store.setValue("TEMPLATE_CONFIG", "", "lost"));
    // Trying again gives the same verdict while the folder is still in the way.
    EXPECT_EQ(RecordTable::ReadFailure::Damaged, store.reload());

    AppKeyStore elsewhere;
    elsewhere.setDataPath(dataFile("no-such-folder/config.db"));
    EXPECT_EQ(RecordTable::ReadFailure::Unavailable, elsewhere.loadFailure());
}

TEST_F(AppKeyStoreTest, ALostTableIsCreatedAgainWhenTheConnectionReopens) {
    AppKeyStore store;
    store.setDataPath(path);
    {
        RawDb raw(path);
        // The store has been closed since setDataPath, so it learns of the loss only when the next
        // write opens the file.
        raw.exec("drop table appkey");
    }
    store.setValue("TEMPLATE_CONFIG_4", "", "four");
    RawDb raw(path);
    EXPECT_EQ("four", raw.scalar("select keyvalue from appkey where key='TEMPLATE_CONFIG_4'"));
}

// Runs in the child process. The store is allocated and never deleted, so no destructor gets a
// chance to save anything at the end.
void setValueThenCrash(void* arg) {
    auto* store = new AppKeyStore;  // never closed
    store->setDataPath(*static_cast<std::string*>(arg));
    store->setValue("TEMPLATE_CONFIG", "", "written before the crash");
}

TEST_F(AppKeyStoreTest, ASavedValueSurvivesACrash) {
    ASSERT_EQ(0, runInCrashingChild(&setValueThenCrash, &path));
    AppKeyStore store;
    store.setDataPath(path);
    // A new store reads the value, so it can have come only from the file.
    EXPECT_EQ("written before the crash", store.getValue("TEMPLATE_CONFIG", ""));
}

TEST_F(AppKeyStoreTest, TwoThreadsWritingAndReadingKeepOneRowPerKey) {
    AppKeyStore store;
    store.setDataPath(path);
    // Each thread writes its own key while the main thread also reads the key of the other.
    Velmor::Testing::JoiningThread saver([&] {
        for (int i = 0; i < 200; ++i) store.setValue("TEMPLATE_CONFIG_1", "", "s" + std::to_string(i));
    });
    for (int i = 0; i < 200; ++i) {
        store.setValue("TEMPLATE_CONFIG_2", "", "u" + std::to_string(i));
        const std::string v = store.getValue("TEMPLATE_CONFIG_1", "");
        // Before the first write of the other thread the value is empty; after that it must be one
        // of its own, never a value of the second key.
        EXPECT_TRUE(v.empty() || v[0] == 's');
    }
    // All 200 writes of the thread have to be finished before the store is closed and the file is
    // counted.
    saver.join();
    store.close();
    RawDb raw(path);
    // With one row per key, max() is simply the value of that row, the last one written. As text
    // "s99" sorts after "s199", so leftover rows would show up here as well as in the count.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"TEMPLATE_CONFIG_1", "1", "s199"},
                                                     {"TEMPLATE_CONFIG_2", "1", "u199"}}),
              raw.rows("select key, count(*), max(keyvalue) from appkey group by key order by key"));
}

}  // namespace
