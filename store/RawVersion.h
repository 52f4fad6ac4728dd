#pragma once
// The schema version of one versioned table, a row of t_rawVersion in version.db.

#include <memory>
#include <string>

#include "store/CppSQLite3Query.h"
#include "store/RawObject.h"
#include "store/SQLiteQuery.h"
#include "store/SQLiteUpdate.h"

namespace Velmor {
namespace NData {

class RawVersion : public DB::RawObject {
    VELMOR_CLASS_ID(RawVersion, DB::RawObject)
public:
    class Update;
    class Query;

    RawVersion() = default;
    RawVersion(std::string tableName, int tableVersion)
        : name(std::move(tableName)), version(tableVersion) {}

    std::string getId() const override { return name; }
    Columns getColumns() const override;

    static const std::string& tableName();  // "t_rawVersion"
    static const std::string& getSchema();  // " id TEXT,name TEXT PRIMARY KEY,version INTEGER"
    static const char* fileName() { return "version.db"; }
    static std::shared_ptr<RawVersion> readRow(DB::CppSQLite3Query& query);

    std::string name;  // the versioned table, e.g. "t_rawAccount"
    int version = 0;
};

class RawVersion::Update : public DB::SQLiteUpdate<RawVersion> {
public:
    Update();
};

class RawVersion::Query : public DB::SQLiteQuery<RawVersion> {
public:
    Query();
};

}  // namespace NData
}  // namespace Velmor
