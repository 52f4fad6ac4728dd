#pragma once
// The client's settings while it runs: typed caches with built-in defaults, change codes
// for listeners, and deferred saves into property.db.
//
// A save is tried without waiting for another program's lock. One property.db refuses (held
// by a backup or sync tool, say) is reported on the standard error stream once and kept: the
// setting stays in use for the run, the rows list keeps what the file holds, and the newest
// text of each such setting is tried again on the message loop's clock until the file takes
// it (SaveRetry); meanwhile the title band (PendingSaves) says so. At exit one last try may
// wait a little for the lock, and what even that cannot write is named on stderr.
//
// Settings with rules: "usdCnyRate" (double, default 1.0, code 2), "showCurrencyType" and
// "showContractType" (64-bit integers, default 0, codes 0 and 1), "appid" (text, made once),
// "activity_image" (text, code 3 on every set, never saved) and "activity_url" (text, never
// saved). Other names are only cached.
//
// Threading: made on the UI thread, where setters, loading, saves and change notices run
// (debug builds check).
// The getters may also be called from other threads (push decoders read the rate): the
// caches are guarded by a lock that is never held while listeners run. A default created
// by such a read is saved on the UI thread like any other.
//
// The signs and labels shown by "showCurrencyType" and "showContractType" are the market
// model's (model/DisplaySigns.h): they need its site table and coin signs.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/ArrayList.h"
#include "core/Handler.h"
#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "store/RawProperty.h"
#include "store/SaveRetry.h"

namespace Velmor {
namespace NData {

enum PropertyChange {
    kShowCurrencyTypeChanged = 0,
    kShowContractTypeChanged = 1,
    kUsdCnyRateChanged = 2,
    kActivityImageSet = 3,
};

class PropertyManager : public OS::Object, public OS::Singleton<PropertyManager> {
public:
    // The program uses getInstance(); tests make their own.
    PropertyManager() = default;
    using ChangeListeners = OS::ListenerList<void(int)>;
    using ChangeCallback = ChangeListeners::Callback;
    using Rows = Util::ArrayList<std::shared_ptr<RawProperty>>;

    // Takes the rows of property.db. A name met twice empties the rows list and gives
    // false; so does a read that failed (null rows). A stored "usdCnyRate" that is not a
    // finite number above zero is reported and read as the default 1.0, which replaces it
    // in the file: a rate of 0 would turn every CNY price into 0.
    bool loadProperties(const std::shared_ptr<Rows>& rows);

    double getDouble(const std::string& name);
    int64_t getInt64(const std::string& name);
    std::string getString(const std::string& name);
    // Whether the text cache holds the name (a loaded row, a saved or set value), even
    // with the empty text; never makes a default.
    bool hasString(const std::string& name);

    void setDouble(const std::string& name, double value);
    void setInt64(const std::string& name, int64_t value);
    void setString(const std::string& name, const std::string& value);

    // Runs save(name, text) at a later turn of the UI thread's message loop, in order.
    void postSave(const std::string& name, const std::string& text);
    // Writes the setting's row when its text changed (a new row only once the rows were
    // loaded) and caches the text. False when property.db refused the write (reported on
    // the standard error stream): the rows list then keeps what the file holds, while the
    // text stays the setting in use for this run and is tried again until the file takes it.
    bool save(const std::string& name, const std::string& text);

    // Settings whose newest text property.db has not taken yet.
    int unsavedCount() const { return static_cast<int>(unsaved_.size()); }
    bool isSaved(const std::string& name) const { return unsaved_.find(name) == unsaved_.end(); }
    // Exit: one last try of what waits, waiting up to waitMs for another program's lock.
    void flushPending(int waitMs = DB::SaveRetry::kExitWaitMs);

    // A new installation identifier: five groups of 8, 4, 4, 4 and 12 hexadecimal digits,
    // upper-case but for the third group; empty when no randomness could be had.
    static std::string createClientId();

    // Called with a PropertyChange code.
    ChangeListeners changeListeners;

private:
    void notify(int code) { changeListeners.notify(code); }
    // Makes the file's row of the setting hold the text (nothing before the rows were
    // loaded). True when the file holds it; a refusal is kept in unsaved_.
    bool write(const std::string& name, const std::string& text, int waitMs, bool report);
    void writeUnsaved(int waitMs, bool report);
    void tryAgain();

    std::mutex cacheLock_;
    Util::HashMap<std::string, double> doubles_;
    Util::HashMap<std::string, int64_t> integers_;
    Util::HashMap<std::string, std::string> texts_;
    OS::Handler handler_;
    // The newest text of each setting the file refused, by name.
    std::map<std::string, std::string> unsaved_;
    bool lastRefusalLocked_ = false;
    DB::SaveRetry retry_{RawProperty::fileName(), [this] { tryAgain(); }};
};

}  // namespace NData
}  // namespace Velmor
