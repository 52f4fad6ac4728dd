/*
 * Backs a K-line source with plain maps that a test reads and alters directly; subscribers hear of
 * a change only when the test calls notify.
 */
#include "tests/indicators/FakeKLineSource.h"

#include <set>

#include "core/Exception.h"
#include "core/NamePath.h"

namespace IndicatorTest {

using Velmor::NData::NamePath;
using Velmor::NData::OHLCDataBuffer;

namespace {
std::string coinOf(const std::string& seriesKey) { return NamePath(seriesKey).getPrefix(1); }
}  // namespace

void FakeKLineSource::acquire(const std::string& seriesKey) { ++users[coinOf(seriesKey)]; }

// No floor at zero: a release without an acquire leaves -1.
void FakeKLineSource::release(const std::string& seriesKey) { --users[coinOf(seriesKey)]; }

std::shared_ptr<OHLCDataBuffer> FakeKLineSource::getBars(const std::string& seriesKey) {
    static const std::set<std::string> periods = {"01m", "03m", "05m", "15m", "30m", "01h", "02h",
                                                  "04h", "06h", "12h", "01d", "03d", "01w"};
    const NamePath path(seriesKey);
    // Throws before the read is logged or a buffer created, so a refused key leaves no trace.
    if (path.size() != 3 || !periods.count(path.getPart(2))) throw Velmor::OS::Exception();
    reads.push_back(seriesKey);
    // The reference makes a new empty buffer stay in the map, so later calls share it.
    auto& bars = series[seriesKey];
    if (!bars) bars = std::make_shared<OHLCDataBuffer>();
    return bars;
}

int FakeKLineSource::getChangeKind(const std::string& seriesKey) {
    auto it = changeKinds.find(seriesKey);
    return it == changeKinds.end() ? 0 : it->second;
}

Velmor::OS::Subscription FakeKLineSource::subscribeUpdates(std::function<void(const std::string&)> callback) {
    return updated.subscribe(std::move(callback));
}

// Earlier holders keep the old buffer, and nobody is notified here.
void FakeKLineSource::setBars(const std::string& seriesKey, std::shared_ptr<OHLCDataBuffer> bars) {
    series[seriesKey] = std::move(bars);
    changeKinds[seriesKey] = KLineSource::kRewritten;
}

}  // namespace IndicatorTest
