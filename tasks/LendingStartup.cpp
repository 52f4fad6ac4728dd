/*
 * Registers the lending model with the data layer's start-up and creates no lending list or
 * manager itself. installLendingSteps() stores one lambda per start-up step; a list or manager
 * comes to life when its step later runs and calls getInstance(). The reply decoders and the task
 * factories are not steps: they are installed during the call itself, through process-wide
 * setters. The managers therefore need no reference to the task classes, which are named here
 * alone.
 */
#include "tasks/LendingStartup.h"

#include "model/DataModel.h"
#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/BorrowPendingManager.h"
#include "spot/LendingDecoders.h"
#include "spot/LendingTaskFactories.h"
#include "spot/RepayPendingManager.h"
#include "spot/RepayRecordManager.h"
#include "tasks/BorrowTasks.h"
#include "tasks/RepayTasks.h"

namespace Velmor {
namespace TASK {

// The lambdas capture nothing, so the set stays valid after this function returns, and each call
// makes a new task.
void installLendingTaskFactories() {
    using AccountPtr = std::shared_ptr<NData::Account>;
    NData::LendingTaskFactories f;
    f.borrowsAll = [](const AccountPtr& a) { return std::make_shared<BorrowsAllTask>(a); };
    f.borrows = [](const API::BorrowsParam& p, const AccountPtr& a) { return std::make_shared<BorrowsTask>(p, a); };
    // borrowHistory, borrowPending and repayPending take the same parameter types, so the compiler
    // does not notice if two of their task classes are swapped.
    f.borrowHistory = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowHistoryTask>(p, a);
    };
    f.borrowPending = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowPendingTask>(p, a);
    };
    f.repayPending = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<RepayPendingTask>(p, a);
    };
    f.borrowCancel = [](int currency, const API::BorrowCancelParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowCancelTask>(currency, p, a);
    };
    f.borrowDetail = [](const API::BorrowDetailParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowDetailTask>(p, a);
    };
    f.repayRecord = [](const API::RepayRecordParam& p, const AccountPtr& a) {
        return std::make_shared<RepayRecordTask>(p, a);
    };
    NData::setLendingTaskFactories(std::move(f));
}

void installLendingSteps() {
    using NData::DataModelStep;
    using NData::setDataModelStep;
    setDataModelStep(DataModelStep::Account2BorrowPendingList, [] { NData::Account2BorrowPendingList::getInstance(); });
    setDataModelStep(DataModelStep::BorrowPendingManager, [] { NData::BorrowPendingManager::getInstance(); });
    setDataModelStep(DataModelStep::BorrowHistoryManager, [] { NData::BorrowHistoryManager::getInstance(); });
    setDataModelStep(DataModelStep::RepayPendingManager, [] { NData::RepayPendingManager::getInstance(); });
    setDataModelStep(DataModelStep::BorrowAccountList, [] { NData::BorrowAccountList::getInstance(); });
    // The one step with a second action: the manager is made first, then its account services are
    // installed, so both happen at this point of the start-up.
    setDataModelStep(DataModelStep::BorrowAccountManager, [] {
        NData::BorrowAccountManager::getInstance();
        NData::BorrowAccountManager::installAccountServices();
    });
    setDataModelStep(DataModelStep::BorrowDetailManager, [] { NData::BorrowDetailManager::getInstance(); });
    setDataModelStep(DataModelStep::RepayRecordManager, [] { NData::RepayRecordManager::getInstance(); });
    NData::installLendingDecoders();
    installLendingTaskFactories();
}

}  // namespace TASK
}  // namespace Velmor
