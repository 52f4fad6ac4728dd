#pragma once
// The decoders through which the REST client decodes the lending replies into this model's
// records (borrows, borrow details, repayment records, borrow figures): put into the
// decoder set the composition root hands the REST client at start-up.
//
// Threading: UI thread, before the first lending request.

#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace NData {

void putLendingDecoders(API::TradingRecordDecoders& decoders);

}  // namespace NData
}  // namespace Velmor
