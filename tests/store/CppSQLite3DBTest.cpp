/*
 * Tests a wrapper around one SQLite connection, and the helpers that build statements with
 * placeholders for it. Statements either report the number of changed rows or a negative code;
 * queries stand on a row, are advanced until the end and then finished. While a query stands on a
 * row it holds the lock of the connection, so the order of query, reading and finishing matters to
 * other threads. A second raw connection or a crashing child process shows what has really reached
 * the file.
 */
#include "store/CppSQLite3DB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "store/SqlField.h"
#include "tests/store/StoreTestSupport.h"

using namespace Velmor::DB;
using namespace Velmor::StoreTest;

namespace {

class CppSQLite3DBTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDataFolder();
        path = dataFile("wrapper.db");
        // These are hard checks: if the file or the table cannot be made, the body of the test
        // does not run.
        ASSERT_EQ(0, db.open(path));
        ASSERT_GE(db.execute("create table t (id integer, name text)"), 0);
    }
    std::string path;
    CppSQLite3DB db;
};

TEST(CppSQLite3DBOpen, EmptyOrUnusablePathFailsAndLeavesTheObjectClosed) {
    CppSQLite3DB db;
    EXPECT_EQ(26, db.open(""));
    EXPECT_FALSE(db.isOpen());
    // A statement on a closed object is a failure, not "0 rows changed".
    EXPECT_LT(db.execute("create table x (a)"), 0);
    EXPECT_LT(db.execute("insert into x values (?)", {"1"}), 0);
    // A query on a closed object is failed and at its end at once, so a reading loop stops
    // immediately. Finishing it is still allowed.
    CppSQLite3Query q = db.query("select 1");
    EXPECT_TRUE(q.failed());
    EXPECT_TRUE(q.atEnd());
    db.finishQuery(q);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(26, db.open(dataFolder() + "/no/such/folder/x.db"));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, report.find("x.db: open failed")) << report;
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(0, db.close());  // closing a closed object does nothing
}

TEST(CppSQLite3DBOpen, AFileThatIsNotADatabaseFailsOnFirstStatement) {
    resetDataFolder();
    const std::string p = dataFile("garbage.db");
    FILE* f = fopen(p.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    const std::string junk(4096, 'x');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    CppSQLite3DB db;
    // Opening succeeds because SQLite does not look at the content until the first statement needs
    // it.
    ASSERT_EQ(0, db.open(p));
    int count = -1;
    EXPECT_FALSE(db.queryScalar("select count(*) from sqlite_master", {}, count));
    // On failure the output is set to 0, not left at -1. Only the return value tells this from a
    // real count of zero.
    EXPECT_EQ(0, count);
}

TEST_F(CppSQLite3DBTest, BoundValuesAreStoredVerbatimAndSurviveAReopen) {
    // The id is bound as a number and counts up with each insert, so reading in order of id gives
    // the texts back in their original order.
    int id = 0;
    for (const std::string& text : awkwardTexts())
        EXPECT_EQ(1, db.execute("insert into t (id, name) values (?, ?)",
                                {SqlParam(std::to_string(id++), true), text}));
    db.close();

    // A new connection has to take the texts from the file.
    ASSERT_EQ(0, db.open(path));
    CppSQLite3Query q = db.query("select id, name from t order by id");
    std::vector<std::string> read;
    while (q.hasStatement() && !q.atEnd()) {
        read.push_back(q.columnText(q.columnIndex("name")));
        q.advance();
    }
    // The loop above also ends when a read breaks off, so this check is what makes the result
    // complete.
    EXPECT_FALSE(q.failed());
    db.finishQuery(q);
    EXPECT_EQ(awkwardTexts(), read);
    // The table survived the "DROP TABLE" text.
    EXPECT_EQ(1, db.queryScalar("select count(*) from sqlite_master where name=?", {"t"}));
}

TEST_F(CppSQLite3DBTest, NumericParametersTakeTheColumnsAffinityLikeLiterals) {
    ASSERT_GE(db.execute("create table n (i integer, r real, x)"), 0);
    // The integer 4500 becomes real because its column is real. The column x has no type and keeps
    // what it is given, so the number 2.5 stays real there.
    EXPECT_EQ(1, db.execute("insert into n values (?, ?, ?)",
                            {SqlParam("7", true), SqlParam("4500", true), SqlParam("2.5", true)}));
    // Bound as text, "8" and "1.5" are still converted by the types of their columns, while "abc"
    // stays text in the column without one.
    EXPECT_EQ(1, db.execute("insert into n values (?, ?, ?)", {"8", "1.5", "abc"}));
    RawDb raw(path);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"integer", "real", "real"},
                                                     {"integer", "real", "text"}}),
              raw.rows("select typeof(i), typeof(r), typeof(x) from n order by i"));
}

