#pragma once
// The strategy order list tasks (finished and open orders of the iceberg, OCO, trail,
// trigger and TWAP kinds) and the cancel tasks, made per kind from its traits. Their only
// creators are the kinds' managers, through the factories StrategyOrderWiring hands them.
//
// List task: an answer with the orders replaces the stored list when it differs; a refusal
// clears it (the strategy table's message; the expired-session code also logs the account
// out); a failure that got no answer keeps the list and marks it stale. Duplicate rule: the
// same class, account and coin (the LTC list loads while the BTC one does).
//
// Cancel task: success only when the reply says so; then the pending manager removes the
// order and the task's own account reloads its balances. A refusal (or a cancel that could
// not be sent) marks the order cancel failed; after an answer that does not say how the
// cancel went, the order's outcome is unknown and the list is reloaded. Duplicate rule: same
// class, account and order id.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Exception.h"
#include "rest/ProtocolCodes.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/StrategyRequests.h"
#include "spot/SpotAccountManager.h"
#include "spot/SpotIcebergOrder.h"
#include "spot/SpotOcoOrder.h"
#include "spot/SpotTWAPOrder.h"
#include "spot/SpotTrailOrder.h"
#include "spot/SpotTriggerOrder.h"
#include "spot/StrategyErrorTable.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

// What the list and cancel tasks share: the record, its coin, the url on the account's own
// site (its session belongs there), and a duplicate rule of class, account and one field.
template <typename Request, typename Param, std::string Param::*same>
class SpotStrategyRequestTask : public RequestTask<Request> {
public:
    // Class, account and the record's `same` field (coin of a list, id of a cancel).
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        if (!this->isSameTaskOrAccount(other)) return false;
        if (other.get() == this) return true;
        return static_cast<const SpotStrategyRequestTask&>(*other).param_.*same == param_.*same;
    }

    const Param& getParam() const { return param_; }
    std::string getCoin() const { return NData::strategyCoinOf(param_.symbol); }

protected:
    SpotStrategyRequestTask(const Param& param, std::shared_ptr<NData::Account> account)
        : RequestTask<Request>(std::move(account)), param_(param) {}

    std::shared_ptr<API::Url> makeUrl() override {
        return this->urlOnOwnSite(param_);
    }

    // A refusal's message; the expired-session code also logs the account out.
    void failRefused(int errorCode) {
        this->errorText_ = NData::strategyErrorMessage(errorCode);
        if (errorCode == API::Code::kStrategySessionExpired) this->reportSessionExpired();
        this->fail(std::make_shared<OS::Exception>());
    }

    Param param_;
};

template <typename Request, typename Manager, typename List>
class SpotStrategyListTask
    : public SpotStrategyRequestTask<Request, API::StrategyOrdersParam, &API::StrategyOrdersParam::symbol> {
public:
    SpotStrategyListTask(const API::StrategyOrdersParam& param, std::shared_ptr<NData::Account> account)
        : SpotStrategyRequestTask<Request, API::StrategyOrdersParam, &API::StrategyOrdersParam::symbol>(
              param, std::move(account)) {}

protected:
    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        Manager* manager = Manager::getInstance();
        if (response->success) {
            if (manager)
                manager->onOrdersLoaded(this->getCoin(), std::dynamic_pointer_cast<List>(response->orders),
                                        this->getAccount());
            this->finish();
            return;
        }
        if (manager) manager->clearOrders(this->getCoin(), this->getAccount());
        this->failRefused(response->errorCode);
    }

    // No answer: what the list shows stays, marked stale.
    void onError(const std::shared_ptr<OS::Exception>& e) override {
        if (Manager* manager = Manager::getInstance()) manager->markStale(this->getCoin(), this->getAccount());
        this->fail(e);
    }
};

