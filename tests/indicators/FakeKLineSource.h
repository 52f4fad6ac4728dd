#pragma once
// A K-line model for the registry tests: series by key with their change kind, user counts
// per coin, the update list, and a log of which series were read.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ListenerList.h"
#include "indicators/KLineSource.h"

namespace IndicatorTest {

class FakeKLineSource : public Velmor::NData::KLineSource {
public:
    void acquire(const std::string& seriesKey) override;
    void release(const std::string& seriesKey) override;
    // Series of the 13 periods exist for any coin; another period throws OS::Exception.
    std::shared_ptr<Velmor::NData::OHLCDataBuffer> getBars(const std::string& seriesKey) override;
    int getChangeKind(const std::string& seriesKey) override;
    Velmor::OS::Subscription subscribeUpdates(std::function<void(const std::string&)> callback) override;

    // Tells the subscribers that the coin's series changed.
    void notify(const std::string& coinKey) { updated.notify(coinKey); }
    // Replaces the series' bars (as a reload does: change kind 1).
    void setBars(const std::string& seriesKey, std::shared_ptr<Velmor::NData::OHLCDataBuffer> bars);

    std::map<std::string, std::shared_ptr<Velmor::NData::OHLCDataBuffer>> series;
    std::map<std::string, int> changeKinds;
    std::map<std::string, int> users;  // by coin key
    std::vector<std::string> reads;    // series keys passed to getBars, in order
    Velmor::OS::ListenerList<void(const std::string&)> updated;
};

}  // namespace IndicatorTest
