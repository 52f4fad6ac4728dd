/*
 * Implements the lending requests around repayment: each task builds its url from its param, and
 * the reply either updates a manager or ends the task as refused. Managers are updated before the
 * task ends, so whoever follows the end finds the model current. Transport failures arrive through
 * onError, which the preview and record tasks use to clear stale data.
 */
#include "tasks/RepayTasks.h"

#include "spot/BorrowAccountManager.h"
#include "spot/RepayPendingManager.h"
#include "spot/RepayRecordManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RepayPendingTask);
VELMOR_DEFINE_CLASS_ID(RepayInfoTask);
VELMOR_DEFINE_CLASS_ID(RepaySubmitTask);
VELMOR_DEFINE_CLASS_ID(RepayRecordTask);

// The one thing that sets this task apart from BorrowRecordTask: the inherited work goes to the
// list of borrows awaiting repayment.
NData::BorrowListManager& RepayPendingTask::manager() const { return *NData::RepayPendingManager::getInstance(); }

// ---- RepayInfoTask ----

RepayInfoTask::RepayInfoTask(const API::RepayInfoParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool RepayInfoTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const RepayInfoTask* theirs = sameClassAndAccount(*this, other);
    // The helper's null means another class or account, which is never a duplicate.
    return theirs != nullptr && theirs->param_.id == param_.id;
}

std::shared_ptr<API::Url> RepayInfoTask::makeUrl() { return urlOnOwnSite(param_); }

void RepayInfoTask::onResponse(const std::shared_ptr<API::RepayInfoResponse>& response) {
    auto* manager = NData::RepayPendingManager::getInstance();
    if (!response->success) {
        // Cleared on refusal too, so that an earlier preview of this loan is not left showing.
        manager->clearRepayInfo(param_.id, getAccount());
        refuse(response->errorCode);
        return;
    }
    manager->onRepayInfoLoaded(param_.id, getAccount(), response->repayInfo);
    finish();
}

void RepayInfoTask::onError(const std::shared_ptr<OS::Exception>& e) {
    NData::RepayPendingManager::getInstance()->clearRepayInfo(param_.id, getAccount());
    fail(e);
}

// ---- RepaySubmitTask ----

RepaySubmitTask::RepaySubmitTask(const API::RepaySubmitParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool RepaySubmitTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const RepaySubmitTask* theirs = sameClassAndAccount(*this, other);
    // Only the loan id is compared, so a second submission for the loan is a duplicate whatever
    // else its param holds.
    return theirs != nullptr && theirs->param_.id == param_.id;
}

std::shared_ptr<API::Url> RepaySubmitTask::makeUrl() { return urlOnOwnSite(param_); }

void RepaySubmitTask::onResponse(const std::shared_ptr<API::RepaySubmitResponse>& response) {
    if (!response->success) {
        // The result code wins unless it is zero: result 7 with error 5 refuses with 7, result 0
        // with error 5 refuses with 5.
        refuse(response->resultCode != 0 ? response->resultCode : response->errorCode);
        return;
    }
    finish();
}

// Called by RequestTask before onError, and only for request kinds that move money; an explicit
// refusal does not come through here.
void RepaySubmitTask::reloadAfterUnknownOutcome() {
    if (auto* figures = NData::BorrowAccountManager::getInstance()) figures->requestBorrowAccount(getAccount());
    if (auto* waiting = NData::RepayPendingManager::getInstance()) {
        for (int currency : {1, 2, 3}) waiting->request(currency, getAccount());
    }
}

// ---- RepayRecordTask ----

RepayRecordTask::RepayRecordTask(const API::RepayRecordParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool RepayRecordTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const RepayRecordTask* theirs = sameClassAndAccount(*this, other);
    // All three fields must match: two requests for the same loan that differ only in type are not
    // duplicates of each other.
    return theirs != nullptr && theirs->param_.id == param_.id && theirs->param_.lid == param_.lid &&
           theirs->param_.type == param_.type;
}

std::shared_ptr<API::Url> RepayRecordTask::makeUrl() { return urlOnOwnSite(param_); }

void RepayRecordTask::onResponse(const std::shared_ptr<API::RepayRecordResponse>& response) {
    auto* manager = NData::RepayRecordManager::getInstance();
    if (!response->success) {
        manager->clearRecords(param_, getAccount());
        refuse(response->errorCode);
        return;
    }
    // The cast gives null when the reply holds no records or another list type, and that null is
    // passed on to the manager.
    manager->onRecordsLoaded(param_, getAccount(), std::dynamic_pointer_cast<NData::RepayRecordList>(response->records));
    finish();
}

void RepayRecordTask::onError(const std::shared_ptr<OS::Exception>& e) {
    // Uses the whole param as the key, as the success path does, so just this request's records
    // are cleared.
    NData::RepayRecordManager::getInstance()->clearRecords(param_, getAccount());
    fail(e);
}

}  // namespace TASK
}  // namespace Velmor
