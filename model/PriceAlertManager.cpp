#include "model/PriceAlertManager.h"

#include <string>

#include "store/CppSQLite3DB.h"
#include "platform/win32/ThreadCheck.h"
#include "store/DBUpdate.h"

namespace Velmor {
namespace NData {

PriceAlertManager::PriceAlertManager(RawPriceAlertList& alerts)
    : alerts_(alerts),
      added_(alerts.added.subscribe([this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) {
          onAlertAdded(l, i);
      })),
      replaced_(alerts.replaced.subscribe(
          [this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) { onAlertReplaced(l, i); })),
      removed_(alerts.removed.subscribe(
          [this](Util::List<std::shared_ptr<RawPriceAlert>>* l, const int& i) { onAlertRemoved(l, i); })) {}

PriceAlertManager* PriceAlertManager::createInstance() {
    return new PriceAlertManager(*RawPriceAlertList::getInstance());
}

void PriceAlertManager::onAlertAdded(Util::List<std::shared_ptr<RawPriceAlert>>* list, const int& index) {
    // Rows being loaded are in the file already.
    if (!alerts_.loaded) return;
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    // A removed alert whose row could not be deleted may have left one with this id.
    const auto lag = fileLag_.find(alert->id);
    store(alert, lag != fileLag_.end() && lag->second == FileLag::OtherValues);
}

bool PriceAlertManager::canKeepNewAlerts() {
    VELMOR_DCHECK_UI_THREAD();
    if (alerts_.loaded) return true;
    // Alerts the list took meanwhile could not be told from the file's rows.
    if (alerts_.size() > 0) return false;
    RawPriceAlert::Query query;
    return alerts_.loadAlerts(query.query());
}

void PriceAlertManager::onAlertReplaced(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                        const int& index) {
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    updateAlarm(alert);
    // Going off is not stored: the file keeps the alert's previous status.
    if (alert->status == RawPriceAlert::kTriggered) return;
    const auto lag = fileLag_.find(alert->id);
    store(alert, lag == fileLag_.end() || lag->second == FileLag::OtherValues);
}

void PriceAlertManager::onAlertRemoved(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                       const int& index) {
    // Still in the list here, but no longer triggered, so the alarm is judged without it.
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    alert->status = RawPriceAlert::kStopped;
    updateAlarm(alert);
    const auto lag = fileLag_.find(alert->id);
    if (lag != fileLag_.end() && lag->second == FileLag::NoRow) {
        fileLag_.erase(lag);  // never reached the file: nothing to delete
        return;
    }
    if (RawPriceAlert::Update().deleteById(DB::makeRecordList(alert)) >= 0) {
        fileLag_.erase(alert->id);
        return;
    }
    fileLag_[alert->id] = FileLag::OtherValues;
    DB::CppSQLite3DB::report(RawPriceAlert::fileName(),
                             "price alert " + std::to_string(alert->id) + " was not deleted");
}

void PriceAlertManager::store(const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow) {
    const auto one = DB::makeRecordList(alert);
    RawPriceAlert::Update writer;
    if ((fileHasRow ? writer.updateList(one) : writer.insertList(one)) >= 0) {
        fileLag_.erase(alert->id);
        return;
    }
    fileLag_[alert->id] = fileHasRow ? FileLag::OtherValues : FileLag::NoRow;
    DB::CppSQLite3DB::report(RawPriceAlert::fileName(),
                             "price alert " + std::to_string(alert->id) + " was not saved");
}

void PriceAlertManager::updateAlarm(const std::shared_ptr<RawPriceAlert>& alert) {
    VELMOR_DCHECK_UI_THREAD();
    if (alert->status == RawPriceAlert::kTriggered) {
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
