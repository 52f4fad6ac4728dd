#pragma once
// The per-account maps of the trading models: singleton maps from a per-account key (see
// AccountKeys.h) to the list or record the spot, lending and futures managers keep for that
// account. Every window that shows the same account (and coin) shares one object, and an
// entry outlives the windows and the login: nothing removes it, so a later login of the same
// account finds its last contents until the managers reload them.
//
// The maps notify their added/replaced/removed/cleared lists on every change of an entry
// (not on changes inside a list); the managers also fire `replaced` after changing a stored
// object in place. The value types belong to the trading models, which come later in the
// build: the maps hold them by shared pointer only.
//
// Threading: UI thread only (task results and push deliveries arrive there).

#include <memory>
#include <string>

#include "core/HashMap.h"
#include "core/Singleton.h"

namespace Velmor {
namespace NData {

class SpotOrderList;
class SpotRecordList;
class SpotAccount;
class FuturesOrderList;
class FuturesPositionList;
class BorrowList;

// account key + "." + coin -> open spot orders.
class Account2PendingSpotOrderList : public Util::HashMap<std::string, std::shared_ptr<SpotOrderList>>,
                                     public OS::Singleton<Account2PendingSpotOrderList> {};
// account key + "." + coin -> finished spot orders.
class Account2SpotOrderHistoryList : public Util::HashMap<std::string, std::shared_ptr<SpotOrderList>>,
                                     public OS::Singleton<Account2SpotOrderHistoryList> {};
// Made at start-up; nothing stores entries in it.
class Account2SpotRecordList : public Util::HashMap<std::string, std::shared_ptr<SpotRecordList>>,
                               public OS::Singleton<Account2SpotRecordList> {};
// account key -> spot balances.
class Account2SpotAccount : public Util::HashMap<std::string, std::shared_ptr<SpotAccount>>,
                            public OS::Singleton<Account2SpotAccount> {};
// account key + "." + coin -> open futures orders.
class Account2FuturesOrderPendingList : public Util::HashMap<std::string, std::shared_ptr<FuturesOrderList>>,
                                        public OS::Singleton<Account2FuturesOrderPendingList> {};
// account key + "." + coin -> finished futures orders.
class Account2FuturesOrderHistoryList : public Util::HashMap<std::string, std::shared_ptr<FuturesOrderList>>,
                                        public OS::Singleton<Account2FuturesOrderHistoryList> {};
// account key + "." + coin -> futures positions.
class Account2FuturesPositionList : public Util::HashMap<std::string, std::shared_ptr<FuturesPositionList>>,
                                    public OS::Singleton<Account2FuturesPositionList> {};
// account key + "." + lending currency -> borrows awaiting repayment.
class Account2RepayPendingList : public Util::HashMap<std::string, std::shared_ptr<BorrowList>>,
                                 public OS::Singleton<Account2RepayPendingList> {};

}  // namespace NData
}  // namespace Velmor
