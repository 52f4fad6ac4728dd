#pragma once
// The strategy order list tasks (finished and open orders of the iceberg, OCO, trail,
// trigger and TWAP kinds: ten classes) and the five cancel tasks. Their only creators are the
// kinds' managers, through the factories installSpotStrategyOrderTasks puts there.
//
// List task: an answer with the orders replaces the stored list when it differs; a refusal
// clears it (the strategy table's message; the expired-session code also logs the account
// out); a failure that got no answer keeps the list and marks it stale. Duplicate rule: the
// same class, account and coin (the LTC list loads while the BTC one does).
//
// Cancel task: success only when the reply says so; then the pending manager removes the
// order and the task's own account reloads its balances. A refusal or a failure marks the
// order cancel failed. Duplicate rule: same class, account and order id.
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
#include "tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

template <typename Request, typename Manager, typename List>
class SpotStrategyListTask : public RequestTask<Request> {
public:
    SpotStrategyListTask(const API::StrategyOrdersParam& param, std::shared_ptr<NData::Account> account)
        : RequestTask<Request>(std::move(account)), param_(param) {}

    // Class, account and coin.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        if (!this->isSameTaskOrAccount(other)) return false;
        if (other.get() == this) return true;
        return static_cast<const SpotStrategyListTask&>(*other).param_.symbol == param_.symbol;
    }

    const API::StrategyOrdersParam& getParam() const { return param_; }
    std::string getCoin() const { return NData::strategyCoinOf(param_.symbol); }

protected:
    std::shared_ptr<API::Url> makeUrl() override {
        // The account's session belongs to its own site.
        if (param_.site != this->getAccount()->getFirstNamePart()) return nullptr;
        return Request::Url::create(param_);
    }

    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        Manager* manager = Manager::getInstance();
        if (response->success) {
            if (manager) manager->onOrdersLoaded(getCoin(), std::dynamic_pointer_cast<List>(response->orders), this->getAccount());
            this->finish();
            return;
        }
        if (manager) manager->clearOrders(getCoin(), this->getAccount());
        this->errorText_ = NData::strategyErrorMessage(response->errorCode);
        if (response->errorCode == API::Code::kStrategySessionExpired) this->reportSessionExpired();
        this->fail(std::make_shared<OS::Exception>());
    }

    void onError(const std::shared_ptr<OS::Exception>& e) override {
        if (Manager* manager = Manager::getInstance()) manager->markStale(getCoin(), this->getAccount());
        this->fail(e);
    }

private:
    API::StrategyOrdersParam param_;
};

template <typename Request, typename Manager>
class SpotStrategyCancelTask : public RequestTask<Request> {
public:
    SpotStrategyCancelTask(const API::StrategyCancelParam& param, std::shared_ptr<NData::Account> account)
        : RequestTask<Request>(std::move(account)), param_(param) {}

    // Class, account and order id.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        if (!this->isSameTaskOrAccount(other)) return false;
        if (other.get() == this) return true;
        return static_cast<const SpotStrategyCancelTask&>(*other).param_.id == param_.id;
    }

    const API::StrategyCancelParam& getParam() const { return param_; }
    std::string getCoin() const { return NData::strategyCoinOf(param_.symbol); }

protected:
    std::shared_ptr<API::Url> makeUrl() override {
        if (param_.site != this->getAccount()->getFirstNamePart()) return nullptr;
        return Request::Url::create(param_);
    }

    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        report(response->success);
        if (response->success) {
            // The cancel freed what the order held: the balances of the account it was for.
            if (auto* spot = NData::SpotAccountManager::getInstance()) spot->loadAssets(this->getAccount());
            this->finish();
            return;
        }
        this->errorText_ = NData::strategyErrorMessage(response->errorCode);
        if (response->errorCode == API::Code::kStrategySessionExpired) this->reportSessionExpired();
        this->fail(std::make_shared<OS::Exception>());
    }

    void onError(const std::shared_ptr<OS::Exception>& e) override {
        report(false);
        this->fail(e);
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
            manager->onCancelResult(getCoin(), param_.id, success, this->getAccount());
    }

    API::StrategyCancelParam param_;
    bool reported_ = false;
};

#define VELMOR_STRATEGY_ORDER_TASKS(Kind)                                                                          \
    class Kind##HistoryTask                                                                                        \
        : public SpotStrategyListTask<API::Kind##OrdersRequest, NData::Kind##OrderHistoryManager,                  \
                                      NData::Kind##OrderList> {                                                    \
        VELMOR_CLASS_ID(Kind##HistoryTask, AccountTask)                                                            \
    public:                                                                                                        \
        using SpotStrategyListTask::SpotStrategyListTask;                                                          \
    };                                                                                                             \
    class Kind##PendingTask                                                                                        \
        : public SpotStrategyListTask<API::Kind##OrdersRequest, NData::Kind##OrderPendingManager,                  \
                                      NData::Kind##OrderList> {                                                    \
        VELMOR_CLASS_ID(Kind##PendingTask, AccountTask)                                                            \
    public:                                                                                                        \
        using SpotStrategyListTask::SpotStrategyListTask;                                                          \
    };                                                                                                             \
    class Kind##CancelTask                                                                                         \
        : public SpotStrategyCancelTask<API::Kind##CancelRequest, NData::Kind##OrderPendingManager> {             \
        VELMOR_CLASS_ID(Kind##CancelTask, AccountTask)                                                             \
    public:                                                                                                        \
        using SpotStrategyCancelTask::SpotStrategyCancelTask;                                                      \
    };

VELMOR_STRATEGY_ORDER_TASKS(SpotIceberg)
VELMOR_STRATEGY_ORDER_TASKS(SpotOco)
VELMOR_STRATEGY_ORDER_TASKS(SpotTrail)
VELMOR_STRATEGY_ORDER_TASKS(SpotTrigger)
VELMOR_STRATEGY_ORDER_TASKS(SpotTWAP)

#undef VELMOR_STRATEGY_ORDER_TASKS

// Puts the ten list tasks' and five cancel tasks' factories into the managers.
void installSpotStrategyOrderTasks();

}  // namespace TASK
}  // namespace Velmor
