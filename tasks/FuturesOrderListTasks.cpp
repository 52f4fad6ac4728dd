/*
 * Loads order lists and trail-order lists for an account and passes each result to the manager
 * that shows it. Two shared base tasks do the request and the answer handling; their subclasses
 * only choose the status and the manager. The coin travels with the task, so an answer reaches the
 * right list even if the user has moved to another coin meanwhile.
 */
#include "tasks/FuturesOrderListTasks.h"

#include "futures/FuturesOrderHistoryManager.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "spot/StrategyErrorTable.h"
#include "tasks/FuturesOrderTasks.h"

namespace Velmor {
namespace TASK {

// isDuplicateOf compares these ids to tell an open list from a finished one. A new concrete list
// task needs its own id, or its loads would pass for those of another kind.
VELMOR_DEFINE_CLASS_ID(FuturesOrderPendingTask);
VELMOR_DEFINE_CLASS_ID(FuturesOrderHistoryTask);
VELMOR_DEFINE_CLASS_ID(FuturesTrailPendingTask);
VELMOR_DEFINE_CLASS_ID(FuturesTrailHistoryTask);

// ---- orders ----

FuturesOrderListTask::FuturesOrderListTask(std::string coin, std::shared_ptr<NData::Account> account,
                                           const char* status)
    : RequestTask(std::move(account)), coin_(std::move(coin)), status_(status) {}

// The class id must match before the cast: only then is the other task known to be a list task
// with a coin_. A pending "BTC" load and a history "BTC" load differ in class id, so both may run.
bool FuturesOrderListTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    if (!isSameTaskOrAccount(other) || other->getClassId() != getClassId()) return false;
    return static_cast<const FuturesOrderListTask&>(*other).coin_ == coin_;
}

std::shared_ptr<API::Url> FuturesOrderListTask::makeUrl() {
    API::FuturesOrderRequestParam param;
    param.site = getAccount()->getFirstNamePart();
    // Any coin other than "BTC" is sent as "1".
    param.symbol = coin_ == "BTC" ? "0" : "1";
    param.contractId = "-1";
    param.orderId = "-1";
    param.status = status_;
    // The site was just taken from the account, so the address is built directly, without the
    // urlOnOwnSite step the trail lists use.
    return API::FuturesOrderRequest::Url::create(param);
}

void FuturesOrderListTask::onResponse(const std::shared_ptr<API::FuturesOrderResponse>& response) {
    if (response->success) {
        // The manager gets the orders before finish(), so the list is already updated when the
        // task ends.
        loaded(response->orders);
        finish();
        return;
    }
    if (isFuturesSessionExpired(response->errorCode))
        reportSessionExpired();  // the lists stay as they were until the next login
    else
        refused();
    fail(std::make_shared<OS::Exception>());
}

FuturesOrderPendingTask::FuturesOrderPendingTask(std::string coin, std::shared_ptr<NData::Account> account)
    : FuturesOrderListTask(std::move(coin), std::move(account), "1") {}

// The cast gives null when the answer holds no list or an object of another type, and that null is
// passed on to the manager.
void FuturesOrderPendingTask::loaded(const std::shared_ptr<OS::Object>& orders) {
    NData::FuturesOrderPendingManager::getInstance()->onOrdersLoaded(
        coin_, std::dynamic_pointer_cast<NData::FuturesOrderList>(orders), getAccount());
}

void FuturesOrderPendingTask::refused() {
    NData::FuturesOrderPendingManager::getInstance()->clearOrders(coin_, getAccount());
}

FuturesOrderHistoryTask::FuturesOrderHistoryTask(std::string coin, std::shared_ptr<NData::Account> account)
    : FuturesOrderListTask(std::move(coin), std::move(account), "2") {}

void FuturesOrderHistoryTask::loaded(const std::shared_ptr<OS::Object>& orders) {
    NData::FuturesOrderHistoryManager::getInstance()->onOrdersLoaded(
        coin_, std::dynamic_pointer_cast<NData::FuturesOrderList>(orders), getAccount());
}

void FuturesOrderHistoryTask::refused() {
    NData::FuturesOrderHistoryManager::getInstance()->clearOrders(coin_, getAccount());
}

// ---- trail orders ----

API::FuturesTrailOrdersParam makeTrailListParam(const std::string& coin, const std::shared_ptr<NData::Account>& account,
                                                bool history) {
    // The status values differ from those of plain orders: here "0" is open and "1" is finished,
    // while the order tasks send "1" for open and "2" for finished.
    API::FuturesTrailOrdersParam param;
    param.site = account->getFirstNamePart();
    param.symbol = coin == "BTC" ? "0" : "1";
    param.status = history ? "1" : "0";
    return param;
}

FuturesTrailListTask::FuturesTrailListTask(const API::FuturesTrailOrdersParam& param,
                                           std::shared_ptr<NData::Account> account)
    : RequestTask(std::move(account)), param_(param) {}

// Only the symbol is compared, because open and finished loads already differ in class id.
bool FuturesTrailListTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    if (!isSameTaskOrAccount(other) || other->getClassId() != getClassId()) return false;
    return static_cast<const FuturesTrailListTask&>(*other).param_.symbol == param_.symbol;
}

std::shared_ptr<API::Url> FuturesTrailListTask::makeUrl() {
    return urlOnOwnSite(param_);
}

void FuturesTrailListTask::onResponse(const std::shared_ptr<API::FuturesTrailOrdersResponse>& response) {
    // The cast on the first branch gives both branches a common type, a reference to the shared
    // base; the two managers are different classes and the conditional would not compile without
    // it.
    NData::FuturesTrailOrderManagerBase& manager =
        history() ? static_cast<NData::FuturesTrailOrderManagerBase&>(*NData::FuturesTrailOrderHistoryManager::getInstance())
                  : *NData::FuturesTrailOrderPendingManager::getInstance();
    if (response->success) {
        manager.onOrdersLoaded(getCoin(), std::dynamic_pointer_cast<NData::FuturesTrailOrderList>(response->trailOrders),
                               getAccount());
        finish();
        return;
    }
    // The list is emptied before the code is looked at, so an expired session clears trail orders
    // too, unlike the plain order lists above.
    manager.clearOrders(getCoin(), getAccount());
    errorText_ = NData::strategyErrorMessage(response->errorCode);
    if (isFuturesSessionExpired(response->errorCode)) reportSessionExpired();
    fail(std::make_shared<OS::Exception>());
}

}  // namespace TASK
}  // namespace Velmor
