/*
 * Maps the schema version of a table to and from its row, with the version number travelling as
 * decimal text in both directions.
 */
#include "store/RawVersion.h"

#include "store/StorePaths.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawVersion);

RawVersion::Columns RawVersion::getColumns() const {
    return {{"name", name}, {"version", std::to_string(version)}};
}

const std::string& RawVersion::tableName() {
    static const std::string name = "t_rawVersion";
    return name;
}

const std::string& RawVersion::getSchema() {
    // The primary key on name allows one version row for each table.
    static const std::string schema = " id TEXT,name TEXT PRIMARY KEY,version INTEGER";
    return schema;
}

std::shared_ptr<RawVersion> RawVersion::readRow(DB::CppSQLite3Query& query) {
    auto row = std::make_shared<RawVersion>();
    // No current row gives an empty name and version 0; text without digits also reads as version
    // 0.
    if (!query.hasStatement() || query.atEnd()) return row;
    row->name = query.columnText(query.columnIndex("name"));
    row->version = DB::RecordTable::parseInt(query.columnText(query.columnIndex("version")));
    return row;
}

RawVersion::Update::Update() : SQLiteUpdate(DB::storeFilePath(RawVersion::fileName())) {}
RawVersion::Query::Query() : SQLiteQuery(DB::storeFilePath(RawVersion::fileName())) {}

}  // namespace NData
}  // namespace Velmor
