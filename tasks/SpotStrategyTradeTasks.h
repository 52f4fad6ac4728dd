#pragma once
// The ten tasks that place spot strategy orders: a buy and a sell class for each of the
// iceberg, OCO, trail, trigger and TWAP kinds. The two classes of a kind share the record,
// the request and the reply handling; they differ only in their class, so a second buy of
// a kind for an account is dropped while the first is registered, and a sell is not.
//
// A refusal takes the strategy table's message; the expired-session code also logs the
// account out. A transport failure fails with its exception and no message. The record's
// trade password is wiped once the request's form is built. A record whose site is not the
// account's is refused before anything is sent: the account's session belongs to its site.
// An answer that does not say how the order went fails with the outcome-unknown text and
// reloads the kind's open orders of the coin and the account's balances.
//
// Threading: UI thread only.

#include <memory>

#include "core/Exception.h"
#include "core/StringUtil.h"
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

template <typename Request, typename Param, typename PendingManager>
class SpotStrategyTradeTask : public RequestTask<Request> {
public:
    SpotStrategyTradeTask(const Param& param, std::shared_ptr<NData::Account> account)
        : RequestTask<Request>(std::move(account)), param_(param) {}
    ~SpotStrategyTradeTask() override { Util::secureErase(param_.tradePwd); }

    // Class and account.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        return this->isSameTaskOrAccount(other);
    }

    const Param& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override {
        std::shared_ptr<API::Url> url = this->urlOnOwnSite(param_);
        Util::secureErase(param_.tradePwd);
        return url;
    }

    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        if (response->success) {
            this->finish();
            return;
        }
        this->errorText_ = NData::strategyErrorMessage(response->errorCode);
        if (response->errorCode == API::Code::kStrategySessionExpired) this->reportSessionExpired();
        this->fail(std::make_shared<OS::Exception>());
    }

    void reloadAfterUnknownOutcome() override {
        if (auto* open = PendingManager::getInstance())
            open->request(NData::strategyCoinOf(param_.symbol), this->getAccount());
        if (auto* spot = NData::SpotAccountManager::getInstance()) spot->loadAssets(this->getAccount());
    }

private:
    Param param_;
};

using SpotIcebergTradeTask = SpotStrategyTradeTask<API::SpotIcebergTradeRequest, API::SpotIcebergTradeParam,
                                             NData::SpotIcebergOrderPendingManager>;
using SpotOcoTradeTask = SpotStrategyTradeTask<API::SpotOcoTradeRequest, API::SpotOcoTradeParam,
                                             NData::SpotOcoOrderPendingManager>;
using SpotTrailTradeTask = SpotStrategyTradeTask<API::SpotTrailTradeRequest, API::SpotTrailTradeParam,
                                             NData::SpotTrailOrderPendingManager>;
using SpotTriggerTradeTask = SpotStrategyTradeTask<API::SpotTriggerTradeRequest, API::SpotTriggerTradeParam,
                                             NData::SpotTriggerOrderPendingManager>;
using SpotTWAPTradeTask = SpotStrategyTradeTask<API::SpotTWAPTradeRequest, API::SpotTWAPTradeParam,
                                             NData::SpotTWAPOrderPendingManager>;

#define VELMOR_STRATEGY_TRADE_TASK(Name, Base)  \
    class Name : public Base {                  \
        VELMOR_CLASS_ID(Name, Base)             \
    public:                                     \
        using Base::Base;                       \
    };

VELMOR_STRATEGY_TRADE_TASK(SpotIcebergBuyTask, SpotIcebergTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotIcebergSellTask, SpotIcebergTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotOcoBuyTask, SpotOcoTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotOcoSellTask, SpotOcoTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTrailBuyTask, SpotTrailTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTrailSellTask, SpotTrailTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTriggerBuyTask, SpotTriggerTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTriggerSellTask, SpotTriggerTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTWAPBuyTask, SpotTWAPTradeTask)
VELMOR_STRATEGY_TRADE_TASK(SpotTWAPSellTask, SpotTWAPTradeTask)

#undef VELMOR_STRATEGY_TRADE_TASK

}  // namespace TASK
}  // namespace Velmor
