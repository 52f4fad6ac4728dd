/*
 * Sends the futures requests that change orders or positions and brings the local lists back in
 * line afterwards. Each answer ends in accepted() or refused(), which handle the reload, the error
 * text and the expired session in one place. When the outcome stays unknown,
 * reloadAfterUnknownOutcome fetches the lists the request may have changed. Single cancels also
 * tell their order manager the result. The cancel-all is a sequence that cuts the open orders into
 * batch cancels and starts them in turn.
 */
#include "tasks/FuturesOrderTasks.h"

#include <type_traits>

#include "core/StringUtil.h"
#include "core/TaskManager.h"
#include "futures/FuturesAccountManager.h"
#include "futures/FuturesErrorTable.h"
#include "futures/FuturesOrder.h"
#include "futures/FuturesOrderPendingManager.h"
#include "futures/FuturesPositionManager.h"
#include "futures/FuturesTrailOrderManagers.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "rest/ProtocolCodes.h"
#include "spot/StrategyErrorTable.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(FuturesTradeTask);
VELMOR_DEFINE_CLASS_ID(FuturesTrailTradeTask);
VELMOR_DEFINE_CLASS_ID(FuturesOrderCancelTask);
VELMOR_DEFINE_CLASS_ID(FuturesBatchCancelTask);
VELMOR_DEFINE_CLASS_ID(FuturesTrailCancelTask);
VELMOR_DEFINE_CLASS_ID(FuturesDealAllTask);
VELMOR_DEFINE_CLASS_ID(FuturesBatchCancelAllTask);

// Both codes are tested because trail requests are refused through another table than plain ones.
bool isFuturesSessionExpired(int32_t code) {
    return code == API::Code::kFuturesSessionExpired || code == API::Code::kStrategySessionExpired;
}

std::string futuresCoinOfSymbol(const std::string& symbol) { return symbol == "0" ? "BTC" : "LTC"; }

// The account figures are requested whatever the flags say; the flags only add lists. For coin
// "BTC" and flags 1 | 4 = 5, the open orders and positions of BTC are reloaded, while 5 & 2 is 0
// and the trail orders are left alone.
void reloadFuturesOf(const std::shared_ptr<NData::Account>& account, const std::string& coin, int lists) {
    if (!account) return;
    if (auto* manager = NData::FuturesAccountManager::getInstance()) manager->requestFuturesAccount(account);
    for (const char* each : {"BTC", "LTC"}) {
        // An empty coin lets both names through. A name that is neither "BTC" nor "LTC" matches
        // none, so only the account figures are reloaded.
        if (!coin.empty() && coin != each) continue;
        if (lists & kFuturesOpenOrders) {
            if (auto* pending = NData::FuturesOrderPendingManager::getInstance()) pending->request(each, account);
        }
        if (lists & kFuturesTrailOrders) {
            if (auto* trail = NData::FuturesTrailOrderPendingManager::getInstance()) trail->request(each, account);
        }
        if (lists & kFuturesPositions) {
            if (auto* positions = NData::FuturesPositionManager::getInstance())
                positions->startPositionTask(each, account);
        }
    }
}

namespace {

// A negative code has no entry to look up: cast to unsigned, -1 would become 4294967295. It gives
// an empty text instead.
std::wstring futuresMessage(int32_t code) {
    return code < 0 ? std::wstring() : NData::futuresErrorMessage(static_cast<uint32_t>(code));
}

// A trail refusal's text: the strategy table's, but an expired futures session says so (the
// strategy table gives 20000 another meaning), and so does a code only the futures table
// explains (a contract that is no longer listed, 20028): a refusal never goes without a reason.
std::wstring trailMessage(int32_t code) {
    // This test must come before the strategy lookup, which would return its own text for the same
    // number.
    if (code == API::Code::kFuturesSessionExpired) return futuresMessage(code);
    std::wstring text = NData::strategyErrorMessage(code);
    return text.empty() ? futuresMessage(code) : text;
}

}  // namespace

template <typename Request>
void FuturesRequestTask<Request>::accepted(bool refreshFuturesAccount) {
    // The task's own account: the current one may be another by now.
    if (refreshFuturesAccount) {
        if (auto* manager = NData::FuturesAccountManager::getInstance()) manager->requestFuturesAccount(this->getAccount());
    }
    // this-> is required here: the base depends on the template parameter, so the plain name would
    // not be found.
    this->finish();
}

template <typename Request>
void FuturesRequestTask<Request>::refused(int32_t code, std::wstring message) {
    // The text must be in place before fail(): the cancel-all reads a batch's error text as soon
    // as that batch turns to failed.
    this->errorText_ = std::move(message);
    if (isFuturesSessionExpired(code)) this->reportSessionExpired();
    this->fail(std::make_shared<OS::Exception>());
}

