#include "model/OHLCDataManager.h"

#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/ThreadCheck.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(OHLCDataAdapter);
VELMOR_DEFINE_CLASS_ID(OHLCDataManager);

OHLCDataManager::OHLCDataManager(OHLCDataMap& map, PropertyManager& settings, CoinList& coins,
                                 AdapterFactory factory)
    : map_(map), coins_(coins), factory_(std::move(factory)) {
    VELMOR_DCHECK_UI_THREAD();
    acquired_ = map.groupAcquired.subscribe(
        [this](OHLCDataMap& m, const std::string& key) { onGroupAcquired(m, key); });
    released_ = map.groupReleased.subscribe(
        [this](OHLCDataMap& m, const std::string& key) { onGroupReleased(m, key); });
    propertyChanged_ = settings.changeListeners.subscribe([this](int code) { onPropertyChanged(code); });
}

// The subscriptions end by themselves, harmlessly when the registry and the settings manager
// were destroyed first (as the exit registry does). Pending polls die with the adapters'
// handlers; requests in flight lose their listeners.
OHLCDataManager::~OHLCDataManager() = default;

OHLCDataManager* OHLCDataManager::createInstance() {
    // The settings manager is made (and registered for exit) before the K-line manager, in
    // the order the data-layer start-up expects.
    PropertyManager* settings = PropertyManager::getInstance();
    OHLCDataMap* map = OHLCDataMap::getInstance();
    CoinList* coins = CoinList::getInstance();
    return new OHLCDataManager(*map, *settings, *coins, nullptr);
}

void OHLCDataManager::onGroupAcquired(OHLCDataMap& map, const std::string& coinKey) {
    std::shared_ptr<OHLCDataAdapter> adapter = getAdapter(coinKey);
    if (!adapter) {
        if (!factory_) return;
        adapter = factory_(coinKey, map);
        if (!adapter) return;
        adapters_.put(coinKey, adapter);
    }
    if (adapter->running) return;
    adapter->running = true;
    adapter->start();
}

void OHLCDataManager::onGroupReleased(OHLCDataMap&, const std::string& coinKey) {
    std::shared_ptr<OHLCDataAdapter> adapter = getAdapter(coinKey);
    if (!adapter || !adapter->running) return;
    adapter->running = false;
    adapter->stop();
}

void OHLCDataManager::onPropertyChanged(int code) {
    const bool rate = code == kShowCurrencyTypeChanged || code == kUsdCnyRateChanged;
    const bool volume = code == kShowContractTypeChanged;
    if (!rate && !volume) return;
    // Spot coins are never converted: only contracts' series change.
    for (int i = 0; i < coins_.size(); ++i) {
        const std::shared_ptr<Coin> coin = coins_.get(i);
        if (coin->kind != COIN_FUTURES) continue;
        const std::shared_ptr<OHLCDataGroup> group = map_.findGroup(coin->getKey());
        if (!group) continue;
        if (rate)
            group->setRate(coin->getDisplayRate());
        else
            group->setVolumeKind(coin->useSecondVolume());
        map_.notifyUpdated(coin->getKey());
    }
}

std::shared_ptr<OHLCDataAdapter> OHLCDataManager::getAdapter(const std::string& coinKey) const {
    return adapters_.containsKey(coinKey) ? adapters_.get(coinKey) : nullptr;
}

}  // namespace NData
}  // namespace Velmor
