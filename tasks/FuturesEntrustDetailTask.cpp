/*
 * Asks the server for one order's deals and passes them to the futures order history. The query
 * fixed at construction becomes the request address. The answer either fills the detail list and
 * finishes the task, or sets an error text and fails it.
 */
#include "tasks/FuturesEntrustDetailTask.h"

#include "futures/FuturesErrorTable.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/ProtocolCodes.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(FuturesEntrustDetailTask);

FuturesEntrustDetailTask::FuturesEntrustDetailTask(const API::FuturesOrderQuery& query,
                                                   std::shared_ptr<NData::Account> account)
    : RequestTask(std::move(account)), query_(query) {}

// The order named in query_ plays no part in the comparison.
bool FuturesEntrustDetailTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    return isSameTaskOrAccount(other);
}

std::shared_ptr<API::Url> FuturesEntrustDetailTask::makeUrl() {
    return urlOnOwnSite(query_);
}

void FuturesEntrustDetailTask::onResponse(const std::shared_ptr<API::FuturesEntrustDetailResponse>& response) {
    if (response->success) {
        // peekInstance may give null, so the pointer is tested; the task finishes as a success
        // either way.
        if (auto* history = NData::FuturesOrderHistoryManager::peekInstance()) history->onDetailsLoaded(response->details);
        finish();
        return;
    }
    // The text is set before fail(), so it is already there when the task turns to failed.
    errorText_ = NData::futuresErrorMessage(static_cast<uint32_t>(response->errorCode));
    if (response->errorCode == API::Code::kFuturesSessionExpired) reportSessionExpired();
    fail(std::make_shared<OS::Exception>());
}

}  // namespace TASK
}  // namespace Velmor
