/*
 * Connects the futures order managers to the tasks that serve them. Nothing is loaded here: the
 * function stores callbacks, and the managers call them later with a coin or an order and the
 * account concerned. Because the managers only see a general task, they need not know the task
 * classes.
 */
#include "tasks/FuturesOrderStartup.h"

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderDecoders.h"
#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/DataModel.h"
#include "tasks/FuturesEntrustDetailTask.h"
#include "tasks/FuturesOrderListTasks.h"
#include "tasks/FuturesOrderTasks.h"

namespace Velmor {
namespace TASK {

namespace {

using AccountPtr = std::shared_ptr<NData::Account>;

// Builds a cancel for either kind of order. Both tasks take the same record, so the flag alone
// decides which request is sent and which manager hears the result.
std::shared_ptr<OS::Task> cancelTask(const std::string& site, const std::string& orderId,
                                     const std::string& contractId, const AccountPtr& account, bool trail) {
    API::FuturesCancelParam param;
    param.site = site;
    param.orderId = orderId;
    param.contractId = contractId;
    if (trail) return std::make_shared<FuturesTrailCancelTask>(param, account);
    return std::make_shared<FuturesOrderCancelTask>(param, account);
}

}  // namespace

// The callbacks capture nothing, so they stay valid after this function returns. Each looks up its
// manager when it runs, not when it is registered.
void installFuturesOrderSteps() {
    using NData::DataModelStep;
    // The lambda calls getInstance for its effect and drops the result; the manager is reached
    // when the start-up runs this step.
    NData::setDataModelStep(DataModelStep::FuturesOrderPendingManager,
                            [] { NData::FuturesOrderPendingManager::getInstance(); });
    NData::setDataModelStep(DataModelStep::FuturesOrderHistoryManager,
                            [] { NData::FuturesOrderHistoryManager::getInstance(); });
    NData::installFuturesOrderDecoders();
    // The margin the account's open orders hold counts against its free margin.
    NData::FuturesAccountManager::setPendingBondSource([](const std::string& coin, const AccountPtr& account) {
        // The figure is asked for at each call, so it follows the orders the pending manager holds
        // at that moment.
        return NData::FuturesOrderPendingManager::getInstance()->getPendingBond(coin, account);
    });

    // The deals of one order go to the history's detail list.
    FuturesEntrustDetailTask::setDetailsTarget([](const API::FuturesDetailList& deals) {
        if (auto* history = NData::FuturesOrderHistoryManager::peekInstance()) history->onDetailsLoaded(deals);
    });

    // The return type is written out because make_shared would otherwise make the lambda return a
    // pointer to the concrete task class.
    NData::FuturesOrderPendingManager::setLoadTaskFactory(
        [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
            return std::make_shared<FuturesOrderPendingTask>(coin, account);
        });
    NData::FuturesOrderHistoryManager::setLoadTaskFactory(
        [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
            return std::make_shared<FuturesOrderHistoryTask>(coin, account);
        });
    // The plain and trail cancel factories differ only in the last argument to cancelTask;
    // swapping it would send an order id to the wrong kind of request.
    NData::FuturesOrderPendingManager::setCancelTaskFactory(
        [](const std::string& site, const std::string& id, const std::string& contract, const AccountPtr& account) {
            return cancelTask(site, id, contract, account, false);
        });
    NData::FuturesTrailOrderPendingManager::setLoadTaskFactory(
        [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
            return std::make_shared<FuturesTrailPendingTask>(makeTrailListParam(coin, account, false), account);
        });
    // The flag given to makeTrailListParam must agree with the task class: the flag sets the
    // status the server is asked for, while the class decides which manager receives the answer. A
    // mismatch would put open orders into the history list or the reverse.
    NData::FuturesTrailOrderHistoryManager::setLoadTaskFactory(
        [](const std::string& coin, const AccountPtr& account) -> std::shared_ptr<OS::Task> {
            return std::make_shared<FuturesTrailHistoryTask>(makeTrailListParam(coin, account, true), account);
        });
    NData::FuturesTrailOrderPendingManager::setCancelTaskFactory(
        [](const std::string& site, const std::string& id, const std::string& contract, const AccountPtr& account) {
            return cancelTask(site, id, contract, account, true);
        });
}

}  // namespace TASK
}  // namespace Velmor
