#pragma once
// One BorrowAccount per account the trading model has asked about, named by the account
// key. Records are only added (`added`), never removed; a load that changes a record fires
// `replaced` with its index. The borrow windows keep their record and listen to `replaced`.
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "spot/BorrowAccount.h"

namespace Velmor {
namespace NData {

class BorrowAccountList : public Util::NamedObjectList<BorrowAccount>, public OS::Singleton<BorrowAccountList> {};

}  // namespace NData
}  // namespace Velmor