TEST_F(CppSQLite3DBTest, ExecuteReportsChangesOrANegativeCode) {
    EXPECT_EQ(1, db.execute("insert into t values (?, ?)", {"1", "a"}));
    EXPECT_EQ(1, db.execute("insert into t values (?, ?)", {"2", "b"}));
    EXPECT_EQ(2, db.execute("update t set name = ?", {"c"}));
    // Zero means that the statement ran and matched nothing; a failure is below zero.
    EXPECT_EQ(0, db.execute("delete from t where id = ?", {"99"}));
    EXPECT_LT(db.execute("insert into missing values (1)"), 0);
    // SQLite itself would take a missing value for NULL, so the wrapper has to compare the counts
    // and refuse.
    EXPECT_LT(db.execute("insert into t values (?, ?)", {"1"}), 0);  // a value short
}

TEST_F(CppSQLite3DBTest, ColumnLookupAndNulls) {
    ASSERT_EQ(1, db.execute("insert into t (id, name) values (1, NULL)"));
    CppSQLite3Query q = db.query("select id, name from t");
    ASSERT_FALSE(q.atEnd());
    EXPECT_EQ(-1, q.columnIndex("nope"));
    EXPECT_EQ(-1, q.columnIndex("ID"));  // byte for byte
    EXPECT_EQ(1, q.columnIndex("name"));
    // NULL and a column number out of range both read as an empty string, so a caller cannot tell
    // them from stored empty text.
    EXPECT_EQ("", q.columnText(1));
    EXPECT_EQ("", q.columnText(7));
    EXPECT_EQ("1", q.columnText(0));
    db.finishQuery(q);
}

TEST_F(CppSQLite3DBTest, AReadThatFailsMidwayIsNotComplete) {
    for (int i = 1; i <= 3; ++i) db.execute("insert into t values (?, 'x')", {SqlParam(std::to_string(i), true)});
    // Row 2 raises an integer overflow while stepping.
    CppSQLite3Query q =
        db.query("select case when id = 2 then abs(-9223372036854775807 - 1) else id end as v "
                 "from t");
    // The query already stands on row 1, which is counted. For row 2, abs() gets the smallest
    // 64-bit integer, which has no positive counterpart, and the step fails. The loop then ends as
    // if the rows had run out, and only failed() shows that row 3 was never read.
    int rows = 0;
    while (q.hasStatement() && !q.atEnd()) {
        ++rows;
        q.advance();
    }
    EXPECT_EQ(1, rows);
    EXPECT_TRUE(q.failed());
    db.finishQuery(q);

    // Here the failure comes earlier, while the statement is being prepared, so there is no
    // statement to step at all.
    CppSQLite3Query bad = db.query("select * from no_such_table");
    EXPECT_TRUE(bad.failed());
    EXPECT_FALSE(bad.hasStatement());
    db.finishQuery(bad);

    int value = -1;
    EXPECT_FALSE(db.queryScalar("select count(*) from no_such_table", {}, value));
    EXPECT_EQ(0, value);
    EXPECT_TRUE(db.queryScalar("select count(*) from t", {}, value));
    EXPECT_EQ(3, value);
}

