/*
 * Stores a setting as a name and value row, keyed by its name: insertRow and updateRow each wrap
 * one row in a record list for a fresh Update and take a negative result as failure.
 */
#include "store/RawProperty.h"

#include "store/StorePaths.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawProperty);

const std::string& RawProperty::tableName() {
    static const std::string name = "t_rawKeyValue";
    return name;
}

const std::string& RawProperty::getSchema() {
    // No column is a primary key, so the table itself does not refuse a second row of the same
    // name.
    static const std::string schema = " id TEXT,name TEXT,value TEXT";
    return schema;
}

std::shared_ptr<RawProperty> RawProperty::readRow(DB::CppSQLite3Query& query) {
    auto row = std::make_shared<RawProperty>();
    if (!query.hasStatement() || query.atEnd()) return row;
    row->name = query.columnText(query.columnIndex("name"));
    row->value = query.columnText(query.columnIndex("value"));
    return row;
}

std::shared_ptr<RawProperty> RawProperty::insertRow(const std::string& name, const std::string& value) {
    auto row = std::make_shared<RawProperty>(name, value);
    // On failure the new row is dropped, so the caller gets no object for a setting the file
    // refused.
    if (Update().insertList(DB::makeRecordList(row)) < 0) return nullptr;
    return row;
}

bool RawProperty::updateRow(const std::shared_ptr<RawProperty>& row) {
    return Update().updateList(DB::makeRecordList(row)) >= 0;
}

RawProperty::Update::Update() : SQLiteUpdate(DB::storeFilePath(RawProperty::fileName())) {}
RawProperty::Query::Query() : SQLiteQuery(DB::storeFilePath(RawProperty::fileName())) {}

}  // namespace NData
}  // namespace Velmor
