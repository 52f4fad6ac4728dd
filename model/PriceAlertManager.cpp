#include "model/PriceAlertManager.h"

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
    RawPriceAlert::Update().insertList(DB::makeRecordList(list->get(index)));
}

void PriceAlertManager::onAlertReplaced(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                        const int& index) {
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    updateAlarm(alert);
    // Going off is not stored: the file keeps the alert's previous status.
    if (alert->status != RawPriceAlert::kTriggered)
        RawPriceAlert::Update().updateList(DB::makeRecordList(alert));
}

void PriceAlertManager::onAlertRemoved(Util::List<std::shared_ptr<RawPriceAlert>>* list,
                                       const int& index) {
    // Still in the list here, but no longer triggered, so the alarm is judged without it.
    const std::shared_ptr<RawPriceAlert> alert = list->get(index);
    alert->status = RawPriceAlert::kStopped;
    updateAlarm(alert);
    RawPriceAlert::Update().deleteById(DB::makeRecordList(alert));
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
