#pragma once
// The lending matches of single borrows ("api/borrowDetail.do"), one list per borrow (and
// detail kind) of each account. The history page asks with the kind flag set, the
// awaiting-repayment page with it clear.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "spot/BorrowDetail.h"
#include "spot/LendingTaskFactories.h"
#include "spot/LoanLists.h"

namespace Velmor {
namespace NData {

class BorrowDetailManager : public OS::Object, public OS::Singleton<BorrowDetailManager>, public LendingTaskUser {
    VELMOR_CLASS_ID(BorrowDetailManager, OS::Object)
public:
    // The borrow's list, emptied, and a load when the account is logged in.
    std::shared_ptr<BorrowDetailList> requestDetails(const std::string& borrowId, bool typeFlag,
                                                     const std::shared_ptr<Account>& account);
    // The borrow's list without a load; when there is none, requestDetails.
    std::shared_ptr<BorrowDetailList> getDetails(const std::string& borrowId, bool typeFlag,
                                                 const std::shared_ptr<Account>& account);
    // The detail task's end for its borrow ("1"/"0" is the kind it sent).
    void onDetailsLoaded(const std::string& borrowId, const std::string& type, const std::shared_ptr<Account>& account,
                         const std::shared_ptr<BorrowDetailList>& loaded);
    void clearDetails(const std::string& borrowId, const std::string& type, const std::shared_ptr<Account>& account);

    OS::ListenerList<void()>& listeners() { return lists_.listeners; }

private:
    LoanLists<BorrowDetailList> lists_;
};

}  // namespace NData
}  // namespace Velmor