TEST_F(CppSQLite3DBTest, AQueryOnARowHoldsTheLockUntilFinished) {
    db.execute("insert into t values (1, 'a')");
    db.execute("insert into t values (2, 'b')");

    CppSQLite3Query empty = db.query("select * from t where id > 5");
    EXPECT_TRUE(empty.atEnd());
    bool otherGotIt = false;
    // The attempt must come from another thread. The lock is re-entrant, so the thread that holds
    // it would get it again and prove nothing.
    std::thread([&] {
        otherGotIt = db.try_lock();
        if (otherGotIt) db.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt) << "an empty result must not keep the connection locked";
    db.finishQuery(empty);  // releases nothing a second time

    CppSQLite3Query q = db.query("select * from t order by id");
    ASSERT_FALSE(q.atEnd());
    // The reading thread may go on using the connection (re-entrant lock).
    EXPECT_EQ(1, db.execute("insert into t values (3, 'c')"));
    std::thread([&] {
        otherGotIt = db.try_lock();
        if (otherGotIt) db.unlock();
    }).join();
    EXPECT_FALSE(otherGotIt) << "another thread must wait while a read stands on a row";

    // The reader stops after the first row; finishing lets the other thread through.
    db.finishQuery(q);
    int changed = 0;
    std::thread([&] { changed = db.execute("delete from t where id = 3"); }).join();
    EXPECT_EQ(1, changed);
}

TEST_F(CppSQLite3DBTest, AForgottenFinishDoesNotLockTheConnectionForever) {
    db.execute("insert into t values (1, 'a')");
    {
        CppSQLite3Query q = db.query("select * from t");
        // The query goes out of scope on a row and without finishQuery, so its destructor has to
        // release the lock.
        ASSERT_FALSE(q.atEnd());
    }
    bool got = false;
    std::thread([&] {
        got = db.try_lock();
        if (got) db.unlock();
    }).join();
    EXPECT_TRUE(got);
}

TEST_F(CppSQLite3DBTest, WritesAreCommittedWhenTheCallReturns) {
    // No read and no close after the write: another connection sees it at once.
    ASSERT_EQ(1, db.execute("insert into t values (?, ?)", {"1", "kept"}));
    // A separate connection sees only committed data, so finding the row proves the commit.
    RawDb other(path);
    EXPECT_EQ("kept", other.scalar("select name from t where id = 1"));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(CppSQLite3DBTest, AGroupCommitsTogetherOrNotAtAll) {
    ASSERT_EQ(0, db.beginTransaction());
    db.execute("insert into t values (1, 'a')");
    db.execute("insert into t values (2, 'b')");
    {
        RawDb other(path);
        // The two inserts are done but not committed, so another connection still counts no rows.
        EXPECT_EQ("0", other.scalar("select count(*) from t"));
    }
    ASSERT_EQ(0, db.commitTransaction());
    RawDb other(path);
    EXPECT_EQ("2", other.scalar("select count(*) from t"));

    // Closing in the middle of a group drops the group.
    ASSERT_EQ(0, db.beginTransaction());
    db.execute("insert into t values (3, 'c')");
    db.close();
    // Row 3 was inserted in the open group, and closing rolled it back.
    EXPECT_EQ("2", other.scalar("select count(*) from t"));
}

void writeThenCrash(void* arg) {
    auto* path = static_cast<std::string*>(arg);
    auto* db = new CppSQLite3DB;  // never closed: the child ends abruptly
    db->open(*path);
    // This write stands alone and is committed when the call returns. The one with id 11 belongs
    // to a group that is never committed.
    db->execute("insert into t values (?, ?)", {"10", "before crash"});
    db->beginTransaction();
    db->execute("insert into t values (?, ?)", {"11", "half of a group"});
}

TEST_F(CppSQLite3DBTest, ACrashKeepsFinishedWritesAndDropsHalfGroups) {
    // The connection of the fixture is closed first, so the child has the file to itself.
    db.close();
    ASSERT_EQ(0, runInCrashingChild(&writeThenCrash, &path));
    RawDb other(path);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"10", "before crash"}}),
              other.rows("select id, name from t"));
}

// One line of the table: a statement as built, with the text and the values expected of it.
struct BuilderCase {
    const char* label;
    SqlStatement built;
    std::string text;
    std::vector<std::string> params;
};

TEST(SqlFieldBuilders, TextsCarryPlaceholdersAndValuesAreReturnedInOrder) {
    // The number after the fields selects the kind: 0 builds an insert, 1 an update, and 2 gives
    // an empty statement. In an update the values of the set part come before those of the
    // conditions, matching the order of the placeholders.
    const BuilderCase cases[] = {
        {"insert",
         buildFieldStatement("appkey",
                             {SqlField("key", "TEMPLATE_CONFIG"), SqlField("keysub", ""),
                              SqlField("keyvalue", "it's")},
                             0, "", {}),
         "insert into appkey(key,keysub,keyvalue) values (?,?,?)",
         {"TEMPLATE_CONFIG", "", "it's"}},
        {"update with two conditions",
         buildFieldStatement("appkey", {SqlField("keyvalue", "v")}, 1, " and ",
                             {SqlField("key", "TEMPLATE_CONFIG"), SqlField("keysub", "x")}),
         "update appkey set keyvalue=? where key = ? and keysub = ?",
         {"v", "TEMPLATE_CONFIG", "x"}},
        {"update without conditions",
         buildFieldStatement("t", {SqlField("a", "1"), SqlField("b", "2")}, 1, " and ", {}),
         "update t set a=?,b=?",
         {"1", "2"}},
        {"other kind", buildFieldStatement("t", {SqlField("a", "1")}, 2, "", {}), "", {}},
        {"where with operator", buildWhereClause(" or ", {SqlField("a", "1", true, ">="), SqlField("b", "2")}),
         " where a >= ? or b = ?",
         {"1", "2"}},
        {"empty where", buildWhereClause(" and ", {}), "", {}},
    };
    for (const BuilderCase& c : cases) {
        EXPECT_EQ(c.text, c.built.text) << c.label;
        std::vector<std::string> values;
        for (const SqlParam& p : c.built.params) values.push_back(p.value);
        EXPECT_EQ(c.params, values) << c.label;
    }
    // Unquoted values are bound as numbers.
    SqlStatement s = buildFieldStatement("t", {SqlField("n", "5", false), SqlField("s", "5")}, 0, "", {});
    ASSERT_EQ(2u, s.params.size());
    // The third argument of SqlField decides this: false marks the value as unquoted, and without
    // it the value is bound as text.
    EXPECT_TRUE(s.params[0].numeric);
    EXPECT_FALSE(s.params[1].numeric);
}

}  // namespace
