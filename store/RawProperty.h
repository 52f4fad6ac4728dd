#pragma once
// A setting as a name/value row of t_rawKeyValue in property.db.

#include <memory>
#include <string>

#include "store/CppSQLite3Query.h"
#include "store/RawObject.h"
#include "store/SQLiteQuery.h"
#include "store/SQLiteUpdate.h"

namespace Velmor {
namespace NData {

class RawProperty : public DB::RawObject {
    VELMOR_CLASS_ID(RawProperty, DB::RawObject)
public:
    class Update;
    class Query;

    RawProperty() = default;
    RawProperty(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}

    std::string getId() const override { return name; }
    Columns getColumns() const override { return {{"name", name}, {"value", value}}; }

    static const std::string& tableName();  // "t_rawKeyValue"
    static const std::string& getSchema();  // " id TEXT,name TEXT,value TEXT"
    static const char* fileName() { return "property.db"; }
    static std::shared_ptr<RawProperty> readRow(DB::CppSQLite3Query& query);

    // Writes a new row; returns it, or an empty pointer when the write failed.
    static std::shared_ptr<RawProperty> insertRow(const std::string& name, const std::string& value);
    // Writes the row's value over the row of its name; false when the write failed.
    static bool updateRow(const std::shared_ptr<RawProperty>& row);

    std::string name;
    std::string value;
};

class RawProperty::Update : public DB::SQLiteUpdate<RawProperty> {
public:
    Update();
};

class RawProperty::Query : public DB::SQLiteQuery<RawProperty> {
public:
    Query();
};

}  // namespace NData
}  // namespace Velmor
