#pragma once
// Keeps myPA.db in step with the price-alert list (insert on add, update on replace, delete
// on removal) and holds the alarm: whether the alert sound plays and whether the main
// window flashes. The main window listens to the alarm signals and plays, stops, flashes.
//
// Threading: UI thread only; every write and signal happens inside the call that changed
// the list.

#include <memory>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/RawPriceAlertList.h"

namespace Velmor {
namespace NData {

enum AlarmSignal { kSoundOn = 0, kSoundOff = 1, kFlashOn = 2, kFlashOff = 3 };

class PriceAlertManager : public OS::Object, public OS::Singleton<PriceAlertManager> {
public:
    using AlarmListeners = OS::ListenerList<void(int)>;
    using AlarmCallback = AlarmListeners::Callback;

    explicit PriceAlertManager(RawPriceAlertList& alerts);
    // The product's manager on the price-alert list singleton.
    static PriceAlertManager* createInstance();

    void onAlertAdded(Util::List<std::shared_ptr<RawPriceAlert>>* list, const int& index);
    void onAlertReplaced(Util::List<std::shared_ptr<RawPriceAlert>>* list, const int& index);
    void onAlertRemoved(Util::List<std::shared_ptr<RawPriceAlert>>* list, const int& index);

    // A triggered alert switches on what it asks for; a stopped one lets the alarm go off
    // when no triggered alert asks for it any more.
    void updateAlarm(const std::shared_ptr<RawPriceAlert>& alert);
    void recomputeAlarm();

    // Called with an AlarmSignal.
    AlarmListeners alarmListeners;
    bool soundOn = false;
    bool flashOn = false;

private:
    void signal(int s) { alarmListeners.notify(s); }

    RawPriceAlertList& alerts_;
    // The list's added, replaced and removed lists; harmless when the list goes first.
    OS::Subscription added_;
    OS::Subscription replaced_;
    OS::Subscription removed_;
};

}  // namespace NData
}  // namespace Velmor
