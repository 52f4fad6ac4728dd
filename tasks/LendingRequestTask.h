#pragma once
// The request frame of the lending tasks, with how they all end on a refusal: the text of
// the lending error table, and, for an expired session (10216 or 20000), the account logged
// out as every other private request does.
//
// Threading: UI thread only.

#include <cstdint>
#include <memory>

#include "rest/tasks/RequestTask.h"
#include "spot/BorrowAccountManager.h"
#include "spot/BorrowPendingManager.h"
#include "spot/LendingErrorTable.h"

namespace Velmor {
namespace TASK {

template <typename Request>
class LendingRequestTask : public RequestTask<Request> {
protected:
    using RequestTask<Request>::RequestTask;

    // After an answer that does not say how a borrow, cancel or repayment ended: the
    // account's borrowing figures of the currency and its open borrows (1 BTC, 2 LTC,
    // 3 cash), so what the windows show is the exchange's word.
    void reloadLending(int currency) {
        const std::shared_ptr<NData::Account>& account = this->getAccount();
        if (auto* figures = NData::BorrowAccountManager::getInstance())
            figures->requestBorrowAccountCurrency(currency, account);
        if (auto* open = NData::BorrowPendingManager::getInstance()) open->request(currency, account);
    }

    // Ends the task failed with the code's message.
    void refuse(int32_t code) {
        this->errorText_ = NData::lendingErrorMessage(code);
        if (NData::isLendingSessionExpired(code)) this->reportSessionExpired();
        this->fail(std::make_shared<OS::Exception>());
    }

    // The task's parameter record and the other's, when the other is a task of this very
    // class for the same account; null otherwise.
    template <typename Self>
    static const Self* sameClassAndAccount(const Self& self, const std::shared_ptr<OS::Task>& other) {
        if (!other || other->getClassId() != Self::classId) return nullptr;
        const auto& theirs = static_cast<const Self&>(*other);
        if (!self.getAccount() || theirs.getAccount() != self.getAccount()) return nullptr;
        return &theirs;
    }
};

}  // namespace TASK
}  // namespace Velmor
