#pragma once
// The two switches of a futures account: the lever rate of one coin
// (FuturesCrossLeverRequestTask, "future/api/changeLeverRate.do") and the margin mode
// (FuturesMarginModeRequestTask, "future/api/switchPosition.do").
//
// Neither may be made while positions exist. Their starters wait until the account's
// positions are known (the lever rate: of its coin; the margin mode: of both coins), then
// either show the refusal or queue the task. The exchange may still refuse: the message
// window shows its text for the code (or the positions refusal when it has none). An
// expired session logs the account out and shows nothing. A switch whose answer never came
// (or says nothing readable) shows that its outcome is unknown and reloads the account.
//
// Success: the new lever rate goes into the futures account; a new margin mode reloads it.
//
// Threading: UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "futures/FuturesAccountManager.h"
#include "rest/ProtocolCodes.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/tasks/RequestTask.h"
#include "tasks/FuturesSwitchMessages.h"

namespace Velmor {
namespace TASK {

// What the two switches share: the duplicate rule and what a refusal does.
template <typename Request>
class FuturesSwitchTask : public RequestTask<Request> {
public:
    // Class and account.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override {
        return this->isSameTaskOrAccount(other);
    }

protected:
    using RequestTask<Request>::RequestTask;

    // Whether the switch was made is not known: the reloaded account tells.
    void reloadAfterUnknownOutcome() override {
        if (auto* manager = NData::FuturesAccountManager::getInstance()) manager->requestFuturesAccount(this->getAccount());
    }
    // No readable answer: the message window says so, as it says a refusal.
    void onError(const std::shared_ptr<OS::Exception>& e) override {
        showFuturesSwitchMessage(this->errorText_);
        this->fail(e);
    }

    // What was asked, as the refusal names it ("20倍杠杆", "全仓").
    virtual std::wstring asked() const = 0;

    // The exchange refused: an expired session logs the account out and shows nothing;
    // anything else is shown in the message window (and kept as the error text).
    void refused(int32_t code) {
        if (code == API::Code::kFuturesSessionExpired) {
            this->reportSessionExpired();
        } else {
            this->errorText_ = futuresSwitchRefusal(code, asked());
            showFuturesSwitchMessage(this->errorText_);
        }
        this->fail(std::make_shared<OS::Exception>());
    }
};

class FuturesCrossLeverRequestTask : public FuturesSwitchTask<API::FuturesCrossLeverRequest> {
    VELMOR_CLASS_ID(FuturesCrossLeverRequestTask, FuturesSwitchTask<API::FuturesCrossLeverRequest>)
public:
    // symbol 0 BTC, 1 LTC.
    FuturesCrossLeverRequestTask(int leverRate, int symbol, std::shared_ptr<NData::Account> account);

    // Queues the switch once the coin's positions are known, unless there are positions.
    static void start(int leverRate, int symbol, const std::shared_ptr<NData::Account>& account);

    int getLeverRate() const { return leverRate_; }
    int getSymbol() const { return symbol_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesCrossLeverResponse>& response) override;

    std::wstring asked() const override;

private:
    const int leverRate_;
    const int symbol_;
};

class FuturesMarginModeRequestTask : public FuturesSwitchTask<API::FuturesMarginModeRequest> {
    VELMOR_CLASS_ID(FuturesMarginModeRequestTask, FuturesSwitchTask<API::FuturesMarginModeRequest>)
public:
    // direction "1" cross margin, "2" fixed margin.
    FuturesMarginModeRequestTask(std::string direction, std::shared_ptr<NData::Account> account);

    // Queues the switch once the positions of both coins are known, unless there are any.
    static void start(const std::string& direction, const std::shared_ptr<NData::Account>& account);

    const std::string& getDirection() const { return direction_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesMarginModeResponse>& response) override;

    std::wstring asked() const override;

private:
    const std::string direction_;
};

}  // namespace TASK
}  // namespace Velmor
