#pragma once
// Declares the two maps and the two managers of one strategy order kind:
//   Account2<Kind>OrderHistoryList, Account2<Kind>OrderPendingList (the maps),
//   <Kind>OrderHistoryManager, <Kind>OrderPendingManager (the managers).
// Each is a singleton with its own class; the behaviour is StrategyOrderManager.h's.

#include "core/HashMap.h"
#include "core/Object.h"
#include "core/Singleton.h"
#include "spot/StrategyOrderManager.h"

#define VELMOR_STRATEGY_ORDER_KIND(Kind, Rules)                                                                    \
    class Account2##Kind##OrderHistoryList : public Util::HashMap<std::string, std::shared_ptr<Kind##OrderList>>,  \
                                             public OS::Singleton<Account2##Kind##OrderHistoryList> {};             \
    class Account2##Kind##OrderPendingList : public Util::HashMap<std::string, std::shared_ptr<Kind##OrderList>>,  \
                                             public OS::Singleton<Account2##Kind##OrderPendingList> {};             \
    class Kind##OrderHistoryManager                                                                                \
        : public OS::Object,                                                                                       \
          public OS::Singleton<Kind##OrderHistoryManager>,                                                         \
          public StrategyOrderHistoryManager<Kind##OrderList, Account2##Kind##OrderHistoryList> {                  \
        VELMOR_CLASS_ID(Kind##OrderHistoryManager, OS::Object)                                                     \
    };                                                                                                             \
    class Kind##OrderPendingManager                                                                                \
        : public OS::Object,                                                                                       \
          public OS::Singleton<Kind##OrderPendingManager>,                                                         \
          public StrategyOrderPendingManager<Kind##OrderList, Account2##Kind##OrderPendingList, Rules> {           \
        VELMOR_CLASS_ID(Kind##OrderPendingManager, OS::Object)                                                     \
    };

#define VELMOR_DEFINE_STRATEGY_ORDER_KIND(Kind)          \
    VELMOR_DEFINE_CLASS_ID(Kind##Order);                 \
    VELMOR_DEFINE_CLASS_ID(Kind##OrderList);             \
    VELMOR_DEFINE_CLASS_ID(Kind##OrderHistoryManager);   \
    VELMOR_DEFINE_CLASS_ID(Kind##OrderPendingManager)
