#pragma once
// Every account's SpotAccount, by account key. The spot account manager makes the entries
// and fires `replaced` with (map, key) whenever a stored account got fresh figures; the
// windows that show balances listen there. Entries stay after logout.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Singleton.h"
#include "spot/SpotAccount.h"

namespace Velmor {
namespace NData {

class Account2SpotAccount : public Util::HashMap<std::string, std::shared_ptr<SpotAccount>>,
                            public OS::Singleton<Account2SpotAccount> {};

}  // namespace NData
}  // namespace Velmor
