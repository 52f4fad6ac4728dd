#pragma once
// The per-account maps of the borrow lists: account key + "." + lending currency ("CASH",
// "BTC", "LTC") -> the list. Each list is made empty on its first request and then kept;
// loads change its content. The borrows awaiting repayment live in the model's
// Account2RepayPendingList, of the same type.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Singleton.h"
#include "spot/Borrow.h"

namespace Velmor {
namespace NData {

using BorrowListMap = Util::HashMap<std::string, std::shared_ptr<BorrowList>>;

// Finished borrows (cancelled or repaid).
class Account2BorrowHistoryList : public BorrowListMap, public OS::Singleton<Account2BorrowHistoryList> {};
// Borrows not lent yet, which the user may cancel.
class Account2BorrowPendingList : public BorrowListMap, public OS::Singleton<Account2BorrowPendingList> {};

}  // namespace NData
}  // namespace Velmor
