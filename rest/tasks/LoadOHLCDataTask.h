#pragma once
// Loading K-line bars from the exchange: LoadOHLCDataTask fills one series with the latest
// bars of its period; LoadOHLCDataGroupTask loads all thirteen periods of a coin, together,
// into a group of its own (not the live one), which the K-line adapter hands to the live
// group only once every load has succeeded.
//
// Threading: UI thread only. A task cancelled or destroyed while its request is in flight
// drops the request's answer.

#include <memory>
#include <string>
#include <vector>

#include "core/Task.h"
#include "core/TaskGroup.h"
#include "model/OHLCData.h"
#include "model/OHLCDataGroup.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class LoadOHLCDataTask : public RequestTask<API::OHLCDataRequest> {
    VELMOR_CLASS_ID(LoadOHLCDataTask, RequestTask<API::OHLCDataRequest>)
public:
    explicit LoadOHLCDataTask(std::shared_ptr<NData::OHLCData> series);

    const std::shared_ptr<NData::OHLCData>& getSeries() const { return series; }

protected:
    // Asks for the latest bars ("since" -1). A series key the request cannot be built for
    // (an unknown site, coin or period) fails the task. A cancel drops the answer in flight
    // and ends at once.
    std::shared_ptr<API::Url> makeUrl() override;
    // Replaces the series' bars by the reply's, with the coin's display rate and volume
    // choice of this moment. Nothing is notified: the group load does that.
    void onResponse(const std::shared_ptr<API::OHLCDataResponse>& r) override;

private:
    std::shared_ptr<NData::OHLCData> series;
};

class LoadOHLCDataGroupTask : public OS::TaskGroup {
    VELMOR_CLASS_ID(LoadOHLCDataGroupTask, OS::TaskGroup)
public:
    // A coin key ("cn.BTC"); fewer than two parts throws std::out_of_range.
    explicit LoadOHLCDataGroupTask(const std::string& coinKey);

    // The task's own group, filled by its children.
    const std::shared_ptr<NData::OHLCDataGroup>& getGroup() const { return group; }
    const std::string& getCoinKey() const { return group->getName(); }

protected:
    // One LoadOHLCDataTask per period, in period order. The group ends when all have ended:
    // failed when any failed.
    void onPrepare() override;

private:
    std::shared_ptr<NData::OHLCDataGroup> group;
};

// The bars of a reply for a coin, with its display rate and volume choice now. A coin that
// is no longer listed throws OS::Exception.
std::vector<NData::OHLCDataItem> barsForCoin(const API::OHLCDataResponse& response,
                                             const std::string& coinKey);

}  // namespace TASK
}  // namespace Velmor
