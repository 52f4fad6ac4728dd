#pragma once
// Starts and stops the K-line adapter of each coin as the coin gains its first user and loses
// its last one in OHLCDataMap, and re-applies the display rate and the volume choice of
// futures contracts to their series when the settings change.
//
// The adapters come from a factory the REST client's part of the start-up attaches (the model
// cannot reach the exchange itself); while none is attached, coins get no adapter and their
// series stay as they are. Adapters are made on demand and kept until exit.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "model/OHLCDataAdapter.h"

namespace Velmor {
namespace NData {

class CoinList;
class OHLCDataMap;
class PropertyManager;

class OHLCDataManager : public OS::Object, public OS::Singleton<OHLCDataManager> {
    VELMOR_CLASS_ID(OHLCDataManager, OS::Object)
public:
    // Makes the adapter of a coin for the given registry.
    using AdapterFactory =
        std::function<std::shared_ptr<OHLCDataAdapter>(const std::string& coinKey, OHLCDataMap& map)>;
    // Follows `map` (first and last users), `settings` (display changes) and reads `coins`.
    OHLCDataManager(OHLCDataMap& map, PropertyManager& settings, CoinList& coins, AdapterFactory factory);
    ~OHLCDataManager() override;
    OHLCDataManager(const OHLCDataManager&) = delete;
    OHLCDataManager& operator=(const OHLCDataManager&) = delete;
    // The program's manager on the singletons (the settings manager is made first), without
    // a factory until one is attached.
    static OHLCDataManager* createInstance();

    // The factory of the coins that gain their first user from now on; detach() goes back to
    // none (the adapters made stay).
    void attach(AdapterFactory factory) { factory_ = std::move(factory); }
    void detach() { factory_ = nullptr; }

    void onGroupAcquired(OHLCDataMap& map, const std::string& coinKey);
    void onGroupReleased(OHLCDataMap& map, const std::string& coinKey);
    // A PropertyChange code.
    void onPropertyChanged(int code);

    // The coin's adapter, or null when it never had one.
    std::shared_ptr<OHLCDataAdapter> getAdapter(const std::string& coinKey) const;

private:
    OHLCDataMap& map_;
    CoinList& coins_;
    AdapterFactory factory_;
    Util::HashMap<std::string, std::shared_ptr<OHLCDataAdapter>> adapters_;
    OS::Subscription acquired_;
    OS::Subscription released_;
    OS::Subscription propertyChanged_;
};

}  // namespace NData
}  // namespace Velmor
