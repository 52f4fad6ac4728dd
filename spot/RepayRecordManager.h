#pragma once
// The repayments made on single loans ("api/repayRecord.do"), one list per loan (borrow id,
// lend id and kind) of each account.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/Object.h"
#include "core/Singleton.h"
#include "model/Account.h"
#include "spot/LendingTaskFactories.h"
#include "spot/LoanLists.h"
#include "rest/requests/RequestParams.h"
#include "spot/RepayRecord.h"

namespace Velmor {
namespace NData {

class RepayRecordManager : public OS::Object, public OS::Singleton<RepayRecordManager>, public LendingTaskUser {
    VELMOR_CLASS_ID(RepayRecordManager, OS::Object)
public:
    // The loan's list, emptied, and a load when the account is logged in.
    std::shared_ptr<RepayRecordList> requestRecords(const std::string& id, const std::string& lid, bool typeFlag,
                                                    const std::shared_ptr<Account>& account);
    // The loan's list without a load; when there is none, requestRecords.
    std::shared_ptr<RepayRecordList> getRecords(const std::string& id, const std::string& lid, bool typeFlag,
                                                const std::shared_ptr<Account>& account);
    // The record task's end for its loan (the ids and kind it sent).
    void onRecordsLoaded(const API::RepayRecordParam& loan, const std::shared_ptr<Account>& account,
                         const std::shared_ptr<RepayRecordList>& loaded);
    void clearRecords(const API::RepayRecordParam& loan, const std::shared_ptr<Account>& account);

    OS::ListenerList<void()>& listeners() { return lists_.listeners; }

private:
    LoanLists<RepayRecordList> lists_;
};

}  // namespace NData
}  // namespace Velmor
