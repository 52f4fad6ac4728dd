#pragma once
// How the lending managers start their loads. The tasks belong to the task layer, which
// comes later in the build order: it installs these factories at start-up. A factory not
// installed starts nothing.
//
// Threading: UI thread only.

#include <functional>
#include <memory>

#include "core/Task.h"
#include "model/Account.h"
#include "rest/requests/RequestParams.h"

namespace Velmor {
namespace NData {

struct LendingTaskFactories {
    using AccountPtr = std::shared_ptr<Account>;
    using TaskPtr = std::shared_ptr<OS::Task>;

    std::function<TaskPtr(const AccountPtr&)> borrowsAll;
    std::function<TaskPtr(const API::BorrowsParam&, const AccountPtr&)> borrows;
    std::function<TaskPtr(const API::BorrowRecordParam&, const AccountPtr&)> borrowHistory;
    std::function<TaskPtr(const API::BorrowRecordParam&, const AccountPtr&)> borrowPending;
    std::function<TaskPtr(const API::BorrowRecordParam&, const AccountPtr&)> repayPending;
    std::function<TaskPtr(int currency, const API::BorrowCancelParam&, const AccountPtr&)> borrowCancel;
    std::function<TaskPtr(const API::BorrowDetailParam&, const AccountPtr&)> borrowDetail;
    std::function<TaskPtr(const API::RepayRecordParam&, const AccountPtr&)> repayRecord;
};

LendingTaskFactories& lendingTaskFactories();
void setLendingTaskFactories(LendingTaskFactories factories);

// Hands the task to the task manager; false when there is none or it was dropped.
bool startLendingTask(const std::shared_ptr<OS::Task>& task);

}  // namespace NData
}  // namespace Velmor
