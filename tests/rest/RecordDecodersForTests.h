#pragma once
// Stand-ins for the record decoders of the trading models: they keep what the REST client
// handed them, so tests can check which JSON reached which decoder.

#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace Testing {

class HandedRecords : public OS::Object {
    VELMOR_CLASS_ID(HandedRecords, OS::Object)
public:
    std::string decoder;              // which decoder made it
    bool fromReply = false;           // false: the empty default
    int elements = 0;                 // array length (lists)
    std::vector<int64_t> ids;         // "id" / "orderId" / "orders_id" members of the elements
    std::string coinName;             // positions
    int currency = -1;                // borrow info
};

void installRecordDecodersForTests();
// The decoders that throw, to show that a decoder failure ends the reply as JSONException.
void installThrowingRecordDecodersForTests();

}  // namespace Testing
}  // namespace Velmor
