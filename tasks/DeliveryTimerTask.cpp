/*
 * Turns a coin key into one delivery-time request and writes the answer to that coin. The task
 * keeps the key, not the coin, and looks it up in the coin list at each stage: in start, when the
 * URL is built and when the reply arrives. A coin that has left the list in between therefore ends
 * in a failed task.
 */
#include "tasks/DeliveryTimerTask.h"

#include "core/TaskManager.h"
#include "futures/FuturesErrorTable.h"
#include "model/CoinList.h"
#include "platform/win32/MessageLoopClock.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(DeliveryTimerTask);

DeliveryTimerTask::DeliveryTimerTask(std::string coinKey) : coinKey_(std::move(coinKey)) {}

bool DeliveryTimerTask::start(const std::string& coinKey) {
    VELMOR_DCHECK_UI_THREAD();
    if (!NData::CoinList::getInstance()->contains(coinKey)) return false;
    auto task = std::make_shared<DeliveryTimerTask>(coinKey);
    OS::TaskManager& tasks = *OS::TaskManager::getInstance();
    // Asked before the task is queued; false here means a fetch for this key is already running.
    if (tasks.hasRunningDuplicate(task)) return false;
    tasks.addTask(task);
    return true;
}

bool DeliveryTimerTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const auto* same = dynamic_cast<const DeliveryTimerTask*>(other.get());
    // The cast gives null for another task class or a null pointer, and neither counts as a
    // duplicate.
    return same && same->coinKey_ == coinKey_;
}

std::shared_ptr<API::Url> DeliveryTimerTask::makeUrl() {
    const std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(coinKey_);
    if (!coin || coin->kind != NData::COIN_FUTURES) return nullptr;
    API::DeliveryTimerParam param;
    param.site = coin->getSite();
    param.contractId = coin->getContractId();
    return API::DeliveryTimerRequest::Url::create(param);
}

void DeliveryTimerTask::onResponse(const std::shared_ptr<API::DeliveryTimerResponse>& response) {
    if (!response->success) {
        errorText_ = NData::futuresErrorMessage(static_cast<uint32_t>(response->errorCode));
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // Kept before the coin is looked up, so getTimer has the value even when the task then fails.
    timer_ = response->timer;
    // Looked up again: the contract may have been delivered meanwhile.
    const std::shared_ptr<NData::Coin> coin = NData::CoinList::getInstance()->find(coinKey_);
    if (!coin) {
        fail(std::make_shared<OS::Exception>());
        return;
    }
    // Milliseconds become whole seconds, rounded down: 90500 gives 90. The current wall time goes
    // along with them.
    coin->setDelivery(timer_ / 1000, Platform::MessageLoopClock::wallTime());
    finish();
}

}  // namespace TASK
}  // namespace Velmor
