#pragma once
// The tasks that place, cancel and close futures orders for one account:
// - FuturesTradeTask: one limit or market order ("future/api/trade.do");
// - FuturesTrailTradeTask: one trail order ("future/api/tradeTrack.do");
// - FuturesOrderCancelTask, FuturesTrailCancelTask: one order, one trail order;
// - FuturesBatchCancelTask: several orders of one contract in one request;
// - FuturesBatchCancelAllTask: every open order of one coin, in batches of at most
//   kMaxBatchCancelIds ids per contract, one batch after the other;
// - FuturesDealAllTask: closes a whole position of one contract and side at market.
//
// A request that moves money goes out at most once per action: while a task is registered,
// a second order of the same class for the account, a second cancel of the same order and a
// second close of the same position are dropped by the task manager.
//
// Futures refusals take the futures error table's message, trail refusals the strategy
// table's; either expired-session code (20000, 10000) logs the account out. The cancels
// report how they ended to the order managers, so a failed cancel leaves the order
// cancellable again with its reason. A record whose site is not the account's is refused
// before anything is sent: the account's session belongs to its site. What a request
// changed is reloaded for the task's own account (the current one may be another by then);
// after an answer that does not say how the request ended, so are the lists it may have
// changed.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/TaskSequence.h"
#include "rest/requests/FuturesRequests.h"
#include "rest/requests/RequestParams.h"
#include "rest/tasks/RequestTask.h"

namespace Velmor {
namespace TASK {

// At most this many ids go into one batch cancel.
constexpr size_t kMaxBatchCancelIds = 20;

// Whether a refusal code means the account's session is gone (futures or strategy code).
bool isFuturesSessionExpired(int32_t code);

// What a futures request may have changed besides the account's figures.
enum FuturesLists { kFuturesOpenOrders = 1, kFuturesTrailOrders = 2, kFuturesPositions = 4 };
// Reloads the account's futures figures and, for the coin ("BTC", "LTC"; both when empty,
// as for a contract no longer listed), the lists named.
void reloadFuturesOf(const std::shared_ptr<NData::Account>& account, const std::string& coin, int lists);
// "BTC" for the symbol "0", "LTC" otherwise.
std::string futuresCoinOfSymbol(const std::string& symbol);

// The ends every futures request task shares.
template <typename Request>
class FuturesRequestTask : public RequestTask<Request> {
protected:
    using RequestTask<Request>::RequestTask;
    // Accepted: the task's account's futures account is reloaded when the request moved
    // margin, then the task ends.
    void accepted(bool refreshFuturesAccount);
    // Refused with `code`: the message, the session check, and the task fails.
    void refused(int32_t code, std::wstring message);
};

class FuturesTradeTask : public FuturesRequestTask<API::FuturesTradeRequest> {
    VELMOR_CLASS_ID(FuturesTradeTask, RequestTask<API::FuturesTradeRequest>)
public:
    FuturesTradeTask(const API::FuturesTradeParam& param, std::shared_ptr<NData::Account> account);
    // Class and account: one order at a time per account.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::FuturesTradeParam& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesTradeResponse>& response) override;
    void reloadAfterUnknownOutcome() override;

private:
    API::FuturesTradeParam param_;
};

class FuturesTrailTradeTask : public FuturesRequestTask<API::FuturesTrailTradeRequest> {
    VELMOR_CLASS_ID(FuturesTrailTradeTask, RequestTask<API::FuturesTrailTradeRequest>)
public:
    FuturesTrailTradeTask(const API::FuturesTrailTradeParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::FuturesTrailTradeParam& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesTrailTradeResponse>& response) override;
    void reloadAfterUnknownOutcome() override;

private:
    API::FuturesTrailTradeParam param_;
};

// The three cancels: same account, order ids and contract make a duplicate.
template <typename Request>
class FuturesCancelTaskBase : public FuturesRequestTask<Request> {
public:
    FuturesCancelTaskBase(const API::FuturesCancelParam& param, std::shared_ptr<NData::Account> account)
        : FuturesRequestTask<Request>(std::move(account)), param_(param) {}
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::FuturesCancelParam& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    // The coin's open orders (trail orders for the trail cancel).
    void reloadAfterUnknownOutcome() override;

    API::FuturesCancelParam param_;
};

class FuturesOrderCancelTask : public FuturesCancelTaskBase<API::FuturesOrderCancelRequest> {
    VELMOR_CLASS_ID(FuturesOrderCancelTask, RequestTask<API::FuturesOrderCancelRequest>)
public:
    using FuturesCancelTaskBase::FuturesCancelTaskBase;

protected:
    void onResponse(const std::shared_ptr<API::FuturesOrderCancelResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
};

class FuturesBatchCancelTask : public FuturesCancelTaskBase<API::FuturesBatchCancelRequest> {
    VELMOR_CLASS_ID(FuturesBatchCancelTask, RequestTask<API::FuturesBatchCancelRequest>)
public:
    using FuturesCancelTaskBase::FuturesCancelTaskBase;

protected:
    void onResponse(const std::shared_ptr<API::FuturesBatchCancelResponse>& response) override;
};

class FuturesTrailCancelTask : public FuturesCancelTaskBase<API::FuturesTrailCancelRequest> {
    VELMOR_CLASS_ID(FuturesTrailCancelTask, RequestTask<API::FuturesTrailCancelRequest>)
public:
    using FuturesCancelTaskBase::FuturesCancelTaskBase;

protected:
    void onResponse(const std::shared_ptr<API::FuturesTrailCancelResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
};

class FuturesDealAllTask : public FuturesRequestTask<API::FuturesDealAllRequest> {
    VELMOR_CLASS_ID(FuturesDealAllTask, RequestTask<API::FuturesDealAllRequest>)
public:
    FuturesDealAllTask(const API::FuturesDealAllParam& param, std::shared_ptr<NData::Account> account);
    // Same account, contract and side: a second close of the same position.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::FuturesDealAllParam& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::FuturesDealAllResponse>& response) override;
    void reloadAfterUnknownOutcome() override;

private:
    API::FuturesDealAllParam param_;
};

// Cancels every open order of one coin: its batches are made when it first starts, from
// the account's open orders of each futures contract of the coin. A second cancel-all of the
// same coin and account while one is held is dropped (a double click sends nothing twice),
// and each batch goes through the task manager, so a batch of the same ids still held there
// is not sent again.
class FuturesBatchCancelAllTask : public OS::TaskSequence {
    VELMOR_CLASS_ID(FuturesBatchCancelAllTask, OS::TaskSequence)
public:
    FuturesBatchCancelAllTask(std::string coinWord, std::shared_ptr<NData::Account> account);

    // The task itself, or a cancel-all of the same coin for the same account.
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

    const std::shared_ptr<NData::Account>& getAccount() const { return account_; }
    // After a failed batch: its message and the ids that stay open: those of every batch not
    // sent, and those of the failed batch when it was refused. A batch whose answer did not
    // say how it went may have cancelled its orders: its ids are not among them.
    const std::wstring& getErrorText() const { return errorText_; }
    const std::vector<std::string>& getNotCancelledIds() const { return notCancelled_; }

protected:
    void onPrepare() override;
    void onChildStateChanged(const OS::Task& child) override;
    void startCurrent() override;

private:
    const std::string coinWord_;
    const std::shared_ptr<NData::Account> account_;
    std::wstring errorText_;
    std::vector<std::string> notCancelled_;
};

}  // namespace TASK
}  // namespace Velmor
