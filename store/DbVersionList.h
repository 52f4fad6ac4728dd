#pragma once
// The schema versions read from version.db at start-up, and the upgrades that bring the
// versioned tables (t_rawAccount in default.db, t_priceAlert in myPA.db) to the versions
// this program writes.
//
// Threading: UI thread only (the start-up tasks).

#include <memory>

#include "core/ArrayList.h"
#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "store/RawVersion.h"

namespace Velmor {
namespace NData {

class DbVersionList : public Util::NamedObjectList<RawVersion>, public OS::Singleton<DbVersionList> {
    VELMOR_CLASS_ID(DbVersionList, Util::NamedObjectList<RawVersion>)
public:
    // The program uses getInstance(); tests make their own.
    DbVersionList() = default;
    static constexpr int kAccountTableVersion = 1;
    static constexpr int kPriceAlertTableVersion = 1;

    // Adds the rows read from version.db. A name met twice (also one loaded earlier in the
    // run) empties the list and gives false; so does a read that failed (null rows).
    bool load(const std::shared_ptr<Util::ArrayList<std::shared_ptr<RawVersion>>>& rows);

    // No migration exists for the account table.
    void upgradeAccountTable();
    // Adds price_unit to t_priceAlert when its version is missing or 0.
    void upgradePriceAlertTable();

    // Record the current versions in version.db (update the row, or insert one). The price
    // alert version is not recorded while its table could not be upgraded, so the upgrade
    // is tried again at the next start. False when the version was not recorded: so, or
    // because version.db refused the write (reported on the standard error stream, and the
    // list then keeps the version the file holds).
    bool saveAccountTableVersion();
    bool savePriceAlertTableVersion();

private:
    bool saveTableVersion(const std::string& table, int version);

    bool priceAlertUpgradeFailed_ = false;
};

// Adds the column price_unit (default 2) to t_priceAlert of myPA.db. True when the table
// has the column afterwards, or has no table yet (it is then created with the column).
bool migratePriceAlertTable();

}  // namespace NData
}  // namespace Velmor
