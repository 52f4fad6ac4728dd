#pragma once
// Base of the tasks that act for one account: the account (held strongly from construction
// to destruction, so it outlives the task), the failure text a window shows, and the
// duplicate rules the task manager asks.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Task.h"
#include "model/Account.h"

namespace Velmor {
namespace TASK {

class AccountTask : public OS::Task {
    VELMOR_CLASS_ID(AccountTask, OS::Task)
public:
    const std::shared_ptr<NData::Account>& getAccount() const { return account_; }
    // Empty until a failure that has a message; never reset.
    const std::wstring& getErrorText() const { return errorText_; }

protected:
    explicit AccountTask(std::shared_ptr<NData::Account> account) : account_(std::move(account)) {}

    // The duplicate rules (the task manager asks a held task about a new one of its class):
    // "class and account": the task itself, or a task for the same account. A task without
    // an account duplicates nothing but itself (it fails at once anyway).
    bool isSameTaskOrAccount(const std::shared_ptr<OS::Task>& other) const;

    // Logs the account out and opens the login window (the session is gone).
    void reportSessionExpired() const;

    std::wstring errorText_;

private:
    const std::shared_ptr<NData::Account> account_;
};

// The account of an account-bound task; empty for any other task and for a task made
// without an account.
std::shared_ptr<NData::Account> getTaskAccount(const std::shared_ptr<OS::Task>& task);

}  // namespace TASK
}  // namespace Velmor
