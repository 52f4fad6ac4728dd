#pragma once
// The thirteen K-line series of one coin, named by the coin key ("cn.BTC"), and the rule that
// rebuilds the twelve longer periods from shorter ones after the 1-minute series moved
// (aggregateAll).
//
// A rebuilt bar covers the source bars whose times fall into its calendar period (see
// OHLCPeriod.h): the target's newest bar is rewritten from the source bars of its period and
// one bar is appended per later period that holds source bars. A gap in the source leaves
// the bars after it where they belong, and a period without source bars gets no bar.
//
// Threading: UI thread only.

#include <array>
#include <memory>
#include <string>

#include "core/HashMap.h"
#include "model/ExchangeNamedObject.h"
#include "model/OHLCData.h"
#include "model/OHLCPeriod.h"

namespace Velmor {
namespace NData {

class OHLCDataGroup : public CoinNamedObject {
    VELMOR_CLASS_ID(OHLCDataGroup, CoinNamedObject)
public:
    using SeriesMap = Util::HashMap<std::string, std::shared_ptr<OHLCData>>;

    // Thirteen empty series named coin key + "." + period code. Fewer than two key parts
    // throws std::out_of_range.
    explicit OHLCDataGroup(const std::string& coinKey);

    // The series of a period (OHLCPeriodIndex); out of range throws OS::Exception.
    const std::shared_ptr<OHLCData>& get(int period) const;
    // The series of a period code ("15m"); an unknown code throws OS::Exception.
    const std::shared_ptr<OHLCData>& get(const std::string& periodCode) const;
    const std::shared_ptr<SeriesMap>& getSeries() const { return series; }

    // Rebuilds the longer periods in this order (source -> target): 01m->03m, 01m->05m,
    // 05m->15m, 15m->30m, 30m->01h, 01h->02h, 02h->04h, 02h->06h, 06h->12h, 12h->01d,
    // 01d->03d, 01d->01w. Each step reads the target of an earlier step when that is its
    // source. Every target's changeKind tells what its step did.
    void aggregateAll();
    // One step. A target or source without bars, or a source whose newest bar is older than
    // the target's newest, leaves the target as it is (kOHLCUnchanged); so does a source
    // that does not reach back to the start of the target's newest bar, for that bar only
    // (later periods are still appended). Never throws for the series' contents; unknown
    // codes throw OS::Exception.
    void aggregate(const std::string& sourceCode, const std::string& targetCode);
    void aggregate(int sourcePeriod, int targetPeriod);

    void setRate(double rate);
    void setVolumeKind(bool useSecondVolume);
    // Every series takes over the storage of the other group's series of the same key; a
    // group of another coin throws OS::Exception.
    void assignFrom(const OHLCDataGroup& other);

    std::shared_ptr<SeriesMap> series;

private:
    std::array<std::shared_ptr<OHLCData>, kPeriodCount> byPeriod_;
};

}  // namespace NData
}  // namespace Velmor
