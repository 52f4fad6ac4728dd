/*
 * Converts a price alert to and from its table row. getColumns writes the threshold through
 * priceText so that it stays exact, and readRow maps status and unit numbers it does not know to
 * defined ones.
 */
#include "store/RawPriceAlert.h"

#include <charconv>

#include "store/StorePaths.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(RawPriceAlert);

std::string RawPriceAlert::priceText(double price) {
    // The shortest text of a double has at most 24 characters, so the conversion cannot run out of
    // room; no terminator is written, hence the length from r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, price);
    return std::string(buf, r.ptr);
}

RawPriceAlert::Columns RawPriceAlert::getColumns() const {
    // A triggered alert is stored active: after a restart it watches again.
    return {{"compare", below ? "0" : "1"},
            {"flash", flash ? "1" : "0"},
            {"price", priceText(price)},
            {"price_unit", std::to_string(price_unit)},
            {"sound", sound ? "1" : "0"},
            {"status", std::to_string(status == kTriggered ? kActive : status)},
            {"symbol", symbol}};
}

const std::string& RawPriceAlert::tableName() {
    static const std::string name = "t_priceAlert";
    return name;
}

const std::string& RawPriceAlert::getSchema() {
    // The default 2 is no PriceUnit value, so readRow can tell a row whose unit was never set.
    static const std::string schema =
        std::string(" id Integer") +
        ", symbol Text , compare Integer, sound Integer, flash Integer, price REAL, status Integer, "
        "price_unit Integer DEFAULT(2)";
    return schema;
}

std::shared_ptr<RawPriceAlert> RawPriceAlert::readRow(DB::CppSQLite3Query& query) {
    using DB::RecordTable::parseDouble;
    using DB::RecordTable::parseInt;
    auto a = std::make_shared<RawPriceAlert>();
    if (!query.hasStatement() || query.atEnd()) return a;
    auto text = [&](const char* column) { return query.columnText(query.columnIndex(column)); };
    a->id = parseInt(text("id"));
    a->symbol = text("symbol");
    // The compare column is the reverse of below: 1 means above, and anything else, even empty
    // text, reads as below.
    a->below = parseInt(text("compare")) != 1;
    a->sound = parseInt(text("sound")) == 1;
    a->flash = parseInt(text("flash")) == 1;
    a->price = parseDouble(text("price"));
    a->status = parseInt(text("status")) == kStopped ? kStopped : kActive;
    // For example, a stored unit of 2 becomes kCny for "cn.BTC" and kUsd for "com.BTC".
    const int unit = parseInt(text("price_unit"));
    // Rows from before the unit existed (2 after the upgrade) take their site's currency.
    if (unit == kUsd || unit == kCny)
        a->price_unit = unit;
    else
        a->price_unit = a->symbol.find("cn.") != std::string::npos ? kCny : kUsd;
    return a;
}

RawPriceAlert::Update::Update() : SQLiteUpdate(DB::storeFilePath(RawPriceAlert::fileName())) {}
RawPriceAlert::Query::Query() : SQLiteQuery(DB::storeFilePath(RawPriceAlert::fileName())) {}

}  // namespace NData
}  // namespace Velmor
