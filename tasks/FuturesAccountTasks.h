#pragma once
// The tasks that change a futures account with a record the window fills: automatic margin
// (AutoConvertTask, "future/api/autoConvert.do"), fixed margin added to or taken from a
// position (FuturesAddFixedBondTask, FuturesSubFixedBondTask: "future/api/addFixedBond.do",
// "future/api/subtractFixedBond.do") and transfers between the spot and the futures account
// (FuturesTransferTask, "future/api/devolveFutureMoney.do").
//
// Success reloads the futures account of the task's account (a transfer also its spot
// balances: both changed), and so does an answer that does not say how the change ended. A refusal takes the futures table's message; the expired-session
// code also logs the account out. A transport failure fails with its exception and no
// message. A record whose site is not the account's is refused before anything is sent:
// the account's session belongs to its site.
//
// Threading: UI thread only.

#include <memory>

#include "core/Exception.h"
#include "rest/requests/AssetRequests.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/RequestParams.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

template <typename Request, typename Param>
class FuturesRecordTask : public RequestTask<Request> {
public:
    FuturesRecordTask(const Param& param, std::shared_ptr<NData::Account> account)
        : RequestTask<Request>(std::move(account)), param_(param) {}

    // Class and account.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        return this->isSameTaskOrAccount(other);
    }
    const Param& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override {
        return this->urlOnOwnSite(param_);
    }
    void onResponse(const std::shared_ptr<typename Request::ResponseType>& response) override {
        if (response->success) {
            accepted();
            this->finish();
            return;
        }
        refused(response->errorCode);
    }
    // The exchange took the change: reload what it changed.
    virtual void accepted();
    // Whether it took it is not known: reload what it would have changed.
    void reloadAfterUnknownOutcome() override { accepted(); }

private:
    void refused(int32_t code);

    const Param param_;
};


class AutoConvertTask : public FuturesRecordTask<API::AutoConvertRequest, API::AutoConvertParam> {
    using Base = FuturesRecordTask<API::AutoConvertRequest, API::AutoConvertParam>;
    VELMOR_CLASS_ID(AutoConvertTask, Base)
public:
    using Base::Base;
};

class FuturesAddFixedBondTask : public FuturesRecordTask<API::FuturesAddFixedBondRequest, API::FuturesFixedBondParam> {
    using Base = FuturesRecordTask<API::FuturesAddFixedBondRequest, API::FuturesFixedBondParam>;
    VELMOR_CLASS_ID(FuturesAddFixedBondTask, Base)
public:
    using Base::Base;
};

class FuturesSubFixedBondTask : public FuturesRecordTask<API::FuturesSubFixedBondRequest, API::FuturesFixedBondParam> {
    using Base = FuturesRecordTask<API::FuturesSubFixedBondRequest, API::FuturesFixedBondParam>;
    VELMOR_CLASS_ID(FuturesSubFixedBondTask, Base)
public:
    using Base::Base;
};

class FuturesTransferTask : public FuturesRecordTask<API::FuturesTransferRequest, API::FuturesTransferParam> {
    using Base = FuturesRecordTask<API::FuturesTransferRequest, API::FuturesTransferParam>;
    VELMOR_CLASS_ID(FuturesTransferTask, Base)
public:
    using Base::Base;

protected:
    void accepted() override;
};

}  // namespace TASK
}  // namespace Velmor
