/*
 * Builds the lambdas that turn a coin or an order id, plus an account, into a task, and hands them
 * to the order managers in two start-up steps. The constructor makes the factories and the margin
 * source; steps() only describes the work, which happens when a step is run. Data also flows back
 * through the margin source, by which the account manager can get the pending orders' margin. The
 * steps capture this, so the object has to outlive any step list still to be run. Destruction
 * detaches the managers that exist.
 */
#include "tasks/FuturesOrderWiring.h"

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderDecoders.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "tasks/FuturesOrderListTasks.h"
#include "tasks/FuturesOrderTasks.h"

namespace Velmor {
namespace TASK {

namespace {

using AccountPtr = std::shared_ptr<NData::Account>;

// Plain and trailing cancels both take their parameter from here, so the same three fields
// identify the order in either case.
API::FuturesCancelParam futuresCancelParam(const std::string& site, const std::string& orderId,
                                           const std::string& contractId) {
    API::FuturesCancelParam param;
    param.site = site;
    param.orderId = orderId;
    param.contractId = contractId;
    return param;
}

// The lambdas capture nothing: each call builds a new task from its arguments alone, and does not
// queue it.
NData::FuturesOrderTaskFactories makeFuturesOrderTaskFactories() {
    NData::FuturesOrderTaskFactories f;
    f.pending = [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        return std::make_shared<FuturesOrderPendingTask>(coin, account);
    };
    f.history = [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        return std::make_shared<FuturesOrderHistoryTask>(coin, account);
    };
    f.cancel = [](const std::string& site, const std::string& id, const std::string& contract,
                  const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        return std::make_shared<FuturesOrderCancelTask>(futuresCancelParam(site, id, contract), account);
    };
    f.trailPending = [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        // The last argument tells the two trailing lists apart: false here for the open orders,
        // true below for the finished ones.
        return std::make_shared<FuturesTrailPendingTask>(makeTrailListParam(coin, account, false), account);
    };
    f.trailHistory = [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        return std::make_shared<FuturesTrailHistoryTask>(makeTrailListParam(coin, account, true), account);
    };
    f.trailCancel = [](const std::string& site, const std::string& id, const std::string& contract,
                       const AccountPtr& account) -> std::shared_ptr<OS::Task> {
        return std::make_shared<FuturesTrailCancelTask>(futuresCancelParam(site, id, contract), account);
    };
    return f;
}

// Uses peekInstance rather than getInstance, so that teardown does not make a manager merely to
// detach it.
template <typename Manager>
void detachIfAlive() {
    if (Manager* m = Manager::peekInstance()) m->detach();
}

}  // namespace

FuturesOrderWiring::FuturesOrderWiring()
    : factories_(makeFuturesOrderTaskFactories()),
      // The margin the account's open orders hold counts against its free margin.
      pendingBond_([](const std::string& coin, const AccountPtr& account) {
          // The manager is looked up on each call instead of being captured, so the source holds
          // no pointer that could go stale. Without a manager the margin counts as 0.0.
          auto* pending = NData::FuturesOrderPendingManager::getInstance();
          return pending ? pending->getPendingBond(coin, account) : 0.0;
      }) {}

FuturesOrderWiring::~FuturesOrderWiring() {
    // The margin source is withdrawn before the pending-order manager it reads is detached.
    if (auto* accounts = NData::FuturesAccountManager::peekInstance()) accounts->detachPendingBond();
    detachIfAlive<NData::FuturesOrderPendingManager>();
    detachIfAlive<NData::FuturesOrderHistoryManager>();
    detachIfAlive<NData::FuturesTrailOrderPendingManager>();
    detachIfAlive<NData::FuturesTrailOrderHistoryManager>();
}

template <typename Manager>
void FuturesOrderWiring::give() {
    if (Manager* m = Manager::getInstance()) m->attach(factories_);
}

// Each call builds a fresh list. The open-order step comes first, and each step serves the plain
// manager and then its trailing peer.
std::vector<FuturesOrderWiring::Step> FuturesOrderWiring::steps() {
    using NData::DataModelStep;
    return {
        {DataModelStep::FuturesOrderPendingManager,
         [this] {
             give<NData::FuturesOrderPendingManager>();
             give<NData::FuturesTrailOrderPendingManager>();
             // Comes after the pending manager has its factories, since the source handed over
             // here reads that manager.
             if (auto* accounts = NData::FuturesAccountManager::getInstance()) accounts->attachPendingBond(pendingBond_);
         }},
        {DataModelStep::FuturesOrderHistoryManager,
         [this] {
             give<NData::FuturesOrderHistoryManager>();
             give<NData::FuturesTrailOrderHistoryManager>();
         }},
    };
}

void FuturesOrderWiring::attachManagers() {
    // The range-for keeps the temporary vector alive until the loop ends, so the steps can be
    // called by reference.
    for (auto& step : steps()) step.second();
}

void FuturesOrderWiring::putDecoders(API::TradingRecordDecoders& decoders) {
    NData::putFuturesOrderDecoders(decoders);
}

}  // namespace TASK
}  // namespace Velmor
