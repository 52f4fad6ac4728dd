/*
 * Carries each change of the price-alert list to its file and switches the alarm on and off. A
 * list notice reaches its handler, which works out from fileLag_ whether the file has a row for
 * the id and passes that to writeNow and on to write, where insert, update or delete is chosen. A
 * refusal leaves an entry in fileLag_; the clock later comes in through tryAgain, or exit through
 * flushPending, and both go over those entries with writeLagging. Each round ends by giving retry_
 * the new count. The alarm state is separate: it follows the alerts' status and never depends on a
 * write.
 */
#include "model/PriceAlertManager.h"

#include <string>
#include <vector>

#include "store/CppSQLite3DB.h"
#include "platform/win32/ThreadCheck.h"
#include "store/DBUpdate.h"

namespace Velmor {
namespace NData {

namespace {
void report(const std::string& message) { DB::CppSQLite3DB::report(RawPriceAlert::fileName(), message); }
}  // namespace

PriceAlertManager::PriceAlertManager(RawPriceAlertList& alerts)
    : alerts_(alerts),
      added_(alerts.added.subscribe([this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) {
          onAlertAdded(l, i);
      })),
      replaced_(alerts.replaced.subscribe(
          [this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) { onAlertReplaced(l, i); })),
      removed_(alerts.removed.subscribe(
          [this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) { onAlertRemoved(l, i); })),
      retry_(RawPriceAlert::fileName(), [this] { tryAgain(); }) {}

PriceAlertManager* PriceAlertManager::createInstance() {
    return new PriceAlertManager(*RawPriceAlertList::getInstance());
}

void PriceAlertManager::onAlertAdded(Util::List<std::shared_ptr<RawPriceAlert>>* list, const int& index) {
    // Rows being loaded are in the file already.
    if (!alerts_.loaded) return;
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    // A removed alert whose row could not be deleted may have left one with this id.
    const auto lag = fileLag_.find(alert->id);
    // With no entry for the id this is an insert. If alert 7 was removed and the delete refused,
    // its entry is OtherValues, so a new alert 7 updates the old row instead.
    writeNow(alert->id, alert, lag != fileLag_.end() && lag->second == FileLag::OtherValues);
}

bool PriceAlertManager::canKeepNewAlerts() {
    VELMOR_DCHECK_UI_THREAD();
    if (alerts_.loaded) return true;
    // Alerts the list took meanwhile could not be told from the file's rows.
    if (alerts_.size() > 0) return false;
    RawPriceAlert::Query query;
    // loadAlerts sets loaded only after the last row is in, so onAlertAdded ignores the rows on
    // their way in and does not write them back.
    return alerts_.loadAlerts(query.query());
}

void PriceAlertManager::onAlertReplaced(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                        const int& index) {
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    updateAlarm(alert);
    // Going off is not stored: the file keeps the alert's previous status.
    if (alert->status == RawPriceAlert::kTriggered) return;
    const auto lag = fileLag_.find(alert->id);
    // No entry means the file has the row. After a refused insert the entry is NoRow, so a change
    // made meanwhile is still sent as an insert, because an update would find nothing to change.
    writeNow(alert->id, alert, lag == fileLag_.end() || lag->second == FileLag::OtherValues);
}

void PriceAlertManager::onAlertRemoved(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                       const int& index) {
    // Still in the list here, but no longer triggered, so the alarm is judged without it.
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    // recomputeAlarm passes over alerts that are not triggered, so the status has to change before
    // updateAlarm is called.
    alert->status = RawPriceAlert::kStopped;
    updateAlarm(alert);
    const auto lag = fileLag_.find(alert->id);
    // An alert that never reached the file has no row to delete.
    writeNow(alert->id, nullptr, lag == fileLag_.end() || lag->second == FileLag::OtherValues);
}

bool PriceAlertManager::write(int id, const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow,
                              const Attempt& attempt) {
    // An add that was refused and then removed ends here: the file is not touched and the waiting
    // entry simply goes.
    if (!alert && !fileHasRow) {
        fileLag_.erase(id);
        return true;
    }
    std::shared_ptr<RawPriceAlert> record = alert;
    if (!record) {
        // The removed alert is no longer at hand, so the delete gets a record that carries just
        // the id.
        record = std::make_shared<RawPriceAlert>();
        record->id = id;
    }
    const auto one = DB::makeRecordList(record);
    RawPriceAlert::Update writer;
    writer.setBusyTimeout(attempt.waitMs);
    writer.setReportFailures(attempt.report);
    const int written = !alert      ? writer.deleteById(one)
                        : fileHasRow ? writer.updateList(one)
                                     : writer.insertList(one);
    // Zero counts as written too; only a negative result is a refusal.
    if (written >= 0) {
        fileLag_.erase(id);
        return true;
    }
    noteLocked(writer.lastError());
    // A refused write left the file as it was, so the entry repeats what the caller knew about the
    // row, and the next try picks the same kind of write or a delete.
    fileLag_[id] = fileHasRow ? FileLag::OtherValues : FileLag::NoRow;
    return false;
}

void PriceAlertManager::writeNow(int id, const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow) {
    // A change of an alert that waits already is not reported again.
    const bool wasSaved = isSaved(id);
    if (!write(id, alert, fileHasRow, Attempt{0, wasSaved}) && wasSaved)
        report("price alert " + std::to_string(id) + (alert ? " was not saved" : " was not deleted") +
               "; it is kept and tried again until the file takes it");
    // Comes before the notice, so that a listener asking unsavedForLock gets the state of this
    // write.
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
    if (!wasSaved || !isSaved(id)) savedChanged.notify(id);
}

void PriceAlertManager::writeLagging(const Attempt& attempt) {
    // The ids are copied because write erases entries from the map while the loop runs.
    std::vector<int> ids;
    for (const auto& lag : fileLag_) ids.push_back(lag.first);
    for (const int id : ids) {
        const auto lag = fileLag_.find(id);
        // A savedChanged listener told about an earlier id may have caused this one to be written
        // already.
        if (lag == fileLag_.end()) continue;
        const bool fileHasRow = lag->second == FileLag::OtherValues;
        // As the list holds it now: its row, or none once it is gone from the list.
        const std::shared_ptr<RawPriceAlert> alert = alerts_.find(std::to_string(id));
        // Stopping at the first refusal also keeps a held lock from costing the full wait once for
        // each remaining id at exit.
        if (!write(id, alert, fileHasRow, attempt)) break;  // the file is still held
        report("price alert " + std::to_string(id) + (alert ? " is saved now" : " is deleted now"));
        savedChanged.notify(id);
    }
}

void PriceAlertManager::tryAgain() {
    VELMOR_DCHECK_UI_THREAD();
    writeLagging(Attempt{0, false});
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

void PriceAlertManager::flushPending(int waitMs) {
    VELMOR_DCHECK_UI_THREAD();
    if (fileLag_.empty()) return;
    writeLagging(Attempt{waitMs, true});
    // This also names the ids that were not tried because an earlier refusal ended the round.
    for (const auto& lag : fileLag_)
        report("price alert " + std::to_string(lag.first) + "'s last change could not be written before the end");
    retry_.setPending(unsavedCount(), lastRefusalLocked_);
}

void PriceAlertManager::updateAlarm(const std::shared_ptr<RawPriceAlert>& alert) {
    VELMOR_DCHECK_UI_THREAD();
    if (alert->status == RawPriceAlert::kTriggered) {
        // Signalled only on the change from off to on, so a second sounding alert does not start
        // the sound again.
        if (alert->sound && !soundOn) {
            soundOn = true;
            signal(kSoundOn);
        }
        if (alert->flash && !flashOn) {
            flashOn = true;
            signal(kFlashOn);
        }
    } else if (alert->status == RawPriceAlert::kStopped) {
        recomputeAlarm();
    }
}

void PriceAlertManager::recomputeAlarm() {
    VELMOR_DCHECK_UI_THREAD();
    bool needSound = false;
    bool needFlash = false;
    for (int i = 0; i < alerts_.size(); ++i) {
        const std::shared_ptr<RawPriceAlert> a = alerts_.get(i);
        if (a->status != RawPriceAlert::kTriggered) continue;
        needSound = needSound || a->sound;
        needFlash = needFlash || a->flash;
        // Both are still wanted, so nothing can be switched off. With one triggered alert asking
        // for sound and another for flash the scan ends here; once the flashing one is stopped,
        // only kFlashOff is sent.
        if (needSound && needFlash) return;
    }
    if (!needSound) {
        soundOn = false;
        signal(kSoundOff);
    }
    if (!needFlash) {
        flashOn = false;
        signal(kFlashOff);
    }
}

}  // namespace NData
}  // namespace Velmor
