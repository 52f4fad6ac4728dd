#pragma once
// Keeps myPA.db in step with the price-alert list (insert on add, update on replace, delete
// on removal) and holds the alarm: whether the alert sound plays and whether the main
// window flashes. The main window listens to the alarm signals and plays, stops, flashes.
//
// Every write is tried at once, inside the call that changed the list, without waiting for
// another program's lock (the UI thread must not stand still in a database wait). A write
// myPA.db refuses (held by a backup or sync tool, say) is reported on the standard error
// stream once and kept: the alert stays in the list (it goes on watching for this run), the
// manager remembers that the file lags behind it, and tries the file again on the message
// loop's clock until it takes the alert as the list now holds it (SaveRetry), so an add, a
// change or a delete is written once the file is free and never lost to the refusal. An
// alert whose row never reached the file is inserted then, and the left-over row of a
// removed alert is overwritten rather than joined by a second row of the same id. Until
// then isSaved() is false for the alert, savedChanged tells each change of that, and the
// title band (PendingSaves) says what waits. At exit one last try may wait a little for the
// lock; what even that cannot write is named on stderr.
//
// Threading: UI thread only; every first write and signal happens inside the call that
// changed the list, the later tries on the UI thread's loop.

#include <map>
#include <memory>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/RawPriceAlertList.h"
#include "store/SaveRetry.h"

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

    // True when myPA.db holds what the list holds for this id (nothing of it waits).
    bool isSaved(int id) const { return fileLag_.find(id) == fileLag_.end(); }
    // The alerts whose add, change or delete myPA.db has not taken yet.
    int unsavedCount() const { return static_cast<int>(fileLag_.size()); }
    // Whether the file's last refusal met another program's lock (else it refused otherwise).
    bool unsavedForLock() const { return retry_.locked(); }
    // Told with the id whenever an alert's change is kept unwritten or is written later.
    OS::ListenerList<void(int id)> savedChanged;

    // Exit: one last try of what waits, waiting up to waitMs for another program's lock;
    // what is still not written is named on stderr.
    void flushPending(int waitMs = DB::SaveRetry::kExitWaitMs);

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
    struct Attempt {
        int waitMs;
        bool report;
    };

    void signal(int s) { alarmListeners.notify(s); }
    // Writes what the file must hold for the id: the alert's row (an update when the file has
    // one, else an insert), or no row (alert null). True when written; a refusal is kept in
    // fileLag_.
    bool write(int id, const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow, const Attempt& attempt);
    // The first try of a change the list just made, reported when refused.
    void writeNow(int id, const std::shared_ptr<RawPriceAlert>& alert, bool fileHasRow);
    // Writes every lagging alert as the list now holds it, until the file refuses one.
    void writeLagging(const Attempt& attempt);
    void tryAgain();
    void noteLocked(int sqliteCode) { lastRefusalLocked_ = DB::SaveRetry::isLockCode(sqliteCode); }

    RawPriceAlertList& alerts_;
    // The list's added, replaced and removed lists; harmless when the list goes first.
    OS::Subscription added_;
    OS::Subscription replaced_;
    OS::Subscription removed_;
    std::map<int, FileLag> fileLag_;
    bool lastRefusalLocked_ = false;
    DB::SaveRetry retry_;
};

}  // namespace NData
}  // namespace Velmor
