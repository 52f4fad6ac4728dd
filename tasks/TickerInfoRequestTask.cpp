#include "tasks/TickerInfoRequestTask.h"

#include <algorithm>

#include "core/TaskManager.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/AssetRequests.h"
#include "rest/tasks/PendingRequest.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(TickerInfoRequestTask);

struct TickerInfoRequestTask::Pending {
    API::PendingRequest<API::TickerInfoRequest> request;
};

TickerInfoRequestTask::TickerInfoRequestTask() : pending_(std::make_unique<Pending>()) {}
TickerInfoRequestTask::~TickerInfoRequestTask() = default;

void TickerInfoRequestTask::startNew() {
    OS::TaskManager::getInstance()->addTask(std::make_shared<TickerInfoRequestTask>());
}

void TickerInfoRequestTask::run() { ask(); }

void TickerInfoRequestTask::ask() {
    VELMOR_DCHECK_UI_THREAD();
    if (getState() != OS::TASK_RUNNING) return;
    pending_->request.send(
        new API::TickerInfoRequest(), API::TickerInfoRequest::Url::create(API::TickerInfoParam("com")),
        [this](const auto&, const auto& r) { onAnswer(r && r->hasRate, r ? r->usdCnyRate : 0.0); },
        [this](const auto&, const auto&) { onError(); });
}

void TickerInfoRequestTask::onAnswer(bool hasRate, double rate) {
    ++answers_;
    retryDelayMs_ = kFirstRetryMs;
    // Without a rate in the reply the one in use stays: 1.0 is no rate to show prices in.
    if (hasRate && rate > 0) NData::PropertyManager::getInstance()->setDouble("usdCnyRate", rate);
    handler_.postDelayed([this] { ask(); }, kRepeatMs);
}

void TickerInfoRequestTask::onError() {
    ++failures_;
    const unsigned delay = retryDelayMs_;
    retryDelayMs_ = std::min(retryDelayMs_ * 2, kLongestRetryMs);
    handler_.postDelayed([this] { ask(); }, delay);
}

void TickerInfoRequestTask::onCancel() {
    handler_.removeCallbacks();
    pending_->request.drop();
    completeCancel();
}

}  // namespace TASK
}  // namespace Velmor