// ---- FuturesTradeTask ----

FuturesTradeTask::FuturesTradeTask(const API::FuturesTradeParam& param, std::shared_ptr<NData::Account> account)
    : FuturesRequestTask(std::move(account)), param_(param) {}

bool FuturesTradeTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    return isSameTaskOrAccount(other);
}

std::shared_ptr<API::Url> FuturesTradeTask::makeUrl() {
    return urlOnOwnSite(param_);
}

void FuturesTradeTask::onResponse(const std::shared_ptr<API::FuturesTradeResponse>& response) {
    if (response->success)
        accepted(true);
    else
        refused(response->errorCode, futuresMessage(response->errorCode));
}

// For symbol "0" this reloads the BTC open orders and positions.
void FuturesTradeTask::reloadAfterUnknownOutcome() {
    // The order may be open, filled into a position, or not there at all.
    reloadFuturesOf(getAccount(), futuresCoinOfSymbol(param_.symbol), kFuturesOpenOrders | kFuturesPositions);
}

// ---- FuturesTrailTradeTask ----

FuturesTrailTradeTask::FuturesTrailTradeTask(const API::FuturesTrailTradeParam& param,
                                             std::shared_ptr<NData::Account> account)
    : FuturesRequestTask(std::move(account)), param_(param) {}

// The order's own values are not compared, so a second trail order with another price or amount
// still counts as a duplicate while the first is held.
bool FuturesTrailTradeTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    return isSameTaskOrAccount(other);
}

std::shared_ptr<API::Url> FuturesTrailTradeTask::makeUrl() {
    return urlOnOwnSite(param_);
}

void FuturesTrailTradeTask::onResponse(const std::shared_ptr<API::FuturesTrailTradeResponse>& response) {
    // A trail order holds nothing until it triggers.
    if (response->success)
        accepted(false);
    else
        refused(response->errorCode, trailMessage(response->errorCode));
}

// Only the trail list can have changed, but reloadFuturesOf requests the account figures as well.
void FuturesTrailTradeTask::reloadAfterUnknownOutcome() {
    reloadFuturesOf(getAccount(), futuresCoinOfSymbol(param_.symbol), kFuturesTrailOrders);
}

// ---- the cancels ----

template <typename Request>
bool FuturesCancelTaskBase<Request>::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    if (!this->isSameTaskOrAccount(other) || other->getClassId() != this->getClassId()) return false;
    const auto& theirs = static_cast<const FuturesCancelTaskBase&>(*other).param_;
    // The order ids are compared as one string. For a batch that is the joined list, so "11,12"
    // and "12,11" are not duplicates, nor are two batches that share only some ids.
    return theirs.orderId == param_.orderId && theirs.contractId == param_.contractId;
}

template <typename Request>
std::shared_ptr<API::Url> FuturesCancelTaskBase<Request>::makeUrl() {
    return this->urlOnOwnSite(param_);
}

template <typename Request>
void FuturesCancelTaskBase<Request>::reloadAfterUnknownOutcome() {
    // The request type settles the choice at compile time; single and batch cancels both fall to
    // the open orders.
    const int lists =
        std::is_same<Request, API::FuturesTrailCancelRequest>::value ? kFuturesTrailOrders : kFuturesOpenOrders;
    // A contract delivered meanwhile names no coin: both are reloaded.
    reloadFuturesOf(this->getAccount(), NData::coinOfContract(param_.contractId), lists);
}

// The template members are defined in this source file, so other units can only link to the
// versions instantiated here. A new request type needs its line in this list, placed after the
// member definitions.
template class FuturesRequestTask<API::FuturesTradeRequest>;
template class FuturesRequestTask<API::FuturesTrailTradeRequest>;
template class FuturesRequestTask<API::FuturesDealAllRequest>;
template class FuturesRequestTask<API::FuturesOrderCancelRequest>;
template class FuturesRequestTask<API::FuturesBatchCancelRequest>;
template class FuturesRequestTask<API::FuturesTrailCancelRequest>;
template class FuturesCancelTaskBase<API::FuturesOrderCancelRequest>;
template class FuturesCancelTaskBase<API::FuturesBatchCancelRequest>;
template class FuturesCancelTaskBase<API::FuturesTrailCancelRequest>;

