#pragma once
// Every account the program knows in this run, logged in or only remembered, ordered by
// account key (every "cn" account before every "com" account). Its current selection is
// the account that the windows act for; -1 when none.
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

class AccountList : public Util::NamedObjectList<Account>, public OS::Singleton<AccountList> {
public:
    AccountList() : Util::NamedObjectList<Account>(true) {}
};

}  // namespace NData
}  // namespace Velmor
