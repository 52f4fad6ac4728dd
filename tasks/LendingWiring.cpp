/*
 * Owns one set of lending task factories and lends it to the six managers that start loads.
 * Control reaches a manager by one of two paths: the start-up runs the entries of steps(), or a
 * test calls attachManagers(). Both go through give(), which fetches the manager and attaches
 * factories_. The destructor walks the same six managers and detaches those that exist. A manager
 * added to one of these three lists belongs in the other two as well.
 */
#include "tasks/LendingWiring.h"

#include "spot/BorrowAccountList.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowDetailManager.h"
#include "spot/BorrowHistoryManager.h"
#include "spot/BorrowPendingManager.h"
#include "spot/LendingDecoders.h"
#include "spot/RepayPendingManager.h"
#include "spot/RepayRecordManager.h"
#include "tasks/BorrowTasks.h"
#include "tasks/RepayTasks.h"

namespace Velmor {
namespace TASK {

namespace {

// Returned by value to initialise the const member, so the set is complete before a manager can
// see it and does not change afterwards. The lambdas hold no pointer to the wiring.
NData::LendingTaskFactories makeLendingTaskFactories() {
    using AccountPtr = std::shared_ptr<NData::Account>;
    NData::LendingTaskFactories f;
    f.borrowsAll = [](const AccountPtr& a) { return std::make_shared<BorrowsAllTask>(a); };
    f.borrows = [](const API::BorrowsParam& p, const AccountPtr& a) { return std::make_shared<BorrowsTask>(p, a); };
    f.borrowHistory = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowHistoryTask>(p, a);
    };
    f.borrowPending = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowPendingTask>(p, a);
    };
    f.repayPending = [](const API::BorrowRecordParam& p, const AccountPtr& a) {
        return std::make_shared<RepayPendingTask>(p, a);
    };
    // The currency travels beside the parameter record, because the cancel task's constructor
    // takes it as a separate argument.
    f.borrowCancel = [](int currency, const API::BorrowCancelParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowCancelTask>(currency, p, a);
    };
    f.borrowDetail = [](const API::BorrowDetailParam& p, const AccountPtr& a) {
        return std::make_shared<BorrowDetailTask>(p, a);
    };
    f.repayRecord = [](const API::RepayRecordParam& p, const AccountPtr& a) {
        return std::make_shared<RepayRecordTask>(p, a);
    };
    return f;
}

// Uses peekInstance() where give() uses getInstance(): taking the factories back during shutdown
// must not create a manager just to detach it.
template <typename Manager>
void detachIfAlive() {
    if (Manager* m = Manager::peekInstance()) m->detach();
}

}  // namespace

LendingWiring::LendingWiring() : factories_(makeLendingTaskFactories()) {}

// Members are destroyed after this body has run, so factories_ still exists while the managers let
// go of it.
LendingWiring::~LendingWiring() {
    detachIfAlive<NData::BorrowPendingManager>();
    detachIfAlive<NData::BorrowHistoryManager>();
    detachIfAlive<NData::RepayPendingManager>();
    detachIfAlive<NData::BorrowAccountManager>();
    detachIfAlive<NData::BorrowDetailManager>();
    detachIfAlive<NData::RepayRecordManager>();
}

// Defined in this source file although declared in the header, which works because its
// instantiations are all here.
template <typename Manager>
void LendingWiring::give() {
    if (Manager* m = Manager::getInstance()) m->attach(factories_);
}

// Six of the eight lambdas capture this, so the returned steps must not run after the wiring is
// destroyed. The two list steps capture nothing, since the lists take no factories. Each list
// comes directly before the manager of the same subject, for example BorrowAccountList before
// BorrowAccountManager.
std::vector<LendingWiring::Step> LendingWiring::steps() {
    using NData::DataModelStep;
    return {
        {DataModelStep::Account2BorrowPendingList, [] { NData::Account2BorrowPendingList::getInstance(); }},
        {DataModelStep::BorrowPendingManager, [this] { give<NData::BorrowPendingManager>(); }},
        {DataModelStep::BorrowHistoryManager, [this] { give<NData::BorrowHistoryManager>(); }},
        {DataModelStep::RepayPendingManager, [this] { give<NData::RepayPendingManager>(); }},
        {DataModelStep::BorrowAccountList, [] { NData::BorrowAccountList::getInstance(); }},
        {DataModelStep::BorrowAccountManager, [this] { give<NData::BorrowAccountManager>(); }},
        {DataModelStep::BorrowDetailManager, [this] { give<NData::BorrowDetailManager>(); }},
        {DataModelStep::RepayRecordManager, [this] { give<NData::RepayRecordManager>(); }},
    };
}

void LendingWiring::attachManagers() {
    give<NData::BorrowPendingManager>();
    give<NData::BorrowHistoryManager>();
    give<NData::RepayPendingManager>();
    give<NData::BorrowAccountManager>();
    give<NData::BorrowDetailManager>();
    give<NData::RepayRecordManager>();
}

void LendingWiring::putDecoders(API::TradingRecordDecoders& decoders) { NData::putLendingDecoders(decoders); }

}  // namespace TASK
}  // namespace Velmor
