#pragma once
// The chart templates of all frames for the whole process: per frame index 0..5 a slot of
// six configurations (one per layout), the layout the frame shows and a flag that holds
// saving while a caller changes several fields. Each slot lives in the key store as one text
// ("TEMPLATE_CONFIG", "TEMPLATE_CONFIG_1" ... "TEMPLATE_CONFIG_5").
//
// Loading happens once, at the first getInstance() (the start-up's template-loading step).
// A slot whose text is missing starts from the defaults, which are written at once; a slot
// whose text cannot be read (damaged, or written by a newer version) starts from the
// defaults too while the other slots keep what they hold, and stderr says which once. A
// damaged text is replaced by the defaults; a newer version's text is left in the file until
// the frame's templates change. A slot the key store could not read at all (the file held by
// another program) starts from the defaults too, but nothing is written over it in this run:
// neither the defaults nor later changes, which would replace what the file holds unseen.
//
// Saving: every change saves its slot through a SaveKeyTask on the serial executor, so the
// UI thread never waits for the database. While one save runs, later changes are kept per
// slot and the newest text of each is saved when it has ended, so no change is lost to the
// one-at-a-time rule. A save the key store refuses (config.db held by another program, say;
// a save does not wait for the lock) is kept and tried again on the message loop's clock
// until the file takes it (SaveRetry), while the title band (PendingSaves) says so; the
// defaults written at load are kept the same way. flush() (the data layer's teardown, before
// the key store's final commit) waits for the save in flight and writes every text not
// written yet, waiting a little for a lock: those waiting or refused, and the save in flight's
// own when the file did not take it (its end may not have reached the loop yet). Each one
// that still fails is named on stderr and kept.
//
// Threading: UI thread only; the save's background step touches only its copy of the text
// and the key store.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/CTemplateConfig.h"
#include "core/Handler.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "store/SaveRetry.h"

namespace Velmor {
namespace DB {
class AppKeyStore;
}

namespace Chart {

class SaveKeyTask;
class TemplateWriter;

// One frame's templates.
class TemplateSlot {
public:
    TemplateSlot(TemplateConfigRegistry* registry, int slot);

    std::vector<CTemplateConfig> configs;  // one per layout, in layout order
    int activeLayout = 0;
    bool savingHeld = false;
};

class TemplateConfigRegistry : public OS::Object, public OS::Singleton<TemplateConfigRegistry> {
    VELMOR_CLASS_ID(TemplateConfigRegistry, OS::Object)
public:
    static constexpr int kSlots = 6;
    static constexpr int kLayouts = 6;

    // Six slots of defaults over the given key store; nothing is read yet (load()).
    explicit TemplateConfigRegistry(DB::AppKeyStore& store);
    ~TemplateConfigRegistry() override;
    TemplateConfigRegistry(const TemplateConfigRegistry&) = delete;
    TemplateConfigRegistry& operator=(const TemplateConfigRegistry&) = delete;
    // The program's store over the application key store, loaded.
    static TemplateConfigRegistry* createInstance();

    // "TEMPLATE_CONFIG" for slot 0 (and below), "TEMPLATE_CONFIG_<n>" above.
    static std::string templateConfigKey(int slot);

    // Null when slot or layout is outside 0..5.
    CTemplateConfig* getConfig(int slot, int layout);
    // The configuration of the slot's active layout; a slot above 5 (as unsigned) throws
    // OS::Exception.
    CTemplateConfig* getActiveConfig(int slot);
    // Null outside 0..5.
    TemplateSlot* getSlot(int slot);
    // Stores a layout 0..5 that differs from the active one and saves the slot.
    void setActiveLayout(int slot, int layout);

    // Unless saving is held: serialises the slot and saves it through the serial executor.
    void save(int slot);
    // Unless `from`'s saving of the slot is held: writes `from`'s slot to this store now, on
    // the calling thread. False when the key store did not keep it.
    bool storeSlot(int slot, TemplateConfigRegistry& from);

    std::string serialize(int slot) const;
    // Reads a text into the slot: all or nothing (on failure the slot is unchanged). False
    // with a reason when the text cannot be read.
    bool parse(const std::string& text, int slot, std::string* why = nullptr);
    // Reads all six slots (see the class comment); true when every one was read as stored.
    bool load();
    // Whether the slot could not be read from the key store (its changes are not saved).
    bool isUnread(int slot) const;

    // Exit: waits (at most timeoutMs) for the save in flight, then writes every text not
    // written yet (the in-flight save's too, unless the file took it), on the calling thread.
    // Later changes save normally again.
    void flush(int timeoutMs = 5000);

    // Saves not written yet (waiting for the running one, or failed): for tests and exit.
    int pendingSaves() const { return static_cast<int>(pending_.size() + unsaved_.size()); }
    // Slots whose latest text the key store refused and has not taken since.
    int unsavedSlots() const { return static_cast<int>(notWritten_.size()); }
    bool isSaving() const { return inFlight_ != nullptr; }
    TemplateWriter& writer() { return *writer_; }
    // Told with the slot whenever a save of it ended, well or not.
    OS::ListenerList<void(int slot, bool saved)> saveEnded;

private:
    void startSave(int slot, std::string text);
    void onSaveEnded(int slot, bool saved);
    void startNextPending();
    // A slot's text refused (true) or written (false): what the title band and the retry see.
    void noteWritten(int slot, bool written);
    // The retry: the refused texts go to the executor again.
    void tryAgain();

    std::vector<TemplateSlot> slots_;
    // What texts are read over (see TemplateConfigText::read).
    std::vector<CTemplateConfig> scratch_;
    std::shared_ptr<TemplateWriter> writer_;
    // Per slot: its text could not be read, so nothing of this run is written over it.
    std::vector<bool> unread_;
    // The newest text of each slot changed while a save ran.
    std::map<int, std::string> pending_;
    // Texts whose save failed: written again at the slot's next save or at flush().
    std::map<int, std::string> unsaved_;
    std::shared_ptr<SaveKeyTask> inFlight_;
    int inFlightSlot_ = -1;
    std::string inFlightText_;
    // flush() took the in-flight save's text for its last try: that try's outcome stands
    // whatever the save's end says when it reaches the loop.
    bool inFlightLastTried_ = false;
    OS::Subscription inFlightSucceeded_;
    OS::Subscription inFlightFailed_;
    OS::Subscription inFlightCancelled_;
    // Slots whose latest text was refused and not written since.
    std::set<int> notWritten_;
    // Starts the next pending save after the task manager has let the ended one go.
    OS::Handler handler_;
    DB::SaveRetry retry_;
};

}  // namespace Chart
}  // namespace Velmor