void FuturesOrderCancelTask::onResponse(const std::shared_ptr<API::FuturesOrderCancelResponse>& response) {
    auto& pending = *NData::FuturesOrderPendingManager::getInstance();
    if (response->success) {
        // The manager hears the result before accepted() requests the account and ends the task.
        // The order id and contract together name the row.
        pending.onCancelResult(param_.orderId, param_.contractId, true, std::wstring(), getAccount());
        accepted(true);
        return;
    }
    // The message is kept in a variable because it is used twice: for the order's row and for the
    // task's error text.
    const std::wstring message = futuresMessage(response->errorCode);
    pending.onCancelResult(param_.orderId, param_.contractId, false, message, getAccount());
    refused(response->errorCode, message);
}

// A cancel fails closed: after sending, the only failure is an answer that does not say how
// the cancel went. The order is not called failed: its row says the outcome is unknown, and
// the lists reloaded before this (reloadAfterUnknownOutcome) tell where it stands.
static_assert(API::FuturesOrderCancelRequest::movesMoney() && API::FuturesTrailCancelRequest::movesMoney(),
              "a cancel fails closed");

void FuturesOrderCancelTask::onError(const std::shared_ptr<OS::Exception>& e) {
    NData::FuturesOrderPendingManager::getInstance()->onCancelOutcomeUnknown(param_.orderId, param_.contractId,
                                                                             getAccount());
    fail(e);
}

// No per-order result is reported to the pending manager here; the batch ends through the shared
// helpers alone.
void FuturesBatchCancelTask::onResponse(const std::shared_ptr<API::FuturesBatchCancelResponse>& response) {
    if (response->success)
        accepted(true);
    else
        refused(response->errorCode, futuresMessage(response->errorCode));
}

void FuturesTrailCancelTask::onResponse(const std::shared_ptr<API::FuturesTrailCancelResponse>& response) {
    auto& pending = *NData::FuturesTrailOrderPendingManager::getInstance();
    // The trail manager is told only whether the cancel worked; the reason goes into the task's
    // error text through refused().
    pending.onCancelResult(param_.orderId, param_.contractId, response->success, getAccount());
    // A trail order is a futures order: its cancel concerns the futures account.
    if (response->success)
        accepted(true);
    else
        refused(response->errorCode, trailMessage(response->errorCode));
}

// The row is marked before fail() ends the task, as for a plain order.
void FuturesTrailCancelTask::onError(const std::shared_ptr<OS::Exception>& e) {
    NData::FuturesTrailOrderPendingManager::getInstance()->onCancelOutcomeUnknown(param_.orderId, param_.contractId,
                                                                                  getAccount());
    fail(e);
}

// ---- FuturesDealAllTask ----

FuturesDealAllTask::FuturesDealAllTask(const API::FuturesDealAllParam& param, std::shared_ptr<NData::Account> account)
    : FuturesRequestTask(std::move(account)), param_(param) {}

// The type is part of the comparison, so the long and short positions of one contract can be
// closed at the same time.
bool FuturesDealAllTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    if (!isSameTaskOrAccount(other) || !other->isInstanceOf(classId)) return false;
    const auto& theirs = static_cast<const FuturesDealAllTask&>(*other).param_;
    return theirs.contractId == param_.contractId && theirs.type == param_.type;
}

std::shared_ptr<API::Url> FuturesDealAllTask::makeUrl() {
    return urlOnOwnSite(param_);
}

void FuturesDealAllTask::onResponse(const std::shared_ptr<API::FuturesDealAllResponse>& response) {
    if (response->success)
        accepted(true);
    else
        refused(response->errorCode, futuresMessage(response->errorCode));
}

// Open orders are reloaded along with positions, for the one coin the symbol names.
void FuturesDealAllTask::reloadAfterUnknownOutcome() {
    // The position may be closed, partly closed or still open.
    reloadFuturesOf(getAccount(), futuresCoinOfSymbol(param_.symbol), kFuturesOpenOrders | kFuturesPositions);
}

// ---- FuturesBatchCancelAllTask ----

FuturesBatchCancelAllTask::FuturesBatchCancelAllTask(std::string coinWord, std::shared_ptr<NData::Account> account)
    : coinWord_(std::move(coinWord)), account_(std::move(account)) {}

// Without an account a task is a duplicate of nothing but itself. Accounts are compared by
// pointer, so both tasks must hold the same account object.
bool FuturesBatchCancelAllTask::isDuplicateOf(const std::shared_ptr<OS::Task>& other) const {
    if (other.get() == this) return true;
    if (!account_ || !other || other->getClassId() != classId) return false;
    const auto& theirs = static_cast<const FuturesBatchCancelAllTask&>(*other);
    return theirs.account_ == account_ && theirs.coinWord_ == coinWord_;
}

