#pragma once
// Loads one account's positions of one coin ("BTC" or "LTC") from "future/api/holding.do"
// for the position manager, which starts it: the reply replaces the stored list; a refusal
// empties it, except the expired-session code, which keeps it and logs the account out. A
// transport failure leaves the list as it was (the positions are no less real for a lost
// answer).
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "rest/requests/FuturesRequests.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

class FuturesPositionRequestTask : public RequestTask<API::FuturesPositionRequest> {
    VELMOR_CLASS_ID(FuturesPositionRequestTask, RequestTask<API::FuturesPositionRequest>)
public:
    FuturesPositionRequestTask(std::string coin, std::shared_ptr<NData::Account> account);

    const std::string& getCoin() const { return coin_; }
    // Class, account and coin: the LTC positions load while the BTC ones do.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    std::string requestContext() const override { return coin_; }
    void onResponse(const std::shared_ptr<API::FuturesPositionResponse>& response) override;

private:
    const std::string coin_;
};

}  // namespace TASK
}  // namespace Velmor
