#pragma once
// Keeps one coin's K-line series up to date from the exchange while the coin has users: loads
// all thirteen periods once, then polls the 1-minute series 2 s after each answer (asking from
// the newest bar on), merges the answer and rebuilds the longer periods from it. A poll
// answer that does not start at the newest bar (a minute was missed) reloads everything.
//
// States while running (exactly one holds): loading; waiting to retry a failed load (2 s,
// doubling up to 60 s; back to 2 s after a load that brought bars); poll scheduled; poll in
// flight. Loads that keep failing (kFailuresBeforeCannotLoad in a row, or one while no request
// can go through at all: RestLinkNotice) mark the coin's K-lines as failing in
// NData::MarketFeeds, so that its panes say they cannot load; a load that brings bars clears
// the mark, and so does starting again with a load or poll on its way (the coin shown again
// after nobody looked: a failure of that load marks it again at once). The retries go on all
// the same. A retry that waits is brought forward when the network is back: the REST trouble
// of RestLinkNotice clears, or the market link of the coin's site opens (the delay may have
// grown to a minute while the other panes fill within a second). Its delay keeps growing
// should that load fail too. Stopping only clears `running` (the manager does it): what is in
// flight still lands and notifies, but nothing new is sent.
//
// Threading: UI thread only. Delays run on the adapter's own Handlers (one for polls, one for
// the retry, which is cancelled alone when brought forward), so destroying the adapter drops
// them; a request in flight then answers nobody.

#include <memory>
#include <string>

#include "core/Handler.h"
#include "core/ListenerList.h"
#include "model/OHLCDataAdapter.h"
#include "rest/requests/OHLCDataRequest.h"
#include "rest/tasks/LoadOHLCDataTask.h"
#include "rest/tasks/PendingRequest.h"

namespace Velmor {
namespace NData {
class OHLCDataMap;
}

namespace API {

class OHLCDataRESTAdapter : public NData::OHLCDataAdapter {
    VELMOR_CLASS_ID(OHLCDataRESTAdapter, NData::OHLCDataAdapter)
public:
    static constexpr unsigned kPollDelayMs = 2000;
    static constexpr unsigned kFirstRetryMs = 2000;
    static constexpr unsigned kMaxRetryMs = 60000;
    static constexpr unsigned kFailuresBeforeCannotLoad = 3;

    // The adapter of a coin ("cn.BTC") of the registry.
    OHLCDataRESTAdapter(const std::string& coinKey, NData::OHLCDataMap& map);
    ~OHLCDataRESTAdapter() override;

    // A poll now, or a load when the 1-minute series is empty; nothing while a load runs or
    // waits for its retry, or a poll is scheduled or in flight. Takes back the mark of loads
    // that failed, unless the next retry still waits.
    void start() override;
    void stop() override {}

    bool isLoading() const { return loadTask != nullptr; }
    bool isWaitingToRetry() const { return retryWaiting_; }
    // A poll scheduled or in flight.
    bool hasPoll() const { return pollScheduled_ || poll_.inFlight(); }
    bool isPollInFlight() const { return poll_.inFlight(); }
    // The delay of the next retry of a failed load.
    unsigned getRetryDelay() const { return retryDelayMs_; }
    // Loads that failed (or brought no bars) since the last one that brought bars.
    unsigned getFailedLoads() const { return failedLoads_; }

private:
    void schedulePoll(unsigned delayMs);
    void poll();
    void startLoad();
    void scheduleRetry();
    // The network is back: a retry that waits goes now.
    void retryNow();
    // A load that brought nothing: counted, said when it keeps happening, and retried.
    void loadCameToNothing();
    void onLoadSucceeded();
    void onLoadFailed();
    void onPollSucceeded(const std::shared_ptr<OHLCDataResponse>& response);
    std::string minuteKey() const { return getName() + ".01m"; }

    NData::OHLCDataMap& map_;
    OS::Handler handler;
    OS::Handler retryHandler_;
    OS::Subscription restLinkChanged_;
    OS::Subscription siteOpened_;
    std::shared_ptr<TASK::LoadOHLCDataGroupTask> loadTask;
    OS::Subscription loadSucceeded_;
    OS::Subscription loadFailed_;
    bool pollScheduled_ = false;
    PendingRequest<OHLCDataRequest> poll_;
    bool retryWaiting_ = false;
    unsigned retryDelayMs_ = kFirstRetryMs;
    unsigned failedLoads_ = 0;
};

}  // namespace API
}  // namespace Velmor
