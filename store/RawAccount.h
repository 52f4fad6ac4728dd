#pragma once
// A remembered login, a row of t_rawAccount in default.db: the account key, its site, the
// login name and how often and when it was last used. No password or session is kept.

#include <memory>
#include <string>

#include "store/CppSQLite3Query.h"
#include "store/RawObject.h"
#include "store/SQLiteQuery.h"
#include "store/SQLiteUpdate.h"

namespace Velmor {
namespace NData {

class RawAccount : public DB::RawObject {
    VELMOR_CLASS_ID(RawAccount, DB::RawObject)
public:
    class Update;
    class Query;

    std::string getId() const override { return name; }
    Columns getColumns() const override;

    static const std::string& tableName();  // "t_rawAccount"
    static const std::string& getSchema();
    static const char* fileName() { return "default.db"; }
    static std::shared_ptr<RawAccount> readRow(DB::CppSQLite3Query& query);

    std::string name;            // account key: site code, ".", MD5 of the login name
    std::string exchange_name;   // "cn" or "com"
    std::string login_name;      // as typed
    int login_count = 0;         // times it became the current account while remembered
    int last_login_time = 0;     // seconds since 1970 (low 32 bits) of the latest such time
};

class RawAccount::Update : public DB::SQLiteUpdate<RawAccount> {
public:
    Update();
};

class RawAccount::Query : public DB::SQLiteQuery<RawAccount> {
public:
    Query();
};

}  // namespace NData
}  // namespace Velmor
