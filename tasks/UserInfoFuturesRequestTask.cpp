/*
 * Loads the futures account data of one account and passes it on. A good reply updates two
 * settings stored under the account's name, the margin mode and the automatic margin flag, and
 * then goes to the futures account manager. A refused or unusable reply fails the task before any
 * of these is touched.
 */
#include "tasks/UserInfoFuturesRequestTask.h"

#include "futures/FuturesAccount.h"
#include "futures/FuturesAccountManager.h"
#include "model/AccountSettingsManager.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(UserInfoFuturesRequestTask);

UserInfoFuturesRequestTask::UserInfoFuturesRequestTask(std::shared_ptr<NData::Account> account)
    : RequestTask(std::move(account)) {}

bool UserInfoFuturesRequestTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    // Loads for different accounts may run side by side; a second one for the same account is a
    // duplicate.
    return isSameTaskOrAccount(other);
}

std::shared_ptr<API::Url> UserInfoFuturesRequestTask::makeUrl() {
    return API::UserInfoFuturesRequest::Url::create(getAccount()->getFirstNamePart());
}

void UserInfoFuturesRequestTask::onResponse(const std::shared_ptr<API::UserInfoFuturesResponse>& response) {
    // The cast gives null when the reply carries no account or one of another type, so even a
    // reply marked successful then fails below.
    const auto decoded = std::dynamic_pointer_cast<NData::FuturesAccount>(response->account);
    if (!response->success || !decoded) {
        if (response->errorCode == API::Code::kFuturesSessionExpired) reportSessionExpired();
        fail(std::make_shared<OS::Exception>());
        return;
    }
    const std::shared_ptr<NData::Account>& account = getAccount();
    const std::string& key = account->getName();
    NData::AccountSettingsManager& settings = *NData::AccountSettingsManager::getInstance();
    // The records were read as cross margin unless the reply said fixed: the setting agrees.
    settings.setFuturesMarginMode(decoded->bondType == NData::BOND_FIXED ? NData::BOND_FIXED : NData::BOND_CROSS, key);
    settings.setFuturesAutoMargin(decoded->isAutoConvert, key);
    // The settings are written first, so whatever reads them once the manager has the records
    // finds the mode that belongs to them.
    NData::FuturesAccountManager::getInstance()->onUserInfoLoaded(decoded, account);
    finish();
}

}  // namespace TASK
}  // namespace Velmor
