/*
 * Sends the borrowing requests and passes their answers on to the managers that hold the borrow
 * data. Each request task builds its address with urlOnOwnSite; onResponse then calls finish for
 * an accepted request or refuse with the server's code, while onError, where overridden, handles a
 * request that failed otherwise. Where a manager is told of a result, that happens before the task
 * ends. The history and pending lists share all their code in BorrowRecordTask and differ in the
 * manager they fill.
 */
#include "tasks/BorrowTasks.h"

#include "core/NumberText.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowDetail.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowPendingManager.h"
#include "rest/WideNumbers.h"
#include "tasks/LendingTaskTexts.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(BorrowsTask);
VELMOR_DEFINE_CLASS_ID(BorrowsAllTask);
VELMOR_DEFINE_CLASS_ID(BorrowSubmitTask);
VELMOR_DEFINE_CLASS_ID(BorrowCancelTask);
VELMOR_DEFINE_CLASS_ID(BorrowDetailTask);
VELMOR_DEFINE_CLASS_ID(BorrowRecordTask);
VELMOR_DEFINE_CLASS_ID(BorrowHistoryTask);
VELMOR_DEFINE_CLASS_ID(BorrowPendingTask);

// ---- BorrowsTask ----

BorrowsTask::BorrowsTask(const API::BorrowsParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool BorrowsTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const BorrowsTask* theirs = sameClassAndAccount(*this, other);
    return theirs != nullptr && theirs->param_.symbol == param_.symbol;
}

std::shared_ptr<API::Url> BorrowsTask::makeUrl() { return urlOnOwnSite(param_); }

void BorrowsTask::onResponse(const std::shared_ptr<API::BorrowsResponse>& response) {
    if (!response->success) {
        refuse(response->errorCode);
        return;
    }
    if (!NData::BorrowAccountManager::getInstance()->onBorrowsLoaded(response, getAccount())) {
        // A currency the client does not know: its figures are kept out of every currency.
        errorText_ = kUnknownLendCurrencyText;
        fail(std::make_shared<OS::Exception>());
        return;
    }
    finish();
}

// ---- BorrowsAllTask ----

BorrowsAllTask::BorrowsAllTask(std::shared_ptr<NData::Account> account) : account_(std::move(account)) {
    if (account_) param_.site = account_->getFirstNamePart();
    param_.symbol = "1";
}

void BorrowsAllTask::onPrepare() {
    // BorrowsTask copies its param, so one param_ can serve as the template for all three:
    // changing the symbol in the next round leaves the earlier tasks alone.
    for (const char* symbol : {"1", "2", "3"}) {
        param_.symbol = symbol;
        addTask(std::make_shared<BorrowsTask>(param_, account_));
    }
}

// ---- BorrowSubmitTask ----

BorrowSubmitTask::BorrowSubmitTask(const API::BorrowSubmitParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool BorrowSubmitTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    // Neither the currency nor any other part of the order is compared: while one order of the
    // account runs, a second one counts as its duplicate.
    return other.get() == this || sameClassAndAccount(*this, other) != nullptr;
}

std::shared_ptr<API::Url> BorrowSubmitTask::makeUrl() { return urlOnOwnSite(param_); }

void BorrowSubmitTask::onResponse(const std::shared_ptr<API::BorrowSubmitResponse>& response) {
    if (!response->success) {
        // A nonzero resultCode wins over errorCode: 5 and 9 give 5, 0 and 9 give 9.
        refuse(response->resultCode != 0 ? response->resultCode : response->errorCode);
        return;
    }
    finish();
}

void BorrowSubmitTask::reloadAfterUnknownOutcome() {
    int32_t currency = 0;
    // A symbol that does not read as a number falls back to 3, as in
    // BorrowRecordTask::getCurrency: "2" reloads currency 2, "abc" reloads currency 3.
    if (Util::leadingInt32(param_.symbol, currency) != Util::NumberRead::Ok) currency = 3;
    reloadLending(currency);
}

// ---- BorrowCancelTask ----

BorrowCancelTask::BorrowCancelTask(int currency, const API::BorrowCancelParam& param,
                                   std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), currency_(currency), param_(param) {}

bool BorrowCancelTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const BorrowCancelTask* theirs = sameClassAndAccount(*this, other);
    return theirs != nullptr && theirs->param_.id == param_.id;
}

std::shared_ptr<API::Url> BorrowCancelTask::makeUrl() { return urlOnOwnSite(param_); }

void BorrowCancelTask::onResponse(const std::shared_ptr<API::BorrowCancelResponse>& response) {
    auto* manager = NData::BorrowPendingManager::getInstance();
    // Told on acceptance and refusal alike, and before refuse or finish, so that whoever reacts to
    // the end of the task finds the manager already informed.
    manager->onCancelResult(currency_, param_.id, response->success, getAccount());
    if (!response->success) {
        refuse(response->errorCode);
        return;
    }
    finish();
}

