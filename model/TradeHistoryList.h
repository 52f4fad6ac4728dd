#pragma once
// The trade histories that exist, by history key. Trade channels find their history here.
//
// Threading: histories are added and removed on the UI thread; push threads look them up
// by key (get/find) under the name-index lock. The singleton may be created first by a
// push thread.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/TradeHistory.h"

namespace Velmor {
namespace NData {

class TradeHistoryList : public Util::NamedObjectList<TradeHistory>,
                         public OS::Singleton<TradeHistoryList> {};

}  // namespace NData
}  // namespace Velmor
