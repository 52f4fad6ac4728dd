/*
 * Loads the price bars of one series, and, as a group, one such load for each period of a coin.
 * LoadOHLCDataTask::run builds the URL, subscribes to both outcomes and starts the request. The
 * reply then comes back through onResponse, which converts it with barsForCoin and reloads the
 * series, or through onError, which passes the failure on. The `request` pointer is set just
 * before the start and cleared when an outcome arrives, so a later detach does not cancel a
 * request that has already answered.
 */
#include "rest/LoadOHLCDataTask.h"

#include <vector>

#include "core/Exception.h"
#include "model/CoinList.h"
#include "model/OHLCPeriod.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(LoadOHLCDataTask);
VELMOR_DEFINE_CLASS_ID(LoadOHLCDataGroupTask);

// The rate and the volume choice are read once, so one reply's bars all share them. Throws
// OS::Exception when the coin or the list itself is gone.
std::vector<NData::OHLCDataItem> barsForCoin(const API::OHLCDataResponse& response,
                                             const std::string& coinKey) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    const std::shared_ptr<NData::Coin> coin = coins ? coins->find(coinKey) : nullptr;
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

LoadOHLCDataTask::~LoadOHLCDataTask() { detach(); }

// The listeners capture a raw `this`, so both subscriptions are dropped before the cancel, and the
// destructor comes through here too.
void LoadOHLCDataTask::detach() {
    success_.reset();
    failure_.reset();
    if (request) request->cancel();
    request = nullptr;
}

void LoadOHLCDataTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    std::shared_ptr<API::Url> url;
    try {
        url = API::OHLCDataRequest::Url::create(series->getName(), -1);
    } catch (const std::exception&) {
        // Whichever kind was thrown, listeners get a plain OS::Exception without the cause.
        fail(std::make_shared<OS::Exception>());
        return;
    } catch (const OS::Exception&) {
        fail(std::make_shared<OS::Exception>());
        return;
    }
    auto* rq = new API::OHLCDataRequest();
    success_ = rq->successListeners.subscribe(
        [this](const API::OHLCDataRequest& r, const std::shared_ptr<API::OHLCDataResponse>& resp) {
            onResponse(r, resp);
        });
    failure_ = rq->failureListeners.subscribe(
        [this](const API::OHLCDataRequest& r, const std::shared_ptr<OS::Exception>& e) { onError(r, e); });
    // Stored before execute, so an outcome delivered during that call can clear it without being
    // overwritten afterwards.
    request = rq;
    rq->execute(url);
}

void LoadOHLCDataTask::onCancel() {
    detach();
    completeCancel();
}

void LoadOHLCDataTask::onResponse(const API::OHLCDataRequest&,
                                  const std::shared_ptr<API::OHLCDataResponse>& r) {
    request = nullptr;
    // Bars collect in a local vector, so a failed conversion leaves the series untouched.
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

void LoadOHLCDataTask::onError(const API::OHLCDataRequest&, const std::shared_ptr<OS::Exception>& e) {
    request = nullptr;
    fail(e);
}

LoadOHLCDataGroupTask::LoadOHLCDataGroupTask(const std::string& coinKey)
    : group(std::make_shared<NData::OHLCDataGroup>(coinKey)) {}

// Old children are unhooked and dropped first, so preparing again does not double the list.
void LoadOHLCDataGroupTask::onPrepare() {
    unhookChildren();
    children.clear();
    for (int p = 0; p < NData::kPeriodCount; ++p) addTask(std::make_shared<LoadOHLCDataTask>(group->get(p)));
}

}  // namespace TASK
}  // namespace Velmor
