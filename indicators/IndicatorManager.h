#pragma once
// Makes indicators from keys and keeps them current: builds the class of a key's name,
// applies the key's parameter values (clamped to each parameter's range, or the defaults
// when the key does not carry one value per parameter) and rewrites the key to the normal
// form of the values in force; re-evaluates every indicator of a coin after its K-line
// series changed.
//
// An indicator that cannot be computed never stops the others and never reaches the message
// loop: its values read NaN where it failed, and stderr says why once.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "indicators/EvaluationContext.h"

namespace Velmor {
namespace NData {

class Indicator;
class IndicatorMap;
class IndicatorNamedObject;
class OHLCDataMap;

class IndicatorManager : public OS::Object, public OS::Singleton<IndicatorManager> {
    VELMOR_CLASS_ID(IndicatorManager, OS::Object)
public:
    // Subscribes onSeriesUpdated to the K-line series' groupUpdated.
    IndicatorManager(IndicatorMap& map, OHLCDataMap& kLines);
    ~IndicatorManager() override;
    // Over the program's indicator map and K-line series (made when missing).
    static IndicatorManager* createInstance();

    // The class of the key's name (matched exactly), built from the key's text; an unknown
    // name throws OS::Exception.
    static std::shared_ptr<Indicator> createIndicator(const IndicatorNamedObject& key);
    // Called by every indicator class last in its constructor.
    static void applyParameters(Indicator* indicator);
    // Empty when the text is a key addIndicator accepts by its form and name, else a
    // message that says what is wrong with it (for keys read from stored templates).
    static std::string checkKey(const std::string& key);

    // Evaluates the indicator over the bars; a failure marks it (Indicator::evaluate) and is
    // written to stderr when it is new, never thrown.
    static void evaluateIndicator(Indicator& indicator, std::shared_ptr<OHLCDataBuffer> bars);

    // Every indicator of the coin, in ascending key order: reset first when its series was
    // rewritten as a whole (or a bar before the newest one it computed changed), then
    // evaluated.
    void onSeriesUpdated(const std::string& coinKey);

private:
    IndicatorMap& map_;
    OHLCDataMap& kLines_;
    OS::Subscription updates_;
};

}  // namespace NData
}  // namespace Velmor
