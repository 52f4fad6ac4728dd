#include "rest/tasks/SpotOrderTasks.h"

#include "model/AccountManager.h"
#include "rest/ProtocolCodes.h"
#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RequestSpotOrdersTask);
VELMOR_DEFINE_CLASS_ID(RequestCancelSpotOrderTask);

SpotOrderTaskHooks& SpotOrderTaskHooks::get() {
    VELMOR_DCHECK_UI_THREAD();
    static SpotOrderTaskHooks hooks;
    return hooks;
}

// ---- RequestSpotOrdersTask ----

RequestSpotOrdersTask::RequestSpotOrdersTask(const NData::RequestSpotOrdersParam& p) : param(p) {}

bool RequestSpotOrdersTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    auto o = std::dynamic_pointer_cast<RequestSpotOrdersTask>(other);
    if (!o) return false;
    return o->param.account == param.account && o->param.symbol == param.symbol &&
           o->param.currentPage == param.currentPage && o->param.pageLength == param.pageLength &&
           o->param.status == param.status;
}

void RequestSpotOrdersTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    auto url = API::SpotOrdersRequest::Url::create(param);
    request.send(
        new API::SpotOrdersRequest(param.account), url,
        [this](const auto& rq, const auto& r) { onResponse(rq, r); },
        [this](const auto& rq, const auto& e) { onError(rq, e); });
}

void RequestSpotOrdersTask::onCancel() {
    if (!request.inFlight()) completeCancel();
}

void RequestSpotOrdersTask::handOver(const std::shared_ptr<NData::SpotOrderList>& orders) {
    auto& hooks = SpotOrderTaskHooks::get();
    if (param.status == 0 && hooks.pendingOrdersLoaded)
        hooks.pendingOrdersLoaded(param.account, param.symbol, orders);
    else if (param.status == 2 && hooks.historyOrdersLoaded)
        hooks.historyOrdersLoaded(param.account, param.symbol, orders);
}

void RequestSpotOrdersTask::onResponse(const API::SpotOrdersRequest&,
                                       const std::shared_ptr<API::SpotOrdersResponse>& r) {
    response = r;
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    if (r->success) {
        handOver(r->orders);
        finish();
        return;
    }
    if (r->errorCode == API::Code::kSpotSessionExpired) {
        if (param.account) {
            if (auto* manager = NData::AccountManager::getInstance())
                manager->handleSessionExpired(param.account->getName());
        }
    } else {
        handOver(nullptr);
    }
    fail(std::make_shared<OS::Exception>());
}

void RequestSpotOrdersTask::onError(const API::SpotOrdersRequest&,
                                    const std::shared_ptr<OS::Exception>& e) {
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    auto& hooks = SpotOrderTaskHooks::get();
    if (hooks.ordersUnavailable) hooks.ordersUnavailable(param.account, param.symbol, param.status);
    fail(e);
}

// ---- RequestCancelSpotOrderTask ----

RequestCancelSpotOrderTask::RequestCancelSpotOrderTask(const NData::RequestCancelSpotOrderParam& p,
                                                       std::shared_ptr<NData::Account> a)
    : param(p), account(std::move(a)) {}

bool RequestCancelSpotOrderTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    auto o = std::dynamic_pointer_cast<RequestCancelSpotOrderTask>(other);
    if (!o) return false;
    return o->param.account == param.account && o->param.symbol == param.symbol &&
           o->param.orderId == param.orderId;
}

void RequestCancelSpotOrderTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    auto url = API::CancelSpotOrderRequest::Url::create(param);
    request.send(
        new API::CancelSpotOrderRequest(param.account), url,
        [this](const auto& rq, const auto& r) { onResponse(rq, r); },
        [this](const auto& rq, const auto& e) { onError(rq, e); });
}

void RequestCancelSpotOrderTask::onCancel() {
    if (!request.inFlight()) completeCancel();
}

void RequestCancelSpotOrderTask::report(bool success) {
    auto& hooks = SpotOrderTaskHooks::get();
    if (hooks.cancelResult) hooks.cancelResult(account, param.symbol, param.orderId, success);
}

void RequestCancelSpotOrderTask::onResponse(const API::CancelSpotOrderRequest&,
                                            const std::shared_ptr<API::CancelSpotOrderResponse>& r) {
    response = r;
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    report(r->success);
    if (r->success) finish();
    else fail(std::make_shared<OS::Exception>());
}

void RequestCancelSpotOrderTask::onError(const API::CancelSpotOrderRequest&,
                                         const std::shared_ptr<OS::Exception>& e) {
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    report(false);
    fail(e);
}

}  // namespace TASK
}  // namespace Velmor
