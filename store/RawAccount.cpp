/*
 * Turns a remembered login into column texts for the shared statement builders and rebuilds it
 * from a query row by column name, so the names must agree in both directions and in the schema.
 */
#include "store/RawAccount.h"

#include "store/StorePaths.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawAccount);

RawAccount::Columns RawAccount::getColumns() const {
    // The id column is absent here because the builders add it from getId(), which is the name.
    return {{"name", name},
            {"exchange_name", exchange_name},
            {"login_name", login_name},
            {"login_count", std::to_string(login_count)},
            {"last_login_time", std::to_string(last_login_time)}};
}

const std::string& RawAccount::tableName() {
    static const std::string name = "t_rawAccount";
    return name;
}

const std::string& RawAccount::getSchema() {
    // With name as the primary key, a second plain insert of the same account key fails.
    static const std::string schema =
        " id TEXT,name TEXT PRIMARY KEY,exchange_name TEXT,login_name TEXT,login_count INTEGER,"
        "last_login_time INTEGER";
    return schema;
}

std::shared_ptr<RawAccount> RawAccount::readRow(DB::CppSQLite3Query& query) {
    auto row = std::make_shared<RawAccount>();
    // Without a current row the result is an object with default members, never null.
    if (!query.hasStatement() || query.atEnd()) return row;
    row->name = query.columnText(query.columnIndex("name"));
    row->exchange_name = query.columnText(query.columnIndex("exchange_name"));
    row->login_name = query.columnText(query.columnIndex("login_name"));
    row->login_count = DB::RecordTable::parseInt(query.columnText(query.columnIndex("login_count")));
    row->last_login_time =
        DB::RecordTable::parseInt(query.columnText(query.columnIndex("last_login_time")));
    return row;
}

RawAccount::Update::Update() : SQLiteUpdate(DB::storeFilePath(RawAccount::fileName())) {}
RawAccount::Query::Query() : SQLiteQuery(DB::storeFilePath(RawAccount::fileName())) {}

}  // namespace NData
}  // namespace Velmor
