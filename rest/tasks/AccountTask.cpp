/*
 * Matches tasks by the account they hold, and passes an expired session to the account manager by
 * account name.
 */
#include "rest/tasks/AccountTask.h"

#include "model/AccountManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(AccountTask);

bool AccountTask::isSameTaskOrAccount(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const std::shared_ptr<NData::Account> theirs = getTaskAccount(other);
    // Without the account_ test two tasks that both lack an account would match, null being equal
    // to null.
    return account_ && theirs == account_;
}

void AccountTask::reportSessionExpired() const {
    if (!account_) return;
    if (auto* manager = NData::AccountManager::getInstance()) manager->handleSessionExpired(account_->getName());
}

std::shared_ptr<NData::Account> getTaskAccount(const std::shared_ptr<OS::Task>& task) {
    if (!task || !task->isInstanceOf(AccountTask::classId)) return nullptr;
    // The class check above makes this downcast valid.
    return static_cast<const AccountTask&>(*task).getAccount();
}

}  // namespace TASK
}  // namespace Velmor
