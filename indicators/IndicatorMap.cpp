/*
 * Shares indicators between users by normal key and ties each use to one use of the K-line series.
 * addIndicator builds a candidate first to learn its normal key, acquires the series, then either
 * registers and evaluates the candidate or drops it in favour of the one held. removeIndicator
 * undoes one such add. The group's entry and the entry in useCounts are created and removed
 * together, and getIndicator and removeIndicator look the key up exactly as given.
 */
#include "indicators/IndicatorMap.h"

#include <stdexcept>

#include "core/Exception.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(IndicatorMap);

namespace {
// The key split into parts; fewer than four throws std::out_of_range.
NamePath readKey(const std::string& key) {
    NamePath path(key);
    if (path.size() < 4) throw std::out_of_range("indicator key \"" + key + "\" has fewer than four parts");
    return path;
}
}  // namespace

IndicatorMap::IndicatorMap(OHLCDataMap& kLines)
    : groups(std::make_shared<Util::HashMap<std::string, std::shared_ptr<IndicatorGroup>>>()),
      kLines_(kLines) {}

IndicatorMap::~IndicatorMap() = default;

IndicatorMap* IndicatorMap::createInstance() {
    OHLCDataMap* kLines = OHLCDataMap::getInstance();
    if (kLines == nullptr) throw OS::Exception();  // asked for during the exit registry's run
    return new IndicatorMap(*kLines);
}

void IndicatorMap::addIndicator(std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    const IndicatorNamedObject parsed(key);
    // Built before anything is counted: an unknown name must leave no user behind.
    std::shared_ptr<Indicator> built = IndicatorManager::createIndicator(parsed);
    const std::string normal = built->getKey();
    // For cn.BTC.15m.MACD(12:26:9) the coin key is cn.BTC and the series key cn.BTC.15m.
    const std::string& coinKey = built->getNamePath().getPrefix(1);
    const std::string& seriesKey = built->getNamePath().getPrefix(2);

    std::shared_ptr<IndicatorGroup> group =
        groups->containsKey(coinKey) ? groups->get(coinKey) : nullptr;
    const bool isNew = !group || !group->indicators->containsKey(normal);

    // Acquired on every add, even of an indicator already held, because each removal releases
    // once.
    kLines_.acquire(seriesKey);
    std::shared_ptr<OHLCDataBuffer> bars;
    if (isNew) {
        try {
            bars = kLines_.get(seriesKey)->getBuffer();
        } catch (...) {
            kLines_.release(seriesKey);  // an unknown period: this user was never one
            throw;
        }
    }
    // Made only after the bars were obtained, so an add that fails leaves no empty group behind.
    if (!group) {
        group = std::make_shared<IndicatorGroup>(coinKey);
        groups->put(coinKey, group);
    }
    if (isNew) {
        group->indicators->put(normal, built);
        // Starts at 0 because the increment below serves new and repeated adds alike: the first
        // user brings it to 1.
        useCounts.put(normal, std::make_shared<OS::Integer>(0));
        IndicatorManager::evaluateIndicator(*built, bars);
    }
    useCounts.get(normal)->postIncrement();
    // Written last, so an add that throws leaves the caller's text as it was.
    key = normal;
}

std::shared_ptr<Indicator> IndicatorMap::getIndicator(const std::string& key) const {
    VELMOR_DCHECK_UI_THREAD();
    const NamePath path = readKey(key);
    const std::string& coinKey = path.getPrefix(1);
    if (!groups->containsKey(coinKey)) throw OS::Exception();
    return groups->get(coinKey)->indicators->get(key);
}

void IndicatorMap::removeIndicator(const std::string& key) {
    VELMOR_DCHECK_UI_THREAD();
    const NamePath path = readKey(key);
    const std::string& coinKey = path.getPrefix(1);
    if (!groups->containsKey(coinKey)) return;
    const std::shared_ptr<IndicatorGroup> group = groups->get(coinKey);
    // Leaving here for a key not held keeps the release below from taking away another user's hold
    // on the series.
    if (!group->indicators->containsKey(key) || !useCounts.containsKey(key)) return;
    const std::shared_ptr<OS::Integer> count = useCounts.get(key);
    count->postDecrement();
    // With two users the first removal leaves 1 and the indicator stays; the second reaches 0 and
    // drops both entries. The group itself remains, even when empty.
    if (count->value <= 0) {
        group->indicators->remove(key);
        useCounts.remove(key);
    }
    kLines_.release(path.getPrefix(2));
}

int IndicatorMap::getUseCount(const std::string& key) const {
    return useCounts.containsKey(key) ? useCounts.get(key)->value : 0;
}

}  // namespace NData
}  // namespace Velmor
