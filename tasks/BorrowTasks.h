#pragma once
// The borrowing tasks: the borrowable figures of one currency (BorrowsTask) or of all three
// (BorrowsAllTask), placing a borrow order, cancelling one not lent yet, the lending
// matches of a borrow, and the borrow lists (finished, not lent yet). Each feeds its
// manager; the borrow window reads BorrowSubmitTask's state and error text itself.
//
// Duplicate rules (a running task of the class drops a new one): BorrowsTask per account
// and currency; BorrowSubmitTask per account; BorrowCancelTask per account and borrow;
// BorrowDetailTask per account, borrow and kind; the list tasks per account and currency.
// BorrowsAllTask never drops another.
//
// Threading: UI thread only.

#include <memory>

#include "core/TaskGroup.h"
#include "rest/requests/LendingRequests.h"
#include "spot/BorrowListManager.h"
#include "tasks/LendingRequestTask.h"

namespace Velmor {
namespace TASK {

class BorrowsTask : public LendingRequestTask<API::BorrowsRequest> {
    VELMOR_CLASS_ID(BorrowsTask, AccountTask)
public:
    BorrowsTask(const API::BorrowsParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::BorrowsParam& getParam() const { return param_; }

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::BorrowsResponse>& response) override;

private:
    API::BorrowsParam param_;
};

// The three currencies side by side ("1", "2", "3"); fails when any of them failed.
class BorrowsAllTask : public OS::TaskGroup {
    VELMOR_CLASS_ID(BorrowsAllTask, OS::TaskGroup)
public:
    explicit BorrowsAllTask(std::shared_ptr<NData::Account> account);
    const std::shared_ptr<NData::Account>& getAccount() const { return account_; }

protected:
    void onPrepare() override;

private:
    std::shared_ptr<NData::Account> account_;
    API::BorrowsParam param_;
};

class BorrowSubmitTask : public LendingRequestTask<API::BorrowSubmitRequest> {
    VELMOR_CLASS_ID(BorrowSubmitTask, AccountTask)
public:
    BorrowSubmitTask(const API::BorrowSubmitParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::BorrowSubmitResponse>& response) override;
    // The borrow may or may not stand: the currency's figures and open borrows are reloaded.
    void reloadAfterUnknownOutcome() override;

private:
    API::BorrowSubmitParam param_;
};

class BorrowCancelTask : public LendingRequestTask<API::BorrowCancelRequest> {
    VELMOR_CLASS_ID(BorrowCancelTask, AccountTask)
public:
    BorrowCancelTask(int currency, const API::BorrowCancelParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::BorrowCancelResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;
    void reloadAfterUnknownOutcome() override;

private:
    int currency_;
    API::BorrowCancelParam param_;
};

class BorrowDetailTask : public LendingRequestTask<API::BorrowDetailRequest> {
    VELMOR_CLASS_ID(BorrowDetailTask, AccountTask)
public:
    BorrowDetailTask(const API::BorrowDetailParam& param, std::shared_ptr<NData::Account> account);
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;

protected:
    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::BorrowDetailResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;

private:
    API::BorrowDetailParam param_;
};

// One page of a currency's borrows from "api/borrowRecord.do" into one of the three list
// managers (the status of the record says which list).
class BorrowRecordTask : public LendingRequestTask<API::BorrowRecordRequest> {
    VELMOR_CLASS_ID(BorrowRecordTask, AccountTask)
public:
    bool isDuplicateOf(const std::shared_ptr<OS::Task>& other) const override;
    const API::BorrowRecordParam& getParam() const { return param_; }
    // The currency of the list: the record's symbol read as a number.
    int getCurrency() const;

protected:
    BorrowRecordTask(const API::BorrowRecordParam& param, std::shared_ptr<NData::Account> account);
    virtual NData::BorrowListManager& manager() const = 0;

    std::shared_ptr<API::Url> makeUrl() override;
    void onResponse(const std::shared_ptr<API::BorrowRecordResponse>& response) override;
    void onError(const std::shared_ptr<OS::Exception>& e) override;

private:
    API::BorrowRecordParam param_;
};

class BorrowHistoryTask : public BorrowRecordTask {
    VELMOR_CLASS_ID(BorrowHistoryTask, BorrowRecordTask)
public:
    BorrowHistoryTask(const API::BorrowRecordParam& param, std::shared_ptr<NData::Account> account)
        : BorrowRecordTask(param, std::move(account)) {}

protected:
    NData::BorrowListManager& manager() const override;
};

class BorrowPendingTask : public BorrowRecordTask {
    VELMOR_CLASS_ID(BorrowPendingTask, BorrowRecordTask)
public:
    BorrowPendingTask(const API::BorrowRecordParam& param, std::shared_ptr<NData::Account> account)
        : BorrowRecordTask(param, std::move(account)) {}

protected:
    NData::BorrowListManager& manager() const override;
};

}  // namespace TASK
}  // namespace Velmor
