#pragma once
// The borrows not lent yet of each account and currency, and their cancelling: a cancel
// marks the borrow (cancel state 1) and sends the cancel; success removes it from the list,
// a refusal marks it 2 (cancel failed) and an answer that does not say how the cancel went 4
// (outcome unknown), until the next load brings fresh records.
//
// Threading: UI thread only.

#include <string>

#include "core/Singleton.h"
#include "spot/BorrowListManager.h"

namespace Velmor {
namespace NData {

class BorrowPendingManager : public BorrowListManager, public OS::Singleton<BorrowPendingManager> {
    VELMOR_CLASS_ID(BorrowPendingManager, BorrowListManager)
public:
    BorrowPendingManager() : BorrowListManager("0", &LendingTaskFactories::borrowPending) {}
    BorrowListMap& getMap() const override { return *Account2BorrowPendingList::getInstance(); }

    // The list's cancel action: idText is the borrow's idText, ispreText "1" or "0". The
    // cancel is sent whether or not the list holds the borrow (the task manager drops a
    // second cancel of the same borrow while one runs).
    void cancelBorrow(int currency, const std::wstring& ispreText, const std::wstring& idText,
                      const std::shared_ptr<Account>& account);
    // The cancel task ended; id is the id it sent.
    void onCancelResult(int currency, const std::string& id, bool success, const std::shared_ptr<Account>& account);
    // The cancel task got no answer that says how it went: the borrow may be cancelled or not.
    void onCancelOutcomeUnknown(int currency, const std::string& id, const std::shared_ptr<Account>& account);
    void removeBorrow(int currency, const std::string& id, const std::shared_ptr<Account>& account);

private:
    void markCancelState(int currency, const std::string& id, int state, const std::shared_ptr<Account>& account);
};

}  // namespace NData
}  // namespace Velmor
