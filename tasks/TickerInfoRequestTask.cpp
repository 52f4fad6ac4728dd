/*
 * Polls the exchange rate in a loop that feeds itself: each answer or failure posts the next
 * ask(), so a new request waits for the last one to end. Neither path calls finish() or fail(),
 * which keeps the task running.
 */
#include "tasks/TickerInfoRequestTask.h"

#include <algorithm>

#include "core/TaskManager.h"
#include "platform/win32/ThreadCheck.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(TickerInfoRequestTask);

void TickerInfoRequestTask::startNew() {
    OS::TaskManager::getInstance()->addTask(std::make_shared<TickerInfoRequestTask>());
}

std::shared_ptr<API::Url> TickerInfoRequestTask::makeUrl() {
    return API::TickerInfoRequest::Url::create(API::TickerInfoParam("com"));
}

void TickerInfoRequestTask::ask() {
    VELMOR_DCHECK_UI_THREAD();
    // A task no longer running sends nothing, and with no reply to come the loop ends here.
    if (getState() == OS::TASK_RUNNING) send();
}

void TickerInfoRequestTask::onResponse(const std::shared_ptr<API::TickerInfoResponse>& response) {
    ++answers_;
    retryDelayMs_ = kFirstRetryMs;
    // Without a rate in the reply the one in use stays: 1.0 is no rate to show prices in.
    if (response->hasRate && response->usdCnyRate > 0)
        NData::PropertyManager::getInstance()->setDouble("usdCnyRate", response->usdCnyRate);
    handler_.postDelayed([this] { ask(); }, kRepeatMs);
}

void TickerInfoRequestTask::onError(const std::shared_ptr<OS::Exception>&) {
    ++failures_;
    const unsigned delay = retryDelayMs_;
    // The pause is read before it doubles: failures in a row wait 2, 4, 8, 16, 32, then 60 s each,
    // until an answer resets it to 2 s.
    retryDelayMs_ = std::min(retryDelayMs_ * 2, kLongestRetryMs);
    handler_.postDelayed([this] { ask(); }, delay);
}

void TickerInfoRequestTask::onCancel() {
    handler_.removeCallbacks();
    RequestTask::onCancel();
}

}  // namespace TASK
}  // namespace Velmor
