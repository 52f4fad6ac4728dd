#pragma once
// The shape the three borrow-list managers share (history, not lent yet, awaiting
// repayment): one list per account and currency in the manager's map, got or made on
// request and then loaded by the manager's task while the account is logged in. A load
// replaces the list's content and fires the map's `replaced` with the list's key; a failed
// load empties the list and fires the same.
//
// Currencies are those of the loan windows: 1 BTC, 2 LTC, 3 (or any other value) cash.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Object.h"
#include "model/Account.h"
#include "spot/LendingMaps.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace NData {

class BorrowListManager : public OS::Object, public LendingTaskUser {
    VELMOR_CLASS_ID(BorrowListManager, OS::Object)
public:
    // The list (made empty when missing), and a load when the account is logged in.
    std::shared_ptr<BorrowList> request(int currency, const std::shared_ptr<Account>& account);
    // The list without a load; when there is none, request.
    std::shared_ptr<BorrowList> getBorrows(int currency, const std::shared_ptr<Account>& account);
    // The task's success: the list's content becomes the loaded borrows.
    void onBorrowsLoaded(const std::shared_ptr<BorrowList>& loaded, int currency,
                         const std::shared_ptr<Account>& account);
    // The task's failure: the list is emptied.
    void clearBorrows(int currency, const std::shared_ptr<Account>& account);

    virtual BorrowListMap& getMap() const = 0;

protected:
    using Factory = std::function<std::shared_ptr<OS::Task>(const API::BorrowRecordParam&,
                                                            const std::shared_ptr<Account>&)>
        LendingTaskFactories::*;
    // status: what "api/borrowRecord.do" is asked for ("2" finished, "0" not lent, "1"
    // awaiting repayment).
    BorrowListManager(const char* status, Factory factory) : status_(status), factory_(factory) {}

    void notifyChanged(const std::string& key);

private:
    const char* status_;
    Factory factory_;
};

}  // namespace NData
}  // namespace Velmor
