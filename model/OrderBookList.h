#pragma once
// The order books that exist, by book key. Push channels find their book here.
//
// Threading: books are added and removed on the UI thread (by the order-book manager);
// push threads look books up by key (get/find), which the list's name-index lock makes
// safe. The singleton may be created first by a push thread.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/OrderBook.h"

namespace Velmor {
namespace NData {

class OrderBookList : public Util::NamedObjectList<OrderBook>, public OS::Singleton<OrderBookList> {
};

}  // namespace NData
}  // namespace Velmor
