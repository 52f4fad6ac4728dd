#include "store/DbVersionList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/ThreadCheck.h"
#include "store/CppSQLite3DB.h"
#include "store/RecordTable.h"
#include "store/StorePaths.h"

namespace Velmor {
namespace NData {

namespace {
const char kAccountTable[] = "t_rawAccount";
const char kPriceAlertTable[] = "t_priceAlert";
const char kPriceAlertFile[] = "myPA.db";
}  // namespace

VELMOR_DEFINE_CLASS_ID(DbVersionList);

bool DbVersionList::load(const std::shared_ptr<Util::ArrayList<std::shared_ptr<RawVersion>>>& rows) {
    VELMOR_DCHECK_UI_THREAD();
    if (!rows) return false;
    for (int i = 0; i < rows->size(); ++i) {
        const std::shared_ptr<RawVersion> row = rows->get(i);
        if (!row || contains(row->getName())) {
            clear();
            return false;
        }
        add(row);
    }
    return true;
}

void DbVersionList::upgradeAccountTable() {}

void DbVersionList::upgradePriceAlertTable() {
    const std::shared_ptr<RawVersion> row = find(kPriceAlertTable);
    if (row && row->version != 0) return;
    priceAlertUpgradeFailed_ = !migratePriceAlertTable();
}

bool DbVersionList::saveAccountTableVersion() {
    return saveTableVersion(kAccountTable, kAccountTableVersion);
}

bool DbVersionList::savePriceAlertTableVersion() {
    if (priceAlertUpgradeFailed_) return false;
    return saveTableVersion(kPriceAlertTable, kPriceAlertTableVersion);
}

bool DbVersionList::saveTableVersion(const std::string& table, int version) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<RawVersion> row = find(table);
    bool saved;
    if (row) {
        if (row->version >= version) return true;
        const int old = row->version;
        row->version = version;
        saved = RawVersion::Update().updateList(DB::makeRecordList(row)) >= 0;
        // The list holds what the file holds: the upgrade is recorded again next start.
        if (!saved) row->version = old;
    } else {
        // A row saved now is not added to the list: the list holds what the file held at start.
        saved = RawVersion::Update().insertList(
                    DB::makeRecordList(std::make_shared<RawVersion>(table, version))) >= 0;
    }
    if (!saved) DB::CppSQLite3DB::report(RawVersion::fileName(), "the version of " + table + " was not saved");
    return saved;
}

bool migratePriceAlertTable() {
    DB::CppSQLite3DB db;
    if (db.open(DB::storeFilePath(kPriceAlertFile)) != 0) return false;
    // Look before altering: a table that does not exist yet is created later with the
    // column, and one that has it needs nothing; neither is a failure.
    bool exists = false;
    std::vector<std::string> columns;
    bool ok = DB::RecordTable::tableExists(db, kPriceAlertTable, exists);
    if (ok && exists) ok = DB::RecordTable::tableColumns(db, kPriceAlertTable, columns);
    if (ok && exists && std::find(columns.begin(), columns.end(), "price_unit") == columns.end())
        ok = db.execute(std::string("ALTER TABLE ") + kPriceAlertTable +
                        " ADD COLUMN price_unit INTEGER DEFAULT 2;") >= 0;
    db.close();
    return ok;
}

}  // namespace NData
}  // namespace Velmor
