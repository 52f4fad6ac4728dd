/*
 * Asks for the positions of one account and coin, and passes the outcome to the position manager.
 * The coin is not part of the URL made here; it picks the stored list that a reply updates and
 * tells two loads of one account apart.
 */
#include "tasks/FuturesPositionRequestTask.h"

#include "futures/FuturesPositionList.h"
#include "futures/FuturesPositionManager.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(FuturesPositionRequestTask);

FuturesPositionRequestTask::FuturesPositionRequestTask(std::string coin, std::shared_ptr<NData::Account> account)
    : RequestTask(std::move(account)), coin_(std::move(coin)) {}

// The base check comes first, then the coin: with BTC already loading for an account, a second BTC
// load is a duplicate and an LTC load is not. If the cast fails, the base check's answer stands.
bool FuturesPositionRequestTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (!isSameTaskOrAccount(other)) return false;
    const auto* same = dynamic_cast<const FuturesPositionRequestTask*>(other.get());
    return !same || same == this || same->coin_ == coin_;
}

std::shared_ptr<API::Url> FuturesPositionRequestTask::makeUrl() {
    return API::FuturesPositionRequest::Url::create(getAccount()->getFirstNamePart());
}

void FuturesPositionRequestTask::onResponse(const std::shared_ptr<API::FuturesPositionResponse>& response) {
    NData::FuturesPositionManager& manager = *NData::FuturesPositionManager::getInstance();
    if (response->success) {
        const auto positions = std::dynamic_pointer_cast<NData::FuturesPositionList>(response->positions);
        if (positions) {
            manager.onPositionsLoaded(coin_, getAccount(), positions);
            finish();
        } else {
            // Accepted but unreadable: as good as no answer, the list stays as shown.
            fail(std::make_shared<OS::Exception>());
        }
        return;
    }
    if (response->errorCode == API::Code::kFuturesSessionExpired)
        reportSessionExpired();
    else
        manager.clearPositions(coin_, getAccount());
    fail(std::make_shared<OS::Exception>());
}

}  // namespace TASK
}  // namespace Velmor