// Starts the batch at the current index. If the task manager takes it, the manager runs it; with
// no manager the batch is started directly. If the manager turns it down, the sequence moves on by
// itself, since a batch that never starts would report no state change to continue from.
void FuturesBatchCancelAllTask::startCurrent() {
    const std::shared_ptr<OS::Task> batch = getChildren().get(current);
    auto* manager = OS::TaskManager::getInstance();
    if (manager && manager->addTask(batch)) return;
    if (!manager) {
        batch->start();
        return;
    }
    // The same ids are on their way in a batch the manager holds: this one is not sent, and
    // the next batch follows as after a success.
    ++current;
    // With three batches and the first turned down, current goes from 0 to 1 and the second is
    // started by the posted call. Posting lets this call return first, so a run of dropped batches
    // does not nest.
    if (current < getChildren().size()) {
        handler.post([this] {
            // The sequence may have ended before the posted call runs; the state check then keeps
            // further batches from being sent.
            if (getState() == OS::TASK_RUNNING) startCurrent();
        });
    } else {
        // The last batch was dropped, so no child is left to end the sequence; it resets the index
        // and finishes here.
        current = -1;
        finish();
    }
}

// Clears the results of an earlier run and builds the batches from the orders the pending manager
// holds now. Orders that reach it later are not included. With no account, or no matching open
// orders, no batch is added.
void FuturesBatchCancelAllTask::onPrepare() {
    errorText_.clear();
    notCancelled_.clear();
    if (!account_) return;
    const bool wantBtc = coinWord_ == "BTC";
    auto& pending = *NData::FuturesOrderPendingManager::getInstance();
    NData::CoinList& coins = *NData::CoinList::getInstance();
    for (int i = 0; i < coins.size(); ++i) {
        const std::shared_ptr<NData::Coin> coin = coins.get(i);
        // A contract is taken when its key contains "BTC" exactly if the coin word is "BTC"; any
        // other coin word selects the contracts without "BTC" in their key.
        if (coin->kind != 1 || coin->keyContains("BTC") != wantBtc) continue;
        const std::string contractId = coin->getContractId();
        const std::vector<std::string> ids =
            Util::splitByDelimiter(pending.joinPendingOrderIds(coinWord_, contractId, account_), ",", true);
        // A bounded number of ids per request: the exchange refuses a long list whole.
        for (size_t from = 0; from < ids.size(); from += kMaxBatchCancelIds) {
            API::FuturesCancelParam param;
            param.site = account_->getFirstNamePart();
            param.contractId = contractId;
            for (size_t k = from; k < ids.size() && k < from + kMaxBatchCancelIds; ++k) {
                if (!param.orderId.empty()) param.orderId += ',';
                param.orderId += ids[k];
            }
            addTask(std::make_shared<FuturesBatchCancelTask>(param, account_));
        }
    }
}

// Acts only on a failed batch: it collects the ids that were surely not cancelled and adds them to
// the error text. Other state changes go straight to the base class.
void FuturesBatchCancelAllTask::onChildStateChanged(const OS::Task& child) {
    if (child.getState() == OS::TASK_FAILED) {
        const auto& failed = static_cast<const FuturesBatchCancelTask&>(child);
        // The two kinds of failure are told apart by the text alone, so a batch with an unknown
        // outcome must carry exactly this constant. Any other text counts as a refusal.
        const bool refused = failed.getErrorText() != API::kOutcomeUnknownText;
        notCancelled_.clear();
        const int failedAt = indexOfChild(child);
        // Take batches of 20, 20 and 5 ids where the second fails, so failedAt is 1. Refused, the
        // loop starts at 1 and lists 25 ids; with an unknown outcome it starts at 2 and lists 5.
        // If the child is not found, failedAt is negative and nothing is listed.
        for (int i = refused ? failedAt : failedAt + 1; failedAt >= 0 && i < getChildren().size(); ++i) {
            const auto batch = std::static_pointer_cast<FuturesBatchCancelTask>(getChildren().get(i));
            for (const std::string& id : Util::splitByDelimiter(batch->getParam().orderId, ",", true))
                notCancelled_.push_back(id);
        }
        std::string ids;
        for (const std::string& id : notCancelled_) ids += (ids.empty() ? "" : ",") + id;
        errorText_ = failed.getErrorText();
        // Ids 101 and 102 are added after the batch's own message as （未撤销：101,102）, which reads
        // "not cancelled". With no ids left over the message stands alone.
        if (!ids.empty()) errorText_ += L"（未撤销：" + Util::ansiToWide(ids) + L"）";
    }
    // The base class comes last, so the error text and the id list are complete before it handles
    // the failure.
    OS::TaskSequence::onChildStateChanged(child);
}

}  // namespace TASK
}  // namespace Velmor
