#pragma once
// The futures model's decoders of the futures account and the positions, put into the
// decoder set the composition root hands the REST client, which calls them while it decodes
// the user-information and holding replies on its pool threads.
//
// Threading: UI thread, once at start-up before the first request.

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace NData {

void putFuturesRecordDecoders(API::TradingRecordDecoders& decoders);

}  // namespace NData
}  // namespace Velmor