// A cancel fails closed: after sending, the only failure is an answer that does not say how
// it went. The borrow is not called failed: its row says the outcome is unknown, and the
// lists reloaded before this (reloadAfterUnknownOutcome) tell where it stands.
static_assert(API::BorrowCancelRequest::movesMoney(), "a cancel fails closed");

void BorrowCancelTask::onError(const std::shared_ptr<OS::Exception>& e) {
    NData::BorrowPendingManager::getInstance()->onCancelOutcomeUnknown(currency_, param_.id, getAccount());
    fail(e);
}

void BorrowCancelTask::reloadAfterUnknownOutcome() { reloadLending(currency_); }

// ---- BorrowDetailTask ----

BorrowDetailTask::BorrowDetailTask(const API::BorrowDetailParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool BorrowDetailTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const BorrowDetailTask* theirs = sameClassAndAccount(*this, other);
    // The type is part of the key: one id asked for with two types makes two separate loads, and
    // the manager calls below pass the type along too.
    return theirs != nullptr && theirs->param_.id == param_.id && theirs->param_.type == param_.type;
}

std::shared_ptr<API::Url> BorrowDetailTask::makeUrl() { return urlOnOwnSite(param_); }

void BorrowDetailTask::onResponse(const std::shared_ptr<API::BorrowDetailResponse>& response) {
    auto* manager = NData::BorrowDetailManager::getInstance();
    if (!response->success) {
        // A refusal clears the matches held under this id, type and account, so that older ones
        // are not taken for the current answer.
        manager->clearDetails(param_.id, param_.type, getAccount());
        refuse(response->errorCode);
        return;
    }
    // The cast gives null when the answer holds no list of this type, so the manager has to accept
    // a null list.
    manager->onDetailsLoaded(param_.id, param_.type, getAccount(),
                             std::dynamic_pointer_cast<NData::BorrowDetailList>(response->details));
    finish();
}

void BorrowDetailTask::onError(const std::shared_ptr<OS::Exception>& e) {
    NData::BorrowDetailManager::getInstance()->clearDetails(param_.id, param_.type, getAccount());
    fail(e);
}

// ---- BorrowRecordTask and its kinds ----

BorrowRecordTask::BorrowRecordTask(const API::BorrowRecordParam& param, std::shared_ptr<NData::Account> account)
    : LendingRequestTask(std::move(account)), param_(param) {}

bool BorrowRecordTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    // Class ids are compared at run time because history and pending tasks share this method: a
    // history load must not drop a pending load of the same currency. Equal ids also make the cast
    // below valid. A task without an account duplicates only itself.
    if (!other || other->getClassId() != getClassId() || !getAccount()) return false;
    const auto& theirs = static_cast<const BorrowRecordTask&>(*other);
    return theirs.getAccount() == getAccount() && theirs.param_.symbol == param_.symbol;
}

int BorrowRecordTask::getCurrency() const {
    int32_t currency = 0;
    // A symbol that is no number names no coin: cash, as every such value does.
    return Util::leadingInt32(param_.symbol, currency) == Util::NumberRead::Ok ? currency : 3;
}

std::shared_ptr<API::Url> BorrowRecordTask::makeUrl() { return urlOnOwnSite(param_); }

void BorrowRecordTask::onResponse(const std::shared_ptr<API::BorrowRecordResponse>& response) {
    if (!response->success) {
        // manager() is chosen by the derived class, so a refused history load clears this currency
        // in the history manager and leaves the pending one alone.
        manager().clearBorrows(getCurrency(), getAccount());
        refuse(response->errorCode);
        return;
    }
    manager().onBorrowsLoaded(std::dynamic_pointer_cast<NData::BorrowList>(response->borrows), getCurrency(),
                              getAccount());
    finish();
}

// A load that failed clears the list just as a refusal does, whereas BorrowCancelTask::onError
// only reports its outcome as unknown.
void BorrowRecordTask::onError(const std::shared_ptr<OS::Exception>& e) {
    manager().clearBorrows(getCurrency(), getAccount());
    fail(e);
}

// The base class reaches its list through this call alone. The pointer is dereferenced at once, so
// getInstance must not give null here.
NData::BorrowListManager& BorrowHistoryTask::manager() const { return *NData::BorrowHistoryManager::getInstance(); }
NData::BorrowListManager& BorrowPendingTask::manager() const { return *NData::BorrowPendingManager::getInstance(); }

}  // namespace TASK
}  // namespace Velmor
