#pragma once
// Keeps myPA.db in step with the price-alert list (insert on add, update on replace, delete
// on removal) and holds the alarm: whether the alert sound plays and whether the main
// window flashes. The main window listens to the alarm signals and plays, stops, flashes.
//
// A write myPA.db refuses is reported on the standard error stream. The alert stays in the
// list (it goes on watching for this run), the manager remembers that the file lags behind
// it, and the alert's next write makes the file right: an alert whose row never reached the
// file is inserted then, and the left-over row of a removed alert is overwritten rather
// than joined by a second row of the same id.
//
// Threading: UI thread only; every write and signal happens inside the call that changed
// the list.

#include <map>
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

    // True when myPA.db holds what the list holds for this id (no refused write since).
    bool isSaved(int id) const { return fileLag_.find(id) == fileLag_.end(); }

    // Whether a new alert can be kept: the list holds what myPA.db holds. When the start-up
    // could not read the file (another program held it), it is read now, once more; false
    // while it still cannot be, and the caller refuses the alert rather than show one that
    // is never saved (its id could also be one the file already has).
    bool canKeepNewAlerts();

    // Called with an AlarmSignal.
    AlarmListeners alarmListeners;
    bool soundOn = false;
    bool flashOn = false;

private:
    // What myPA.db holds for an id after a refused write: no row, or a row with other values.
    enum class FileLag { NoRow, OtherValues };

    void signal(int s) { alarmListeners.notify(s); }
    // Writes the alert as an update of its row when the file has one, else as an insert.
    void store(const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow);

    RawPriceAlertList& alerts_;
    // The list's added, replaced and removed lists; harmless when the list goes first.
    OS::Subscription added_;
    OS::Subscription replaced_;
    OS::Subscription removed_;
    std::map<int, FileLag> fileLag_;
};

}  // namespace NData
}  // namespace Velmor
