/*
 * Builds the list of start-up loads and runs it so that a failed table is noted instead of ending
 * the sequence. onPrepare() queues the children, filtered by onlyFiles_ and skipFiles_;
 * onChildStateChanged() then collects failures and moves on to the next child. The sequence
 * succeeds even if every table failed, so a caller has to look at the unread and damaged lists.
 */
#include "tasks/LoadLocalDataTask.h"

#include <algorithm>
#include <memory>

#include "store/AppKeyStore.h"
#include "store/RawAccount.h"
#include "store/RawPriceAlert.h"
#include "store/RawProperty.h"
#include "store/RawVersion.h"
#include "tasks/LoadTableTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(LoadLocalDataTask);

// The results of an earlier run are cleared first. The order counts: versions are read before they
// are upgraded and saved, and the price alerts are loaded after the upgrade of their table.
void LoadLocalDataTask::onPrepare() {
    unreadTables_.clear();
    damagedFiles_.clear();
    addLoad(std::make_shared<LoadRawVersionTask>());
    // These two go in through addTask(), past the onlyFiles_ filter: with onlyFiles_ =
    // {"default.db"} the children are upgrade, save and the account load.
    if (!skipped(NData::RawVersion::fileName()) && !skipped(NData::RawPriceAlert::fileName())) {
        addTask(std::make_shared<UpgradeDbVersionTask>());
        addTask(std::make_shared<SaveDbVersionTask>());
    }
    addLoad(std::make_shared<LoadRawAccountTask>());
    addLoad(std::make_shared<LoadRawPropertyTask>());
    addLoad(std::make_shared<LoadTemplateConfigTask>());
    addLoad(std::make_shared<LoadRawPriceAlertTask>());
}

std::vector<std::string> LoadLocalDataTask::dataFiles() {
    return {NData::RawVersion::fileName(), NData::RawAccount::fileName(), NData::RawProperty::fileName(),
            DB::AppKeyStore::kFileName, NData::RawPriceAlert::fileName()};
}

bool LoadLocalDataTask::skipped(const std::string& file) const {
    return std::find(skipFiles_.begin(), skipFiles_.end(), file) != skipFiles_.end();
}

// A skipped file wins over onlyFiles_, and an empty onlyFiles_ means no restriction, not "read
// nothing".
void LoadLocalDataTask::addLoad(std::shared_ptr<LoadTableTask> load) {
    if (skipped(load->file)) return;
    if (onlyFiles_.empty() || std::find(onlyFiles_.begin(), onlyFiles_.end(), load->file) != onlyFiles_.end())
        addTask(load);
}

// Skipped files never became children, so they are not reported. If the load is cancelled after
// default.db was read, property.db, config.db and myPA.db are returned.
std::vector<std::string> LoadLocalDataTask::getFilesNotRead() const {
    std::vector<std::string> files;
    for (int i = 0; i < children.size(); ++i) {
        auto load = std::dynamic_pointer_cast<LoadTableTask>(children.get(i));
        if (!load || load->getState() == OS::TASK_SUCCEEDED) continue;
        if (std::find(files.begin(), files.end(), load->file) == files.end()) files.push_back(load->file);
    }
    return files;
}

// Failures are handled here and not passed to the base class; other state changes take its normal
// path.
void LoadLocalDataTask::onChildStateChanged(const OS::Task& child) {
    const std::shared_ptr<OS::Task> held = children.get(indexOfChild(child));
    if (held->getState() != OS::TASK_FAILED) {
        OS::TaskSequence::onChildStateChanged(child);
        return;
    }
    if (auto load = std::dynamic_pointer_cast<LoadTableTask>(held)) {
        unreadTables_.push_back(load->table + " (" + load->file + ")");
        if (load->isDamaged() &&
            std::find(damagedFiles_.begin(), damagedFiles_.end(), load->file) == damagedFiles_.end())
            damagedFiles_.push_back(load->file);
    }
    // The others are read all the same: one damaged file must not cost the rest.
    ++current;
    if (current < children.size()) {
        // The sequence can be cancelled between the post and this turn, so the state is checked
        // again before another child starts.
        handler.post([this] {
            if (getState() == OS::TASK_RUNNING) startCurrent();
        });
        return;
    }
    current = -1;
    finish();
}

}  // namespace TASK
}  // namespace Velmor
