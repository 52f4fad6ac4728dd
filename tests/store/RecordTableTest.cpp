/*
 * Exercises the table layer shared by the account, version, property and alert records: building
 * SQL, writing lists, reading, reporting failures and parsing stored numbers. Records go in
 * through Update and come out through Query, while a raw connection plants tables made by hand or
 * checks what reached the disk. The convention pinned down here is that a failed write gives -1,
 * and that a read gives a list, possibly empty, or null when it failed, with lastFailure telling a
 * damaged file from an unavailable one. Schema and number parsing are tested without the data
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "store/RawAccount.h"
#include "store/RawPriceAlert.h"
#include "store/RawProperty.h"
#include "store/RawVersion.h"
#include "store/RecordTable.h"
#include "store/StorePaths.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileAccess.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreTest;
using Rows = std::vector<std::vector<std::string>>;

namespace {

std::shared_ptr<RawAccount> account(const std::string& name, const std::string& login, int time,
                                    int count = 1) {
    auto a = std::make_shared<RawAccount>();
    a->name = name;
    // The part before the dot becomes the exchange, so "cn.0123" gives "cn", while the full name
    // serves as the key.
    a->exchange_name = name.substr(0, name.find('.'));
    a->login_name = login;
    a->login_count = count;
    a->last_login_time = time;
    return a;
}

class RecordTableTest : public ::testing::Test {
protected:
    // The tests share default.db and version.db, and some fill them with junk, so each has to
    // begin from a reset folder.
    void SetUp() override { resetDataFolder(); }
};

TEST_F(RecordTableTest, DatabasesLiveInTheDataFolderOfTheApplicationFolder) {
    EXPECT_EQ(dataFolder(), DB::dataFolderPath());
    EXPECT_EQ(dataFile("default.db"), RawAccount::Update().getPath());
    EXPECT_EQ(dataFile("version.db"), RawVersion::Query().getPath());
}

TEST_F(RecordTableTest, StatementTextsBindEveryValueInColumnOrder) {
    RawVersion v("t_rawAccount", 1);
    auto a = account("cn.0123", "u1", 1700000000, 2);
    // An insert binds the id first, an update binds it last for the WHERE clause. In both record
    // types the id repeats the name, which is why the RawVersion cases expect t_rawAccount twice.
    struct Case {
        DB::SqlStatement s;
        std::string text;
        std::vector<std::string> params;
    } cases[] = {
        {DB::RecordTable::buildInsert("t_rawVersion", v),
         "INSERT INTO t_rawVersion (id,name,version)  VALUES(?,? ,? );",
         {"t_rawAccount", "t_rawAccount", "1"}},
        {DB::RecordTable::buildUpdate("t_rawVersion", v),
         "UPDATE t_rawVersion set name= ?,version= ? WHERE id = ?;",
         {"t_rawAccount", "1", "t_rawAccount"}},
        {DB::RecordTable::buildDelete("t_rawAccount", *a), "DELETE FROM t_rawAccount WHERE id=?;",
         {"cn.0123"}},
        {DB::RecordTable::buildInsert("t_rawAccount", *a),
         "INSERT INTO t_rawAccount (id,exchange_name,last_login_time,login_count,login_name,name)"
         "  VALUES(?,? ,? ,? ,? ,? );",
         {"cn.0123", "cn", "1700000000", "2", "u1", "cn.0123"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.s.text);
        std::vector<std::string> values;
        // The statement text holds only placeholders, so a value bound to the wrong column would
        // not show there; comparing the parameters in order catches it.
        for (const auto& p : c.s.params) values.push_back(p.value);
        EXPECT_EQ(c.params, values) << c.text;
    }
}

TEST_F(RecordTableTest, ReadingAMissingFileCreatesTheTableAndGivesNoRows) {
    auto rows = RawAccount::Query().query();
    ASSERT_TRUE(rows);
    EXPECT_EQ(0, rows->size());
    RawDb raw(dataFile("default.db"));
    // sqlite_master keeps the column list as it was written, so even a change of spacing or column
    // order in the schema shows up here.
    EXPECT_EQ("CREATE TABLE t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name TEXT,"
              "login_name TEXT,login_count INTEGER,last_login_time INTEGER)",
              raw.scalar("select sql from sqlite_master where name='t_rawAccount'"));
}

TEST_F(RecordTableTest, RecordsRoundTripVerbatimInInsertionOrder) {
    const auto& names = awkwardTexts();
    auto list = std::make_shared<Util::ArrayList<std::shared_ptr<RawAccount>>>();
    // The awkward texts go into login_name, while the names stay plain and distinct (com.k0,
    // com.k1 and so on) because name is the primary key.
    for (size_t i = 0; i < names.size(); ++i)
        list->add(account("com.k" + std::to_string(i), names[i], 1000 + static_cast<int>(i)));
    EXPECT_EQ(list->size(), RawAccount::Update().insertList(list));

    auto rows = RawAccount::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(list->size(), rows->size());
    for (int i = 0; i < rows->size(); ++i) {
        EXPECT_EQ(list->get(i)->name, rows->get(i)->name);
        EXPECT_EQ("com", rows->get(i)->exchange_name);
        EXPECT_EQ(list->get(i)->login_name, rows->get(i)->login_name);
        EXPECT_EQ(1, rows->get(i)->login_count);
        EXPECT_EQ(1000 + i, rows->get(i)->last_login_time);
    }
    // Integers are stored as integers, ids as the key text.
    RawDb raw(dataFile("default.db"));
    EXPECT_EQ((Rows{{"com.k0", "integer", "integer"}}),
              raw.rows("select id, typeof(login_count), typeof(last_login_time) from t_rawAccount "
                       "where name='com.k0'"));
}

TEST_F(RecordTableTest, UpdateAndDeleteWorkByIdAndAMissingIdChangesNothing) {
    RawAccount::Update().insertList(DB::makeRecordList(account("cn.a", "alice", 10)));
    auto changed = account("cn.a", "alice", 20, 5);
    EXPECT_EQ(1, RawAccount::Update().updateList(DB::makeRecordList(changed)));
    // No row has the id cn.zzz, yet the result is 1. A positive result therefore says that the
    // statement ran, not that a row was there to change.
    EXPECT_EQ(1, RawAccount::Update().updateList(DB::makeRecordList(account("cn.zzz", "x", 1))));
    RawDb raw(dataFile("default.db"));
    EXPECT_EQ((Rows{{"cn.a", "alice", "5", "20"}}),
              raw.rows("select id, login_name, login_count, last_login_time from t_rawAccount"));

    // The delete statement binds the id alone, so the other fields of the record need not match
    // the stored row.
    EXPECT_EQ(1, RawAccount::Update().deleteById(DB::makeRecordList(changed)));
    EXPECT_EQ("0", raw.scalar("select count(*) from t_rawAccount"));
}

TEST_F(RecordTableTest, EmptyListsWriteNothing) {
    auto empty = std::make_shared<Util::ArrayList<std::shared_ptr<RawAccount>>>();
    // Nothing to write gives 0, which callers can tell from the -1 of a failed write.
    EXPECT_EQ(0, RawAccount::Update().insertList(empty));
    EXPECT_EQ(0, RawAccount::Update().deleteById(empty));
}

TEST_F(RecordTableTest, ARefusedWriteIsReportedAndLeavesTheOldRow) {
    RawVersion::Update().insertList(DB::makeRecordList(std::make_shared<RawVersion>("t_priceAlert", 1)));
    // The second row with the same primary key name is refused.
    EXPECT_EQ(-1, RawVersion::Update().insertList(
                      DB::makeRecordList(std::make_shared<RawVersion>("t_priceAlert", 7))));
    RawDb raw(dataFile("version.db"));
    // The version is still 1 and not 7: a clashing insert does not overwrite, so changing a stored
    // row takes an update.
    EXPECT_EQ((Rows{{"t_priceAlert", "1"}}), raw.rows("select name, version from t_rawVersion"));
}

TEST_F(RecordTableTest, FailuresAreReportedWithTheFileAndStatementButNeverTheValues) {
    // The login ends in UTF-8 bytes outside ASCII. It is bound as a parameter, so a report that
    // quotes only the statement text shows a question mark in its place.
    const std::string login = "private-login-\xE7\x94\xA8\xE6\x88\xB7";
    ASSERT_EQ(1, RawAccount::Update().insertList(DB::makeRecordList(account("cn.k1", login, 1))));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(-1, RawAccount::Update().insertList(DB::makeRecordList(account("cn.k1", login, 2))));
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("default.db")) << report;
    EXPECT_NE(std::string::npos, report.find("INSERT INTO t_rawAccount")) << report;
    EXPECT_EQ(std::string::npos, report.find(login)) << report;
    // The clash is on cn.k1 itself, so the report has to describe the failure without quoting the
    // key.
    EXPECT_EQ(std::string::npos, report.find("cn.k1")) << report;

    // A read of a file that is not a database is reported as well.
    FILE* f = fopen(dataFile("version.db").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // A run of one letter has no SQLite header. SQLite opens files lazily, so such a file fails
    // only when a statement first reads it.
    const std::string junk(4096, 'q');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(RawVersion::Query().query());
    report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("version.db")) << report;
    EXPECT_NE(std::string::npos, report.find("failed")) << report;
}

TEST_F(RecordTableTest, AListIsWrittenWhollyOrNotAtAll) {
    // With the table made beforehand, the count at the end has something to query even though the
    // whole write is undone.
    ASSERT_TRUE(RawVersion::Query().query());  // the table exists
    auto list = std::make_shared<Util::ArrayList<std::shared_ptr<RawVersion>>>();
    list->add(std::make_shared<RawVersion>("t_a", 1));
    list->add(std::make_shared<RawVersion>("t_b", 1));
    list->add(std::make_shared<RawVersion>("t_a", 2));  // clashes with the first
    EXPECT_EQ(-1, RawVersion::Update().insertList(list));
    RawDb raw(dataFile("version.db"));
    // The first two rows were valid by themselves, so a count of 0 shows that the clash on the
    // third took them back too.
    EXPECT_EQ("0", raw.scalar("select count(*) from t_rawVersion"));
}

TEST_F(RecordTableTest, DeleteAllEmptiesAnExistingTableAndLeavesTheFileFree) {
    // The list is empty in both calls, so the result depends on the table and not on the list: 0
    // in the fresh folder, 1 once a table with a row exists.
    auto none = std::make_shared<Util::ArrayList<std::shared_ptr<RawVersion>>>();
    EXPECT_EQ(0, RawVersion::Update().deleteAll(none));
    RawVersion::Update().insertList(DB::makeRecordList(std::make_shared<RawVersion>("t_x", 1)));
    EXPECT_EQ(1, RawVersion::Update().deleteAll(none));
    RawDb raw(dataFile("version.db"));
    EXPECT_EQ("0", raw.scalar("select count(*) from t_rawVersion"));
    // This second connection can write only if deleteAll has ended its transaction; a write lock
    // still held would refuse the insert.
    raw.exec("insert into t_rawVersion (id, name, version) values ('a', 'a', 1)");  // not locked
}

TEST_F(RecordTableTest, NullAndGarbageNumbersReadAsFixedValuesWithoutStoppingTheRow) {
    {
        RawDb raw(dataFile("version.db"));
        raw.exec("CREATE TABLE t_rawVersion ( id TEXT,name TEXT PRIMARY KEY,version INTEGER);");
        raw.exec("insert into t_rawVersion values ('t_a', 't_a', NULL)");
        // ' 12abc' is not a well-formed number, so the INTEGER column keeps it as text. The reader
        // skips the space and takes 12.
        raw.exec("insert into t_rawVersion values ('t_b', 't_b', ' 12abc')");
        // Both id and version are NULL in this row, and it must still be listed under its name.
        raw.exec("insert into t_rawVersion (name) values ('t_c')");
    }
    auto rows = RawVersion::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(3, rows->size());
    EXPECT_EQ("t_a", rows->get(0)->name);
    EXPECT_EQ(0, rows->get(0)->version);
    EXPECT_EQ(12, rows->get(1)->version);
    EXPECT_EQ("t_c", rows->get(2)->name);
}

TEST_F(RecordTableTest, AFileThatCannotBeReadGivesNoListInsteadOfAnEmptyOne) {
    FILE* f = fopen(dataFile("default.db").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    const std::string junk(8192, 'j');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    // Null and an empty list mean different things: empty says that there are no accounts, null
    // says that they could not be read. A caller that mixes them up would treat a broken file as a
    // fresh start.
    EXPECT_FALSE(RawAccount::Query().query());
    EXPECT_EQ(-1, RawAccount::Update().insertList(DB::makeRecordList(account("cn.a", "a", 1))));

    resetDataFolder();
    // Without its folder SQLite cannot create the file, so this read fails on opening, unlike the
    // junk file above.
    std::filesystem::remove_all(dataFolder());  // no data folder at all
    EXPECT_FALSE(RawAccount::Query().query());
    resetDataFolder();
}

// A file that cannot be opened at all fails the same way at every start, as a damaged one
// does, so the start-up sets it aside: a folder (here with something inside, which must not
// be lost) stands in its place. One that is merely not there and cannot be made (no data
// folder) is not damaged.
TEST_F(RecordTableTest, AFolderInPlaceOfTheFileIsDamagedAndAFileThatCannotBeMadeIsNot) {
    std::filesystem::create_directories(dataFile("default.db") + "/inside");
    // The query is a named object because lastFailure has to be asked of the same object that ran
    // the read.
    RawAccount::Query folder;
    EXPECT_FALSE(folder.query());
    EXPECT_EQ(DB::RecordTable::ReadFailure::Damaged, folder.lastFailure());
    EXPECT_EQ(-1, RawAccount::Update().insertList(DB::makeRecordList(account("cn.a", "a", 1))));
    // Neither the read nor the write attempt may have removed the folder or what is inside it.
    EXPECT_TRUE(std::filesystem::is_directory(dataFile("default.db") + "/inside"));

    std::filesystem::remove_all(dataFolder());
    RawAccount::Query nowhere;
    EXPECT_FALSE(nowhere.query());
    EXPECT_EQ(DB::RecordTable::ReadFailure::Unavailable, nowhere.lastFailure());
    resetDataFolder();
}

// Runs in the child process that EXPECT_EXIT starts, so whatever dropFileAccessOverride changes
// there does not reach the other tests. The parent sees only the exit code and the text on stderr.
void readAFileOfModeZero() {
    Testing::ChildChecks c;
    // This check gives the others their meaning: if mode 0 did not bind, the read would succeed
    // and say nothing about unreadable files.
    c.expect(Testing::dropFileAccessOverride() || Testing::fileModesBind(), "the file's mode binds");
    RawAccount::Query query;
    c.expect(!query.query(), "no list");
    c.expect(query.lastFailure() == DB::RecordTable::ReadFailure::Damaged, "a file that may not be read is damaged");
    c.done();
}

TEST_F(RecordTableTest, AFileTheUserMayNotReadIsDamaged) {
    if (!Testing::fileModesCanBindAChild())
        GTEST_SKIP() << "this process may read every file whatever its mode (root), and cannot give that up: "
                        "a file's mode cannot make it unreadable here";
    ASSERT_EQ(1, RawAccount::Update().insertList(DB::makeRecordList(account("cn.a", "a", 1))));
    // The row is written before the mode is taken away, so the file is a valid database and only
    // its permissions stand in the way.
    ASSERT_EQ(0, ::chmod(dataFile("default.db").c_str(), 0));
    EXPECT_EXIT(readAFileOfModeZero(), ::testing::ExitedWithCode(0), "checks: all passed");
    ::chmod(dataFile("default.db").c_str(), 0600);
}

TEST_F(RecordTableTest, ATableWithoutAColumnOfItsSchemaIsReportedInsteadOfReadAsEmptyValues) {
    // Each table lacks one expected column, either left out or under another name, such as val for
    // value or login_cnt for login_count. If the reader went on regardless, the rows would carry
    // empty texts or zeros that look like real data.
    struct Case {
        const char* file;
        const char* table;
        const char* create;  // with one row
        const char* missing;
        // A function for each case lets one loop query four different record types.
        std::function<bool()> read;  // whether a list came back
    } cases[] = {
        {"property.db", "t_rawKeyValue", "CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT); "
         "INSERT INTO t_rawKeyValue VALUES ('usdCnyRate', 'usdCnyRate');",
         "value", [] { return RawProperty::Query().query() != nullptr; }},
        {"property.db", "t_rawKeyValue", "CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT,val TEXT); "
         "INSERT INTO t_rawKeyValue VALUES ('usdCnyRate', 'usdCnyRate', '6.8');",
         "value", [] { return RawProperty::Query().query() != nullptr; }},
        {"myPA.db", "t_priceAlert", "CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, "
         "sound Integer, flash Integer, price REAL, status Integer); "
         "INSERT INTO t_priceAlert VALUES (1, 'cn.BTC', 1, 1, 1, 4500, 0);",
         "price_unit", [] { return RawPriceAlert::Query().query() != nullptr; }},
        {"default.db", "t_rawAccount", "CREATE TABLE t_rawAccount ( id TEXT,name TEXT PRIMARY KEY,exchange_name "
         "TEXT,login_name TEXT,login_cnt INTEGER,last_login_time INTEGER); "
         "INSERT INTO t_rawAccount VALUES ('cn.k', 'cn.k', 'cn', 'u', 3, 100);",
         "login_count", [] { return RawAccount::Query().query() != nullptr; }},
        {"version.db", "t_rawVersion", "CREATE TABLE t_rawVersion (name TEXT PRIMARY KEY,version INTEGER); "
         "INSERT INTO t_rawVersion VALUES ('t_priceAlert', 1);",
         "id", [] { return RawVersion::Query().query() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        resetDataFolder();
        // The temporary connection is gone at the end of this statement, before the query opens
        // the same file.
        RawDb(dataFile(c.file)).exec(c.create);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(c.read());
        const std::string report = ::testing::internal::GetCapturedStderr();
        // The report has to name file, table and column together, for example: property.db: table
        // t_rawKeyValue has no column "value".
        EXPECT_NE(std::string::npos, report.find(std::string(c.file) + ": table " + c.table + " has no column \"" +
                                                 c.missing + "\""))
            << report;
        // The planted row is still there, so refusing to read does not drop or rebuild the table.
        EXPECT_EQ("1", RawDb(dataFile(c.file)).scalar(std::string("select count(*) from ") + c.table));
    }

    // A column the program does not know is no reason to refuse the rest.
    resetDataFolder();
    RawDb(dataFile("property.db"))
        .exec("CREATE TABLE t_rawKeyValue ( id TEXT,name TEXT,value TEXT,note TEXT);"
              "INSERT INTO t_rawKeyValue VALUES ('appid', 'appid', 'X', 'later version');");
    auto rows = RawProperty::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(1, rows->size());
    EXPECT_EQ("X", rows->get(0)->value);
}

TEST(RecordTableSchema, ColumnNamesAreTheFirstWordOfEachDefinition) {
    EXPECT_EQ((std::vector<std::string>{"id", "name", "value"}),
              DB::RecordTable::schemaColumns(RawProperty::getSchema()));
    EXPECT_EQ((std::vector<std::string>{"id", "symbol", "compare", "sound", "flash", "price", "status",
                                        "price_unit"}),
              DB::RecordTable::schemaColumns(RawPriceAlert::getSchema()));
    EXPECT_EQ((std::vector<std::string>{"id", "name", "exchange_name", "login_name", "login_count",
                                        "last_login_time"}),
              DB::RecordTable::schemaColumns(RawAccount::getSchema()));
    // A split at every comma would cut DECIMAL(10,2) in two and give a false column "2)". The name
    // also ends at a parenthesis, as in b(3), and the tab before c is skipped like a space.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}),
              DB::RecordTable::schemaColumns(" a DECIMAL(10,2), b(3) ,\tc"));
}

TEST(RecordTableParse, NumbersAreReadAsAStreamReadsThem) {
    // Leading spaces are skipped and reading stops at the first character that does not fit, so
    // "1.5" gives 1 and "-" gives 0. Values beyond the range of int end at INT_MAX or INT_MIN
    // instead of wrapping round.
    const struct {
        const char* text;
        int value;
    } ints[] = {{"1", 1},          {"1.5", 1},       {"  42x", 42},    {"-7", -7},
                {"+8", 8},         {"", 0},          {"abc", 0},       {"-", 0},
                {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const auto& c : ints) EXPECT_EQ(c.value, DB::RecordTable::parseInt(c.text)) << c.text;

    // Exponents are understood, so "1.23457e+06" gives 1234570; digits already lost in such a
    // shortened text do not come back.
    const struct {
        const char* text;
        double value;
    } doubles[] = {{"4500", 4500}, {"4500.0", 4500}, {"12345.7", 12345.7}, {"1.23457e+06", 1234570},
                   {"", 0},        {"x1", 0},        {" 2.5kg", 2.5}};
    for (const auto& c : doubles) EXPECT_DOUBLE_EQ(c.value, DB::RecordTable::parseDouble(c.text)) << c.text;
}

}  // namespace
