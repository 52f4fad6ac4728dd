#include "rest/tasks/OHLCDataRESTAdapter.h"

#include <algorithm>
#include <vector>

#include "core/Exception.h"
#include "core/TaskManager.h"
#include "model/MarketFeeds.h"
#include "model/OHLCDataManager.h"
#include "model/OHLCDataMap.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/transport/RestLinkNotice.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(OHLCDataRESTAdapter);

OHLCDataRESTAdapter::OHLCDataRESTAdapter(const std::string& coinKey, NData::OHLCDataMap& map)
    : NData::OHLCDataAdapter(coinKey), map_(map) {
    restLinkChanged_ = RestLinkNotice::instance().changed.subscribe([this](const RestLinkNotice& notice) {
        if (notice.trouble() == RestLinkNotice::Trouble::None) retryNow();
    });
    const std::string site = coinKey.substr(0, coinKey.find('.'));
    siteOpened_ = NData::MarketFeeds::instance().siteOpened.subscribe([this, site](const std::string& opened) {
        if (opened == site) retryNow();
    });
}

// The group load lives on in the task manager until it ends; it just has no one to tell. A
// poll in flight is dropped by its pending request.
OHLCDataRESTAdapter::~OHLCDataRESTAdapter() = default;

void OHLCDataRESTAdapter::start() {
    VELMOR_DCHECK_UI_THREAD();
    // Loads failed a moment ago and the next one waits for its time: the mark stays.
    if (retryWaiting_) return;
    // The coin is shown again and asked for now: its panes wait with their loading animation,
    // not with what failed while nobody looked. Should this load fail too, the failures
    // counted before mark the coin again at once.
    NData::MarketFeeds::instance().setKLinesFailing(getName(), false);
    if (loadTask) return;
    schedulePoll(0);
}

void OHLCDataRESTAdapter::schedulePoll(unsigned delayMs) {
    if (!running || hasPoll()) return;
    if (map_.get(minuteKey())->getBuffer()->isEmpty()) {
        startLoad();
        return;
    }
    pollScheduled_ = true;
    if (delayMs < 1)
        poll();
    else
        handler.postDelayed([this] { poll(); }, delayMs);
}

void OHLCDataRESTAdapter::poll() {
    pollScheduled_ = false;
    if (!running) return;
    const std::shared_ptr<NData::OHLCData> minutes = map_.get(minuteKey());
    if (minutes->getBuffer()->isEmpty()) {
        startLoad();
        return;
    }
    std::shared_ptr<Url> url;
    try {
        url = OHLCDataRequest::Url::create(minuteKey(), minutes->getBuffer()->last().time);
    } catch (...) {
        // The coin left the list: nothing can be asked for it; look again later.
        schedulePoll(kPollDelayMs);
        return;
    }
    poll_.send(
        new OHLCDataRequest(), url,
        [this](const OHLCDataRequest&, const std::shared_ptr<OHLCDataResponse>& r) { onPollSucceeded(r); },
        // The failure itself tells nothing worth keeping: the next poll asks again.
        [this](const OHLCDataRequest&, const std::shared_ptr<OS::Exception>&) { schedulePoll(kPollDelayMs); });
}

void OHLCDataRESTAdapter::startLoad() {
    if (!running || loadTask) return;
    auto task = std::make_shared<TASK::LoadOHLCDataGroupTask>(getName());
    loadTask = task;
    loadSucceeded_ = task->succeeded.subscribe([this](const OS::Task&) { onLoadSucceeded(); });
    loadFailed_ = task->failed.subscribe([this](const OS::Task&) { onLoadFailed(); });
    OS::TaskManager::getInstance()->addTask(task);
}

// A failed load is tried again after a delay that grows while it keeps failing, so a broken
// server is not asked in a loop.
void OHLCDataRESTAdapter::scheduleRetry() {
    if (!running || retryWaiting_) return;
    retryWaiting_ = true;
    retryHandler_.postDelayed(
        [this] {
            retryWaiting_ = false;
            startLoad();
        },
        retryDelayMs_);
    retryDelayMs_ = std::min(retryDelayMs_ * 2, kMaxRetryMs);
}

void OHLCDataRESTAdapter::retryNow() {
    if (!retryWaiting_) return;
    retryHandler_.removeCallbacks();
    retryWaiting_ = false;
    startLoad();
}

void OHLCDataRESTAdapter::onLoadSucceeded() {
    const std::shared_ptr<TASK::LoadOHLCDataGroupTask> task = std::move(loadTask);
    loadSucceeded_.reset();
    loadFailed_.reset();
    if (const std::shared_ptr<NData::OHLCDataGroup> live = map_.findGroup(getName())) {
        live->assignFrom(*task->getGroup());
        map_.notifyUpdated(getName());
    }
    // A load that brought no minutes is no better than a failed one.
    if (map_.get(minuteKey())->getBuffer()->isEmpty()) {
        loadCameToNothing();
        return;
    }
    retryDelayMs_ = kFirstRetryMs;
    failedLoads_ = 0;
    NData::MarketFeeds::instance().setKLinesFailing(getName(), false);
    schedulePoll(kPollDelayMs);
}

void OHLCDataRESTAdapter::onLoadFailed() {
    loadTask.reset();
    loadSucceeded_.reset();
    loadFailed_.reset();
    loadCameToNothing();
}

void OHLCDataRESTAdapter::loadCameToNothing() {
    ++failedLoads_;
    // A reason that does not pass by itself (no usable CA bundle, a server that is not
    // trusted, replies that cannot be read) is said at once; anything else once it persists.
    if (failedLoads_ >= kFailuresBeforeCannotLoad || RestLinkNotice::instance().trouble() != RestLinkNotice::Trouble::None)
        NData::MarketFeeds::instance().setKLinesFailing(getName(), true);
    scheduleRetry();
}

void OHLCDataRESTAdapter::onPollSucceeded(const std::shared_ptr<OHLCDataResponse>& response) {
    std::vector<NData::OHLCDataItem> bars;
    try {
        bars = TASK::barsForCoin(*response, getName());
    } catch (const OS::Exception&) {
        schedulePoll(kPollDelayMs);
        return;
    }
    const std::shared_ptr<NData::OHLCDataGroup> group = map_.findGroup(getName());
    switch (group->get(NData::kPeriod01m)->mergeNewest(bars.data(), bars.size())) {
        case NData::OHLCData::kMergeGap:
            // A minute was missed, or the series moved on: load everything again. The load's
            // success schedules the next poll.
            startLoad();
            return;
        case NData::OHLCData::kMergeNothing:
            // No rows: the series stays as it is until the next answer.
            schedulePoll(kPollDelayMs);
            return;
        case NData::OHLCData::kMerged:
            break;
    }
    group->aggregateAll();
    map_.notifyUpdated(getName());
    schedulePoll(kPollDelayMs);
}

}  // namespace API
}  // namespace Velmor
