/*
 * Ties a task to its account, so that tasks can be compared by account and an expired session
 * reported under the account's name; it also overwrites secret strings.
 */
#include "tasks/AccountTask.h"

#include <algorithm>

#include "model/AccountManager.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(AccountTask);

bool AccountTask::isSameTaskOrAccount(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    const std::shared_ptr<NData::Account> theirs = getTaskAccount(other);
    // A null account_ is ruled out first, or two tasks without an account would match.
    return account_ && theirs == account_;
}

void AccountTask::reportSessionExpired() const {
    if (!account_) return;
    if (auto* manager = NData::AccountManager::getInstance()) manager->handleSessionExpired(account_->getName());
}

std::shared_ptr<NData::Account> getTaskAccount(const std::shared_ptr<OS::Task>& task) {
    if (!task || !task->isInstanceOf(AccountTask::classId)) return nullptr;
    return static_cast<const AccountTask&>(*task).getAccount();
}

void wipeSecret(std::string& secret) {
    // The volatile writes are kept by the compiler, which could otherwise drop zeros written just
    // before the string is emptied.
    volatile char* p = secret.empty() ? nullptr : &secret[0];
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
    secret.shrink_to_fit();
}

}  // namespace TASK
}  // namespace Velmor
