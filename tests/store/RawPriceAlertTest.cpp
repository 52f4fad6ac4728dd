/*
 * Checks how a price alert is turned into column values, written to myPA.db and read back. Some
 * tests look only at the generated SQL and columns, others send rows through Update and Query. A
 * raw connection beside them plants rows with unusual values or looks at the stored types, so
 * encoding and decoding are also checked apart from each other.
 */
#include "store/RawPriceAlert.h"

#include <gtest/gtest.h>

#include "store/RecordTable.h"
#include "tests/store/StoreTestSupport.h"

using namespace Velmor;
using namespace Velmor::NData;
using namespace Velmor::StoreTest;
using Rows = std::vector<std::vector<std::string>>;

namespace {

std::shared_ptr<RawPriceAlert> alert(int id, const std::string& symbol, double price) {
    auto a = std::make_shared<RawPriceAlert>();
    a->id = id;
    a->symbol = symbol;
    a->price = price;
    return a;
}

class RawPriceAlertTest : public ::testing::Test {
protected:
    // Runs before each test. The tests share myPA.db, so rows left by one would change the counts
    // seen by the next.
    void SetUp() override { resetDataFolder(); }
};

TEST_F(RawPriceAlertTest, ANewAlertWatchesAboveWithSoundAndFlashInCny) {
    RawPriceAlert a;
    EXPECT_EQ(0, a.id);
    EXPECT_EQ("", a.symbol);
    EXPECT_EQ(0, a.below);
    EXPECT_TRUE(a.sound);
    EXPECT_TRUE(a.flash);
    EXPECT_EQ(0.0, a.price);
    EXPECT_EQ(RawPriceAlert::kActive, a.status);
    EXPECT_EQ(RawPriceAlert::kCny, a.price_unit);
}

TEST_F(RawPriceAlertTest, InsertStatementListsColumnsInNameOrder) {
    auto a = alert(7, "cn.BTC", 4500);
    const DB::SqlStatement s = DB::RecordTable::buildInsert(RawPriceAlert::tableName(), *a);
    EXPECT_EQ("INSERT INTO t_priceAlert (id,compare,flash,price,price_unit,sound,status,symbol)"
              "  VALUES(?,? ,? ,? ,? ,? ,? ,? );",
              s.text);
    std::vector<std::string> values;
    for (const auto& p : s.params) values.push_back(p.value);
    // The id is bound first and the others follow in name order. compare is "1" because below is
    // 0: the column has the opposite sense of the field.
    EXPECT_EQ((std::vector<std::string>{"7", "1", "1", "4500", "1", "1", "0", "cn.BTC"}), values);
    EXPECT_EQ("UPDATE t_priceAlert set compare= ?,flash= ?,price= ?,price_unit= ?,sound= ?,status= ?,"
              "symbol= ? WHERE id = ?;",
              DB::RecordTable::buildUpdate(RawPriceAlert::tableName(), *a).text);
}

TEST_F(RawPriceAlertTest, ColumnsEncodeFlagsAndStoreATriggeredAlertAsActive) {
    auto a = alert(3, "com.LTC", 80);
    // A value of 5 rather than 1 shows that a nonzero below is folded to compare 0 and not written
    // as it is.
    a->below = 5;
    a->sound = false;
    a->flash = true;
    a->status = RawPriceAlert::kTriggered;
    a->price_unit = RawPriceAlert::kUsd;
    EXPECT_EQ((RawPriceAlert::Columns{{"compare", "0"},
                                      {"flash", "1"},
                                      {"price", "80"},
                                      {"price_unit", "0"},
                                      {"sound", "0"},
                                      {"status", "0"},
                                      {"symbol", "com.LTC"}}),
              a->getColumns());
    // kStopped is stored as 1, while both kActive and kTriggered become 0, so the file cannot tell
    // a triggered alert from an active one.
    a->status = RawPriceAlert::kStopped;
    EXPECT_EQ("1", a->getColumns()["status"]);
}

TEST_F(RawPriceAlertTest, ThresholdsSurviveTheFileExactly) {
    // Several prices have more than six significant digits; default stream formatting would cut
    // 1234567.89 to 1.23457e+06. The comparison below is exact, so the text bound for a price must
    // parse back to the same double.
    const double prices[] = {4500, 4567.891, 12345.67, 1234567.89, 0.000123, 6999.99};
    auto list = std::make_shared<Util::ArrayList<std::shared_ptr<RawPriceAlert>>>();
    int id = 1;
    for (double p : prices) list->add(alert(id++, "cn.BTC", p));
    ASSERT_EQ(list->size(), RawPriceAlert::Update().insertList(list));
    auto rows = RawPriceAlert::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(list->size(), rows->size());
    for (int i = 0; i < rows->size(); ++i) EXPECT_EQ(prices[i], rows->get(i)->price) << i;
    RawDb raw(dataFile("myPA.db"));
    EXPECT_EQ((Rows{{"integer", "real"}}), raw.rows("select typeof(id), typeof(price) from t_priceAlert where id=1"));
}

TEST_F(RawPriceAlertTest, RowsReadBackWithTheirRules) {
    {
        RawDb raw(dataFile("myPA.db"));
        // The default of 2 is neither 0 (kUsd) nor 1 (kCny). On reading, such a unit is settled by
        // the prefix of the symbol.
        raw.exec("CREATE TABLE t_priceAlert ( id Integer, symbol Text , compare Integer, sound Integer, "
                 "flash Integer, price REAL, status Integer, price_unit Integer DEFAULT(2));");
        raw.exec("insert into t_priceAlert (id,symbol,compare,sound,flash,price,status) values "
                 "(1,'com.BTC',1,1,0,4500,0)");  // price_unit 2 by default
        raw.exec("insert into t_priceAlert values (2,'cn.LTC',5,2,1,'12345.7',2,2)");
        raw.exec("insert into t_priceAlert values (3,'com.BTC0929',0,1,1,'1.5',1,1)");
        // '4x' is not a well-formed number, so SQLite keeps it as text in the Integer column and
        // the reader takes the leading 4. The NULLs must not make the reader drop the row.
        raw.exec("insert into t_priceAlert values ('4x',NULL,NULL,NULL,NULL,NULL,NULL,0)");
    }
    auto rows = RawPriceAlert::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(4, rows->size());
    const auto r1 = rows->get(0), r2 = rows->get(1), r3 = rows->get(2), r4 = rows->get(3);
    EXPECT_EQ(1, r1->id);
    EXPECT_EQ(0, r1->below);
    EXPECT_TRUE(r1->sound);
    EXPECT_FALSE(r1->flash);
    EXPECT_EQ(RawPriceAlert::kUsd, r1->price_unit);  // 2 on a "com" coin
    EXPECT_EQ(RawPriceAlert::kCny, r2->price_unit);  // 2 on a "cn" coin
    EXPECT_NE(0, r2->below);                         // compare 5 reads as below
    EXPECT_FALSE(r2->sound);                         // sound 2 reads as off
    EXPECT_EQ(12345.7, r2->price);
    EXPECT_EQ(RawPriceAlert::kActive, r2->status);   // a stored 2 reads as active
    EXPECT_EQ(RawPriceAlert::kStopped, r3->status);
    EXPECT_EQ(1.5, r3->price);
    EXPECT_EQ(4, r4->id);
    EXPECT_EQ("", r4->symbol);
    EXPECT_EQ(RawPriceAlert::kActive, r4->status);
}

TEST_F(RawPriceAlertTest, SymbolsAreStoredVerbatim) {
    auto list = std::make_shared<Util::ArrayList<std::shared_ptr<RawPriceAlert>>>();
    int id = 1;
    // Ids follow the order of the texts, and the loop below pairs rows with texts by index, so the
    // query must return them in insertion order.
    for (const std::string& t : awkwardTexts()) list->add(alert(id++, t, 1));
    ASSERT_EQ(list->size(), RawPriceAlert::Update().insertList(list));
    auto rows = RawPriceAlert::Query().query();
    ASSERT_TRUE(rows);
    ASSERT_EQ(list->size(), rows->size());
    for (int i = 0; i < rows->size(); ++i) EXPECT_EQ(awkwardTexts()[i], rows->get(i)->symbol);
}

}  // namespace
