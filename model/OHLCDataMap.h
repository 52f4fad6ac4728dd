#pragma once
// The registry of K-line series: one OHLCDataGroup per coin, made when any period of the coin
// is first acquired and kept (with its bars) until exit, and the count of its users.
//
// Signals, each called with (the map, the coin key):
//   groupAcquired  the coin got its first user (the K-line manager starts loading/polling);
//   groupUpdated   the coin's series changed (read each series' changeKind/changedFrom);
//   groupReleased  the coin's last user let go (polling stops; the bars stay).
// Listeners run in subscription order: the indicator engine subscribes during start-up, before
// any chart, so indicators are recomputed before charts redraw.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/OHLCDataGroup.h"

namespace Velmor {
namespace NData {

class OHLCDataMap : public OS::Object, public OS::Singleton<OHLCDataMap> {
    VELMOR_CLASS_ID(OHLCDataMap, OS::Object)
public:
    using GroupMap = Util::HashMap<std::string, std::shared_ptr<OHLCDataGroup>>;
    using Listeners = OS::ListenerList<void(OHLCDataMap&, const std::string& coinKey)>;
    using Callback = Listeners::Callback;

    // The program uses getInstance(); tests make their own.
    OHLCDataMap();
    ~OHLCDataMap() override;
    OHLCDataMap(const OHLCDataMap&) = delete;
    OHLCDataMap& operator=(const OHLCDataMap&) = delete;

    // One more user of the series' coin ("cn.BTC" of "cn.BTC.15m"); the first ever makes the
    // coin's group, and a count going from 0 to 1 tells groupAcquired. Fewer than two key
    // parts throws std::out_of_range.
    void acquire(const std::string& seriesKey);
    // One user less; reaching 0 tells groupReleased. A coin never acquired, or already at 0,
    // changes nothing. Fewer than two key parts throws std::out_of_range.
    void release(const std::string& seriesKey);
    // The live series of a key. Fewer than two parts throws std::out_of_range; a coin without
    // a group or an unknown period throws OS::Exception. Acquire before getting.
    std::shared_ptr<OHLCData> get(const std::string& seriesKey) const;
    // The coin's group, or null when it has none.
    std::shared_ptr<OHLCDataGroup> findGroup(const std::string& coinKey) const;
    const std::shared_ptr<GroupMap>& getGroups() const { return groups; }
    // The coin's current number of users (0 for a coin never acquired).
    int getUsers(const std::string& coinKey) const;

    // Tells groupUpdated for the coin.
    void notifyUpdated(const std::string& coinKey) { groupUpdated.notify(*this, coinKey); }

    Listeners groupAcquired;
    Listeners groupUpdated;
    Listeners groupReleased;

private:
    std::shared_ptr<GroupMap> groups;
    Util::HashMap<std::string, int> users;
};

}  // namespace NData
}  // namespace Velmor
