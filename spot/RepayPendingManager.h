#pragma once
// The borrows awaiting repayment of each account and currency, and the repayment previews
// ("api/repayInfo.do": what repaying a loan costs and what the account has to pay with).
//
// A preview belongs to one loan of one account: the repay window of loan B never shows the
// figures of loan A, and a failed preview clears that loan's old one (a stale figure could
// make the user repay the wrong amount). A loan without a preview reads backMoney 0,
// money 0, symbol 1.
//
// Threading: UI thread only.

#include <map>
#include <string>

#include "core/Singleton.h"
#include "model/Account2Maps.h"
#include "rest/requests/LendingRequests.h"
#include "spot/BorrowListManager.h"

namespace Velmor {
namespace NData {

class RepayPendingManager : public BorrowListManager, public OS::Singleton<RepayPendingManager> {
    VELMOR_CLASS_ID(RepayPendingManager, BorrowListManager)
public:
    RepayPendingManager() : BorrowListManager("1", &LendingTaskFactories::repayPending) {}
    BorrowListMap& getMap() const override { return *Account2RepayPendingList::getInstance(); }

    // The preview of the loan `id` of the account, or the empty one.
    API::RepayInfo getRepayInfo(const std::string& id, const std::shared_ptr<Account>& account) const;
    // The repay-info task's result for its loan: stored on success, cleared on failure.
    void onRepayInfoLoaded(const std::string& id, const std::shared_ptr<Account>& account, const API::RepayInfo& info);
    void clearRepayInfo(const std::string& id, const std::shared_ptr<Account>& account);

private:
    std::map<std::string, API::RepayInfo> previews_;  // account key + "." + loan id
};

}  // namespace NData
}  // namespace Velmor
