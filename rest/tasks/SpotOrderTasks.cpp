#include "rest/tasks/SpotOrderTasks.h"

#include <exception>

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

namespace {

// The url of a record, or none when it cannot be built (an account whose site the site list
// does not hold): the task then fails instead of throwing out of the task manager.
template <typename Request, typename Param>
std::shared_ptr<API::Url> urlOrNone(const Param& param) {
    try {
        return Request::Url::create(param);
    } catch (const OS::Exception&) {
    } catch (const std::exception&) {
    }
    return nullptr;
}

void reportExpired(const std::shared_ptr<NData::Account>& account) {
    if (!account) return;
    if (auto* manager = NData::AccountManager::getInstance()) manager->handleSessionExpired(account->getName());
}

}  // namespace

void RequestSpotOrdersTask::run() {
    VELMOR_DCHECK_UI_THREAD();
    auto url = urlOrNone<API::SpotOrdersRequest>(param);
    if (!url) {
        auto& hooks = SpotOrderTaskHooks::get();
        if (hooks.ordersUnavailable) hooks.ordersUnavailable(param.account, param.symbol, param.status);
        fail(std::make_shared<OS::Exception>());
        return;
    }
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
        reportExpired(param.account);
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
    auto url = urlOrNone<API::CancelSpotOrderRequest>(param);
    if (!url) {
        // Nothing was sent: the order is cancellable again.
        report(false);
        fail(std::make_shared<OS::Exception>());
        return;
    }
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
    if (r->success) {
        finish();
        return;
    }
    // An expired session logs the account out, as for every other private request.
    if (r->errorCode == API::Code::kSpotSessionExpired) reportExpired(param.account);
    fail(std::make_shared<OS::Exception>());
}

void RequestCancelSpotOrderTask::onError(const API::CancelSpotOrderRequest&,
                                         const std::shared_ptr<OS::Exception>& e) {
    if (getState() != OS::TASK_RUNNING && getState() != OS::TASK_CANCELLING) return;
    report(false);
    // No answer that says how the cancel went (the request kind moves money): the order's
    // row shows the failure and the reloaded list shows where the order stands.
    static_assert(API::CancelSpotOrderRequest::movesMoney(), "a cancel fails closed");
    auto& hooks = SpotOrderTaskHooks::get();
    if (hooks.cancelOutcomeUnknown) hooks.cancelOutcomeUnknown(account, param.symbol);
    fail(e);
}

}  // namespace TASK
}  // namespace Velmor
