#pragma once
// The repaying tasks: the borrows awaiting repayment of a currency, the preview of one
// loan's repayment, the repayment itself, and the repayments made on a loan.
//
// Duplicate rules: RepayPendingTask per account and currency; RepayInfoTask and
// RepaySubmitTask per account and loan (a repayment of another loan runs; the same loan is
// never repaid twice at once); RepayRecordTask per account and loan.
//
// Threading: UI thread only.

#include <memory>

#include "rest/requests/LendingRequests.h"
#include "tasks/BorrowTasks.h"

namespace Velmor {
namespace TASK {

class RepayPendingTask : public BorrowRecordTask {
    VELMOR_CLASS_ID(RepayPendingTask, BorrowRecordTask)
public:
    RepayPendingTask(const API::BorrowRecordParam& param, std::shared_ptr<NData::Account> account)
        : BorrowRecordTask(param, std::move(account)) {}

protected:
    NData::BorrowListManager& manager() const override;
};

// On success the loan's preview in RepayPendingManager; on any failure that preview is
// cleared.
class RepayInfoTask : public LendingRequestTask<API::RepayInfoRequest> {
    VELMOR_CLASS_ID(RepayInfoTask, AccountTask)
public:
    RepayInfoTask(const API::RepayInfoParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::RepayInfoResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;

private:
    API::RepayInfoParam param_;
};

class RepaySubmitTask : public LendingRequestTask<API::RepaySubmitRequest> {
    VELMOR_CLASS_ID(RepaySubmitTask, AccountTask)
public:
    RepaySubmitTask(const API::RepaySubmitParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::RepaySubmitResponse>& response) override;
    // The repayment may have been made: the borrows awaiting repayment and the figures of
    // every currency are reloaded (the record does not name the currency).
    void reloadAfterUnknownOutcome() override;

private:
    API::RepaySubmitParam param_;
};

class RepayRecordTask : public LendingRequestTask<API::RepayRecordRequest> {
    VELMOR_CLASS_ID(RepayRecordTask, AccountTask)
public:
    RepayRecordTask(const API::RepayRecordParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::RepayRecordResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;

private:
    API::RepayRecordParam param_;
};

}  // namespace TASK
}  // namespace Velmor
