#include "model/OHLCDataMap.h"

#include "core/Exception.h"
#include "core/NamePath.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OHLCDataMap);

OHLCDataMap::OHLCDataMap() : groups(std::make_shared<GroupMap>()) {}

OHLCDataMap::~OHLCDataMap() {
    // Groups first: their series may still be read by listeners of the lists below.
    groups->clear();
    groupAcquired.clear();
    groupUpdated.clear();
    groupReleased.clear();
}

void OHLCDataMap::acquire(const std::string& seriesKey) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string coinKey = NamePath(seriesKey).getPrefix(1);
    if (!groups->containsKey(coinKey)) {
        groups->put(coinKey, std::make_shared<OHLCDataGroup>(coinKey));
        users.put(coinKey, 0);
    }
    const int count = users.get(coinKey) + 1;
    users.put(coinKey, count);
    if (count == 1) groupAcquired.notify(*this, coinKey);
}

void OHLCDataMap::release(const std::string& seriesKey) {
    VELMOR_DCHECK_UI_THREAD();
    const std::string coinKey = NamePath(seriesKey).getPrefix(1);
    if (!users.containsKey(coinKey)) return;
    const int count = users.get(coinKey);
    // A release without an acquire must not drive the count below 0, or the next acquire
    // would not count as the first.
    if (count <= 0) return;
    users.put(coinKey, count - 1);
    if (count - 1 == 0) groupReleased.notify(*this, coinKey);
}

std::shared_ptr<OHLCData> OHLCDataMap::get(const std::string& seriesKey) const {
    const NamePath key(seriesKey);
    const std::string& coinKey = key.getPrefix(1);
    if (key.size() < 3) throw OS::Exception();
    return groups->get(coinKey)->get(key.getPart(2));
}

std::shared_ptr<OHLCDataGroup> OHLCDataMap::findGroup(const std::string& coinKey) const {
    return groups->containsKey(coinKey) ? groups->get(coinKey) : nullptr;
}

int OHLCDataMap::getUsers(const std::string& coinKey) const {
    return users.containsKey(coinKey) ? users.get(coinKey) : 0;
}

}  // namespace NData
}  // namespace Velmor
