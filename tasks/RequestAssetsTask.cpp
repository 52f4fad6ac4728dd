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
