#pragma once
// A price alert: watches the last price of one coin or contract and goes off once when it
// rises above, or falls below, a threshold. Stored as a row of t_priceAlert in myPA.db.

#include <memory>
#include <string>

#include "store/CppSQLite3Query.h"
#include "store/RawObject.h"
#include "store/SQLiteQuery.h"
#include "store/SQLiteUpdate.h"

namespace Velmor {
namespace NData {

class RawPriceAlert : public DB::RawObject {
    VELMOR_CLASS_ID(RawPriceAlert, DB::RawObject)
public:
    class Update;
    class Query;

    enum Status { kActive = 0, kStopped = 1, kTriggered = 2 };
    enum PriceUnit { kUsd = 0, kCny = 1 };

    // The decimal text of the id: the alert's key in its list and in the table.
    std::string getId() const override { return std::to_string(id); }
    Columns getColumns() const override;

    static const std::string& tableName();  // "t_priceAlert"
    static const std::string& getSchema();
    static const char* fileName() { return "myPA.db"; }
    static std::shared_ptr<RawPriceAlert> readRow(DB::CppSQLite3Query& query);

    // The stored text of a threshold: the shortest decimal that reads back as the same
    // double, so a threshold survives a restart exactly.
    static std::string priceText(double price);

    int id = 0;
    std::string symbol;      // coin key, e.g. "cn.BTC"
    int below = 0;           // non-zero: goes off below the threshold; 0: above it
    bool sound = true;
    bool flash = true;
    double price = 0;        // threshold, in price_unit
    int status = kActive;    // Status
    int price_unit = kCny;   // PriceUnit
};

class RawPriceAlert::Update : public DB::SQLiteUpdate<RawPriceAlert> {
public:
    Update();
};

class RawPriceAlert::Query : public DB::SQLiteQuery<RawPriceAlert> {
public:
    Query();
};

}  // namespace NData
}  // namespace Velmor
