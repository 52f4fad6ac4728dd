// Indicator keys come from stored chart templates, so they are outside input. Whatever the
// text: no crash; a key is refused exactly when checkKey says why; an accepted key becomes a
// normal form that reads back to itself, with every parameter inside its range; the
// registry's counts of indicators and series go back to zero.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Exception.h"
#include "core/NamePath.h"
#include "indicators/Indicator.h"
#include "indicators/IndicatorManager.h"
#include "indicators/IndicatorMap.h"
#include "indicators/KLineSource.h"

using namespace Velmor::NData;

namespace {

// Twelve bars of every period of every coin.
class Bars : public KLineSource {
public:
    Bars() : bars_(std::make_shared<OHLCDataBuffer>()) {
        for (int i = 0; i < 12; ++i) {
            const double p = 100 + (i * 7) % 5;
            bars_->append(OHLCDataItem(i * 60000LL, p, p + 1, p - 1, p, i % 3, 0, 1.0, false));
        }
    }
    void acquire(const std::string& key) override { ++users[NamePath(key).getPrefix(1)]; }
    void release(const std::string& key) override { --users[NamePath(key).getPrefix(1)]; }
    std::shared_ptr<OHLCDataBuffer> getBars(const std::string& key) override {
        const NamePath path(key);
        const std::string& period = path.getPart(path.size() - 1);
        if (period.size() != 3 || (period[2] != 'm' && period[2] != 'h' && period[2] != 'd' && period[2] != 'w'))
            throw Velmor::OS::Exception();
        return bars_;
    }
    int getChangeKind(const std::string&) override { return 0; }
    Velmor::OS::Subscription subscribeUpdates(std::function<void(const std::string&)> cb) override {
        return updated_.subscribe(std::move(cb));
    }
    std::map<std::string, int> users;

private:
    std::shared_ptr<OHLCDataBuffer> bars_;
    Velmor::OS::ListenerList<void(const std::string&)> updated_;
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string key(reinterpret_cast<const char*>(data), size);
    const std::string problem = IndicatorManager::checkKey(key);

    std::shared_ptr<Indicator> indicator;
    try {
        indicator = IndicatorManager::createIndicator(IndicatorNamedObject(key));
    } catch (const std::out_of_range&) {
    } catch (const Velmor::OS::Exception&) {
    }
    check(problem.empty() == (indicator != nullptr));
    if (!indicator) return 0;

    const std::string normal = indicator->getKey();
    check(IndicatorManager::createIndicator(IndicatorNamedObject(normal))->getKey() == normal);
    for (int i = 0; i < indicator->getParameterCount(); ++i) {
        const CParameterExpr& p = *indicator->getParameter(i);
        check(p.value >= p.minValue && p.value <= p.maxValue);
        check(indicator->getParameters()[static_cast<size_t>(i)] == static_cast<int>(p.value));
    }

    Bars bars;
    {
        IndicatorMap map(bars);
        std::string added = key;
        try {
            map.addIndicator(added);
            map.addIndicator(added);
            check(map.getUseCount(added) == 2);
            map.removeIndicator(added);
            map.removeIndicator(added);
            map.removeIndicator(added);
        } catch (const Velmor::OS::Exception&) {
            check(added == key);  // refused (an unknown period): the key is untouched
        }
        check(map.useCounts.size() == 0);
    }
    for (const auto& u : bars.users) check(u.second == 0);
    return 0;
}
