#pragma once
// The decoders of the futures order and trail-order lists, put into the decoder set the
// composition root hands the REST client, which calls them while it decodes the order-list
// replies on its pool threads.
//
// Threading: UI thread, once at start-up before the first request.

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace NData {

void putFuturesOrderDecoders(API::TradingRecordDecoders& decoders);

}  // namespace NData
}  // namespace Velmor
