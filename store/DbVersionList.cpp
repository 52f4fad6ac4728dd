#include "store/DbVersionList.h"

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

void DbVersionList::saveAccountTableVersion() { saveTableVersion(kAccountTable, kAccountTableVersion); }

void DbVersionList::savePriceAlertTableVersion() {
    if (priceAlertUpgradeFailed_) return;
    saveTableVersion(kPriceAlertTable, kPriceAlertTableVersion);
}

void DbVersionList::saveTableVersion(const std::string& table, int version) {
    VELMOR_DCHECK_UI_THREAD();
    const std::shared_ptr<RawVersion> row = find(table);
    if (row) {
        if (row->version >= version) return;
        row->version = version;
        RawVersion::Update().updateList(DB::makeRecordList(row));
        return;
    }
    // A row saved now is not added to the list: the list holds what the file held at start.
    RawVersion::Update().insertList(DB::makeRecordList(std::make_shared<RawVersion>(table, version)));
}

bool migratePriceAlertTable() {
    DB::CppSQLite3DB db;
    if (db.open(DB::storeFilePath(kPriceAlertFile)) != 0) return false;
    // Look before altering: a table that does not exist yet is created later with the
    // column, and one that has it needs nothing; neither is a failure.
    bool exists = false;
    int columns = 0;
    bool ok = DB::RecordTable::tableExists(db, kPriceAlertTable, exists);
    if (ok && exists)
        ok = db.queryScalar("select count(*) from pragma_table_info(?) where name='price_unit'",
                            {kPriceAlertTable}, columns);
    if (ok && exists && columns == 0)
        ok = db.execute(std::string("ALTER TABLE ") + kPriceAlertTable +
                        " ADD COLUMN price_unit INTEGER DEFAULT 2;") >= 0;
    db.close();
    return ok;
}

}  // namespace NData
}  // namespace Velmor
