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
//
// Threading: UI thread only.

#include <memory>

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "rest/ProtocolCodes.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/StrategyRequests.h"
#include "spot/StrategyErrorTable.h"
#include "tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

template <typename Request, typename Param>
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
        if (param_.site != this->getAccount()->getFirstNamePart()) return nullptr;
        std::shared_ptr<API::Url> url = Request::Url::create(param_);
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

private:
    Param param_;
};

using SpotIcebergTradeTask = SpotStrategyTradeTask<API::SpotIcebergTradeRequest, API::SpotIcebergTradeParam>;
using SpotOcoTradeTask = SpotStrategyTradeTask<API::SpotOcoTradeRequest, API::SpotOcoTradeParam>;
using SpotTrailTradeTask = SpotStrategyTradeTask<API::SpotTrailTradeRequest, API::SpotTrailTradeParam>;
using SpotTriggerTradeTask = SpotStrategyTradeTask<API::SpotTriggerTradeRequest, API::SpotTriggerTradeParam>;
using SpotTWAPTradeTask = SpotStrategyTradeTask<API::SpotTWAPTradeRequest, API::SpotTWAPTradeParam>;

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
