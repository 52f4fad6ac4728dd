#include "rest/tasks/SpotOrderTasks.h"

#include "rest/ProtocolCodes.h"
#include "rest/tasks/SpotOrderTaskHooks.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(RequestSpotOrdersTask);
VELMOR_DEFINE_CLASS_ID(RequestCancelSpotOrderTask);

namespace {
// A task given no hooks reports to nobody.
std::shared_ptr<const SpotOrderTaskHooks> orNoHooks(std::shared_ptr<const SpotOrderTaskHooks> hooks) {
    return hooks ? std::move(hooks) : std::make_shared<const SpotOrderTaskHooks>();
}
}  // namespace

// ---- RequestSpotOrdersTask ----

RequestSpotOrdersTask::RequestSpotOrdersTask(const NData::RequestSpotOrdersParam& p,
                                             std::shared_ptr<const SpotOrderTaskHooks> hooks)
    : RequestTask(p.account), param(p), hooks_(orNoHooks(std::move(hooks))) {}

bool RequestSpotOrdersTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    // An answered load no longer runs (the task manager still holds it until the next turn):
    // a load asked for after its answer gets a page of its own.
    const OS::TaskState state = getState();
    if (state == OS::TASK_SUCCEEDED || state == OS::TASK_FAILED || state == OS::TASK_CANCELLED) return false;
    auto o = std::dynamic_pointer_cast<RequestSpotOrdersTask>(other);
    if (!o) return false;
    return o->param.account == param.account && o->param.symbol == param.symbol &&
           o->param.currentPage == param.currentPage && o->param.pageLength == param.pageLength &&
           o->param.status == param.status;
}

std::shared_ptr<API::Url> RequestSpotOrdersTask::makeUrl() { return API::SpotOrdersRequest::Url::create(param); }

void RequestSpotOrdersTask::reportUnavailable() {
    const SpotOrderTaskHooks& hooks = *hooks_;
    if (hooks.ordersUnavailable) hooks.ordersUnavailable(param.account, param.symbol, param.status);
}

void RequestSpotOrdersTask::onNothingSent() { reportUnavailable(); }

void RequestSpotOrdersTask::handOver(const std::shared_ptr<NData::SpotOrderList>& orders) {
    const SpotOrderTaskHooks& hooks = *hooks_;
    if (param.status == 0 && hooks.pendingOrdersLoaded)
        hooks.pendingOrdersLoaded(param.account, param.symbol, orders);
    else if (param.status == 2 && hooks.historyOrdersLoaded)
        hooks.historyOrdersLoaded(param.account, param.symbol, orders);
}

void RequestSpotOrdersTask::onResponse(const std::shared_ptr<API::SpotOrdersResponse>& r) {
    if (r->success) {
        handOver(r->orders);
        finish();
        return;
    }
    if (r->errorCode == API::Code::kSpotSessionExpired)
        reportSessionExpired();
    else
        handOver(nullptr);
    fail(std::make_shared<OS::Exception>());
}

void RequestSpotOrdersTask::onError(const std::shared_ptr<OS::Exception>& e) {
    reportUnavailable();
    fail(e);
}

// ---- RequestCancelSpotOrderTask ----

RequestCancelSpotOrderTask::RequestCancelSpotOrderTask(const NData::RequestCancelSpotOrderParam& p,
                                                       std::shared_ptr<NData::Account> a,
                                                       std::shared_ptr<const SpotOrderTaskHooks> hooks)
    : RequestTask(p.account), param(p), account(std::move(a)), hooks_(orNoHooks(std::move(hooks))) {}

bool RequestCancelSpotOrderTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    auto o = std::dynamic_pointer_cast<RequestCancelSpotOrderTask>(other);
    if (!o) return false;
    return o->param.account == param.account && o->param.symbol == param.symbol &&
           o->param.orderId == param.orderId;
}

std::shared_ptr<API::Url> RequestCancelSpotOrderTask::makeUrl() {
    return API::CancelSpotOrderRequest::Url::create(param);
}

void RequestCancelSpotOrderTask::report(bool success) {
    const SpotOrderTaskHooks& hooks = *hooks_;
    if (hooks.cancelResult) hooks.cancelResult(account, param.symbol, param.orderId, success);
}

void RequestCancelSpotOrderTask::onResponse(const std::shared_ptr<API::CancelSpotOrderResponse>& r) {
    report(r->success);
    if (r->success) {
        finish();
        return;
    }
    // An expired session logs the account out, as for every other private request.
    if (r->errorCode == API::Code::kSpotSessionExpired) reportSessionExpired();
    fail(std::make_shared<OS::Exception>());
}

// A cancel moves money: without an answer that says how it went, this runs before onError.
static_assert(API::CancelSpotOrderRequest::movesMoney(), "a cancel fails closed");

void RequestCancelSpotOrderTask::reloadAfterUnknownOutcome() {
    const SpotOrderTaskHooks& hooks = *hooks_;
    if (hooks.cancelOutcomeUnknown) hooks.cancelOutcomeUnknown(account, param.symbol, param.orderId);
}

void RequestCancelSpotOrderTask::onError(const std::shared_ptr<OS::Exception>& e) {
    // Without an answer the order was not refused: the row says the outcome is unknown (set
    // above, with the reload that shows where the order stands), never that the cancel failed.
    if (getErrorText() != API::kOutcomeUnknownText) report(false);
    fail(e);
}

}  // namespace TASK
}  // namespace Velmor