template <typename Request, typename Manager>
class SpotStrategyCancelTask
    : public SpotStrategyRequestTask<Request, API::StrategyCancelParam, &API::StrategyCancelParam::id> {
public:
    SpotStrategyCancelTask(const API::StrategyCancelParam& param, std::shared_ptr<NData::Account> account)
        : SpotStrategyRequestTask<Request, API::StrategyCancelParam, &API::StrategyCancelParam::id>(
              param, std::move(account)) {}

protected:
    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        report(response->success);
        if (response->success) {
            // The cancel freed what the order held: the balances of the account it was for.
            if (auto* spot = NData::SpotAccountManager::getInstance()) spot->loadAssets(this->getAccount());
            this->finish();
            return;
        }
        this->failRefused(response->errorCode);
    }

    // A cancel fails closed: the only failure after sending is one without an answer that
    // says how it went, so the order is not called failed. Its row says the outcome is
    // unknown, and the list asked for again (below, before this) tells where it stands.
    void onError(const std::shared_ptr<OS::Exception>& e) override {
        static_assert(Request::movesMoney(), "a cancel fails closed");
        if (!reported_) {
            reported_ = true;
            if (Manager* manager = Manager::getInstance())
                manager->onCancelOutcomeUnknown(this->getCoin(), this->param_.id, this->getAccount());
        }
        this->fail(e);
    }

    // The order may be cancelled or still open: the reloaded list tells.
    void reloadAfterUnknownOutcome() override {
        if (Manager* manager = Manager::getInstance()) manager->request(this->getCoin(), this->getAccount());
    }

    // A task that cannot even send (no url) must still release the order's cancel state.
    void run() override {
        RequestTask<Request>::run();
        if (this->getState() == OS::TASK_FAILED) report(false);
    }

private:
    void report(bool success) {
        if (reported_) return;
        reported_ = true;
        if (Manager* manager = Manager::getInstance())
            manager->onCancelResult(this->getCoin(), this->param_.id, success, this->getAccount());
    }

    bool reported_ = false;
};

// A kind's three tasks; each instantiation is a class of its own (own class id, own
// duplicate rule).
template <typename Kind>
class StrategyHistoryTask : public SpotStrategyListTask<typename Kind::OrdersRequest,
                                                        NData::StrategyOrderHistoryManager<Kind>,
                                                        NData::StrategyOrderList<Kind>> {
    VELMOR_CLASS_ID(StrategyHistoryTask, AccountTask)
    using Base = SpotStrategyListTask<typename Kind::OrdersRequest, NData::StrategyOrderHistoryManager<Kind>,
                                      NData::StrategyOrderList<Kind>>;

public:
    using Base::Base;
};
template <typename Kind>
const int StrategyHistoryTask<Kind>::classId = OS::allocateClassId();

template <typename Kind>
class StrategyPendingTask : public SpotStrategyListTask<typename Kind::OrdersRequest,
                                                        NData::StrategyOrderPendingManager<Kind>,
                                                        NData::StrategyOrderList<Kind>> {
    VELMOR_CLASS_ID(StrategyPendingTask, AccountTask)
    using Base = SpotStrategyListTask<typename Kind::OrdersRequest, NData::StrategyOrderPendingManager<Kind>,
                                      NData::StrategyOrderList<Kind>>;

public:
    using Base::Base;
};
template <typename Kind>
const int StrategyPendingTask<Kind>::classId = OS::allocateClassId();

template <typename Kind>
class StrategyCancelTask
    : public SpotStrategyCancelTask<typename Kind::CancelRequest, NData::StrategyOrderPendingManager<Kind>> {
    VELMOR_CLASS_ID(StrategyCancelTask, AccountTask)
    using Base = SpotStrategyCancelTask<typename Kind::CancelRequest, NData::StrategyOrderPendingManager<Kind>>;

public:
    using Base::Base;
};
template <typename Kind>
const int StrategyCancelTask<Kind>::classId = OS::allocateClassId();

}  // namespace TASK
}  // namespace Velmor
