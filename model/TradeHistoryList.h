#pragma once
// The trade histories that exist, by history key. Trade channels' deliveries find their
// history here.
//
// Threading: UI thread (the name index keeps its lock for readers elsewhere).

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/TradeHistory.h"

namespace Velmor {
namespace NData {

class TradeHistoryList : public Util::NamedObjectList<TradeHistory>,
                         public OS::Singleton<TradeHistoryList> {};

}  // namespace NData
}  // namespace Velmor
