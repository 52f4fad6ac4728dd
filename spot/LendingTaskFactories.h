#pragma once
// How the lending managers start their loads. The tasks belong to the task layer, which
// comes later in the build order: the program's composition root makes one set of these
// factories and hands it to each lending manager (attach). A manager given none, or a
// factory left empty, starts nothing.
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

// What a lending manager starts its loads with: the factories it was handed, which their
// owner keeps alive until it detaches them.
class LendingTaskUser {
public:
    void attach(const LendingTaskFactories& factories) { factories_ = &factories; }
    void detach() { factories_ = nullptr; }

protected:
    // The attached factories, or an empty set.
    const LendingTaskFactories& lendingTasks() const;

private:
    const LendingTaskFactories* factories_ = nullptr;
};

// Hands the task to the task manager; false when there is none or it was dropped.
bool startLendingTask(const std::shared_ptr<OS::Task>& task);

}  // namespace NData
}  // namespace Velmor
