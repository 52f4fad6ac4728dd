#pragma once
// The order books that exist, by book key. Depth channels' deliveries find their book here.
//
// Threading: UI thread: books are added and removed by the order-book manager and looked
// up by the deliveries (the name index keeps its lock for readers elsewhere).

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/OrderBook.h"

namespace Velmor {
namespace NData {

class OrderBookList : public Util::NamedObjectList<OrderBook>, public OS::Singleton<OrderBookList> {
};

}  // namespace NData
}  // namespace Velmor
