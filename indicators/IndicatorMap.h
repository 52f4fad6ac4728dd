#pragma once
// The shared indicators: one Indicator per key in normal form (cn.BTC.15m.MACD(12:26:9)),
// however many chart panes show it, with a use count per key. Each user of an indicator is
// also one user of its K-line series, so the model loads and polls the series while any
// indicator needs it.
//
// Counts stay balanced: an add that fails (malformed key, unknown name, unknown period)
// leaves every count as it was, and removing a key that was never added changes nothing.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Integer.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "indicators/IndicatorGroup.h"

namespace Velmor {
namespace NData {

class Indicator;
class OHLCDataMap;

class IndicatorMap : public OS::Object, public OS::Singleton<IndicatorMap> {
    VELMOR_CLASS_ID(IndicatorMap, OS::Object)
public:
    // Over these K-line series (the program's: OHLCDataMap::getInstance()).
    explicit IndicatorMap(OHLCDataMap& kLines);
    ~IndicatorMap() override;
    static IndicatorMap* createInstance();

    // One more user of the key's indicator, built and evaluated when it is new; the key
    // becomes its normal form. Fewer than four parts throws std::out_of_range, an unknown
    // indicator name or an unknown period OS::Exception; none of them changes a count or the
    // key. An indicator that cannot be computed is still
    // added (its values read NaN; stderr says why).
    void addIndicator(std::string& key);
    // The indicator of a key in normal form. Fewer than four parts throws std::out_of_range;
    // a key not added throws OS::Exception.
    std::shared_ptr<Indicator> getIndicator(const std::string& key) const;
    // One user less of a key in normal form; the last user's removal drops the indicator.
    // Fewer than four parts throws std::out_of_range; a key not added changes nothing.
    void removeIndicator(const std::string& key);

    // The users of a key in normal form (0 when not added).
    int getUseCount(const std::string& key) const;

    // By coin key.
    std::shared_ptr<Util::HashMap<std::string, std::shared_ptr<IndicatorGroup>>> groups;
    // By indicator key in normal form.
    Util::HashMap<std::string, std::shared_ptr<OS::Integer>> useCounts;

private:
    OHLCDataMap& kLines_;
};

}  // namespace NData
}  // namespace Velmor
