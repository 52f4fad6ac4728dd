#pragma once
// What a click on an order-book row tells the frame's other panes: which side the row is on
// and the row itself (its price and cumulative amount fill the order forms). A bid row opens
// the sell page, an ask row the buy page.
//
// Threading: made and read on the UI thread.

#include <memory>

#include "model/OrderBookItem.h"

namespace Velmor {
namespace NData {

struct OrderBookClickedParams {
    bool isBid = false;
    std::shared_ptr<OrderBookItem> item;
};

}  // namespace NData
}  // namespace Velmor
