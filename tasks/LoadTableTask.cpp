#include "tasks/LoadTableTask.h"

#include <cstdio>

#include "chart/TemplateConfigRegistry.h"
#include "model/AccountManager.h"
#include "model/RawAccountManager.h"
#include "model/RawPriceAlertList.h"
#include "store/AppKeyStore.h"
#include "store/DbVersionList.h"
#include "store/PropertyManager.h"
#include "store/RawAccount.h"
#include "store/RawPriceAlert.h"
#include "store/RawProperty.h"
#include "store/RawVersion.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(LoadTableTask);
VELMOR_DEFINE_CLASS_ID(LoadRawVersionTask);
VELMOR_DEFINE_CLASS_ID(UpgradeDbVersionTask);
VELMOR_DEFINE_CLASS_ID(SaveDbVersionTask);
VELMOR_DEFINE_CLASS_ID(LoadRawAccountTask);
VELMOR_DEFINE_CLASS_ID(LoadRawPropertyTask);
VELMOR_DEFINE_CLASS_ID(LoadRawPriceAlertTask);
VELMOR_DEFINE_CLASS_ID(LoadTemplateConfigTask);

void LoadTableTask::endLoad(bool accepted, DB::RecordTable::ReadFailure readFailure) {
    if (accepted) {
        finish();
        return;
    }
    // Rows that were read but refused (a name met twice) fail the same way every time.
    damaged_ = readFailure != DB::RecordTable::ReadFailure::Unavailable;
    // A damaged file is set aside and made anew by the start-up, which says so; one that could
    // not be got at now is left alone.
    if (damaged_)
        std::fprintf(stderr, "velmor: the table %s of %s could not be read: the file is damaged or cannot be opened\n",
                     table.c_str(), file.c_str());
    else
        std::fprintf(stderr,
                     "velmor: the table %s of %s could not be read now; the file is kept as it is and the "
                     "program goes on without its rows\n",
                     table.c_str(), file.c_str());
    fail(std::make_shared<OS::Exception>());
}

LoadRawVersionTask::LoadRawVersionTask()
    : LoadTableTask(NData::RawVersion::tableName(), NData::RawVersion::fileName()) {}

void LoadRawVersionTask::run() {
    NData::RawVersion::Query query;
    const bool accepted = NData::DbVersionList::getInstance()->load(query.query());
    endLoad(accepted, query.lastFailure());
}

void UpgradeDbVersionTask::run() {
    NData::DbVersionList* versions = NData::DbVersionList::getInstance();
    versions->upgradeAccountTable();
    versions->upgradePriceAlertTable();
    finish();
}

void SaveDbVersionTask::run() {
    NData::DbVersionList* versions = NData::DbVersionList::getInstance();
    versions->saveAccountTableVersion();
    versions->savePriceAlertTableVersion();
    finish();
}

LoadRawAccountTask::LoadRawAccountTask()
    : LoadTableTask(NData::RawAccount::tableName(), NData::RawAccount::fileName()) {}

void LoadRawAccountTask::run() {
    NData::RawAccount::Query query;
    const auto rows = query.query();
    if (rows && rows->isEmpty()) {
        finish();
        return;
    }
    const bool accepted = NData::RawAccountManager::getInstance()->loadAccounts(rows);
    if (accepted) NData::AccountManager::getInstance()->loadRememberedAccounts();
    endLoad(accepted, query.lastFailure());
}

LoadRawPropertyTask::LoadRawPropertyTask()
    : LoadTableTask(NData::RawProperty::tableName(), NData::RawProperty::fileName()) {}

void LoadRawPropertyTask::run() {
    NData::RawProperty::Query query;
    const bool accepted = NData::PropertyManager::getInstance()->loadProperties(query.query());
    endLoad(accepted, query.lastFailure());
}

LoadRawPriceAlertTask::LoadRawPriceAlertTask()
    : LoadTableTask(NData::RawPriceAlert::tableName(), NData::RawPriceAlert::fileName()) {}

void LoadRawPriceAlertTask::run() {
    NData::RawPriceAlert::Query query;
    const bool accepted = NData::RawPriceAlertList::getInstance()->loadAlerts(query.query());
    endLoad(accepted, query.lastFailure());
}

LoadTemplateConfigTask::LoadTemplateConfigTask()
    : LoadTableTask(DB::AppKeyStore::kTableName, DB::AppKeyStore::kFileName) {}

void LoadTemplateConfigTask::run() {
    DB::AppKeyStore* keys = DB::AppKeyStore::getInstance();
    // The data path's first load was at process start; a file that failed it is read again
    // (it may have been made anew since).
    DB::RecordTable::ReadFailure failure = keys->loadFailure();
    if (failure != DB::RecordTable::ReadFailure::None) failure = keys->reload();
    // Neither a damaged file nor one another program took since the start looked at it brings
    // the store in: it would start every frame from the defaults and keep none of its changes.
    // The start sets a damaged file aside and waits for a held one.
    if (failure != DB::RecordTable::ReadFailure::None) {
        endLoad(false, failure);
        return;
    }
    Chart::TemplateConfigRegistry::getInstance();
    finish();
}

}  // namespace TASK
}  // namespace Velmor
