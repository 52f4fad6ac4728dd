#include "tasks/RequestAssetsTask.h"

#include "model/AccountSettingsManager.h"
#include "spot/SpotAccountManager.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RequestAssetsTask);

RequestAssetsTask::RequestAssetsTask(std::shared_ptr<NData::Account> account)
    : RequestTask(std::move(account)) {}

bool RequestAssetsTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    // An answered load no longer runs (the task manager still holds it until the next turn):
    // the load asked for after its answer goes out.
    const OS::TaskState state = getState();
    if (state == OS::TASK_SUCCEEDED || state == OS::TASK_FAILED || state == OS::TASK_CANCELLED) return false;
    return isSameTaskOrAccount(other);
}

std::shared_ptr<API::Url> RequestAssetsTask::makeUrl() {
    return API::GetAssetsRequest::Url::create(getAccount()->getFirstNamePart());
}

void RequestAssetsTask::onResponse(const std::shared_ptr<API::GetAssetsResponse>& response) {
    if (!response->success) {
        if (response->errorCode == API::Code::kSpotSessionExpired) reportSessionExpired();
        fail(std::make_shared<OS::Exception>());
        return;
    }
    const std::shared_ptr<NData::Account>& account = getAccount();
    NData::AccountSettingsManager::getInstance()->setFuturesEnabled(account->getName(),
                                                                    response->assets.isFuture);
    NData::SpotAccountManager::getInstance()->onAssetsLoaded(response, account);
    finish();
}

}  // namespace TASK
}  // namespace Velmor
