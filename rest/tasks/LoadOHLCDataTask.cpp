/*
 * Turns bar replies into a coin's stored series, with one request per period. barsForCoin converts
 * the rows using the display rate and volume choice found when the reply is handled, and a load
 * replaces its series only after that conversion has succeeded. The group task creates its own set
 * of series and gives each child one of them to fill.
 */
#include "rest/tasks/LoadOHLCDataTask.h"

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OHLCPeriod.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(LoadOHLCDataTask);
VELMOR_DEFINE_CLASS_ID(LoadOHLCDataGroupTask);

std::vector<NData::OHLCDataItem> barsForCoin(const API::OHLCDataResponse& response,
                                             const std::string& coinKey) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    const std::shared_ptr<NData::Coin> coin = coins ? coins->find(coinKey) : nullptr;
    // Covers a missing coin list as well as an unlisted coin.
    if (!coin) throw OS::Exception();
    const double rate = coin->getDisplayRate();
    const bool second = coin->useSecondVolume();
    std::vector<NData::OHLCDataItem> bars;
    const int n = response.items->size();
    bars.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bars.push_back(response.items->get(i)->toBar(rate, second));
    return bars;
}

LoadOHLCDataTask::LoadOHLCDataTask(std::shared_ptr<NData::OHLCData> s) : series(std::move(s)) {}

std::shared_ptr<API::Url> LoadOHLCDataTask::makeUrl() {
    return API::OHLCDataRequest::Url::create(series->getName(), -1);
}

void LoadOHLCDataTask::onResponse(const std::shared_ptr<API::OHLCDataResponse>& r) {
    // Filled apart from the series, so a throw during conversion leaves the old bars in place.
    std::vector<NData::OHLCDataItem> bars;
    try {
        bars = barsForCoin(*r, series->getCoinKey());
    } catch (const OS::Exception&) {
        // The coin left the list while its bars were on the way.
        fail(std::make_shared<OS::Exception>());
        return;
    }
    series->reload(bars.data(), bars.size());
    finish();
}

LoadOHLCDataGroupTask::LoadOHLCDataGroupTask(const std::string& coinKey)
    : group(std::make_shared<NData::OHLCDataGroup>(coinKey)) {}

void LoadOHLCDataGroupTask::onPrepare() {
    // Dropping earlier children first keeps a repeated prepare from loading each period twice.
    clearChildren();
    for (int p = 0; p < NData::kPeriodCount; ++p) addTask(std::make_shared<LoadOHLCDataTask>(group->get(p)));
}

}  // namespace TASK
}  // namespace Velmor
