/*
 * Keeps the one shared set of record decoders, starting with a default set; the setter swaps in a
 * new copy, and a reader's snapshot stays alive after the swap.
 */
#include "rest/TradingRecordDecoders.h"

#include <atomic>

namespace Velmor {
namespace API {

namespace {
std::shared_ptr<const TradingRecordDecoders>& slot() {
    static std::shared_ptr<const TradingRecordDecoders> s =
        std::make_shared<const TradingRecordDecoders>();
    return s;
}
}  // namespace

void setTradingRecordDecoders(const TradingRecordDecoders& decoders) {
    // Pairs with the atomic_load below: plain concurrent access to one shared_ptr would be a data
    // race.
    std::atomic_store(&slot(), std::make_shared<const TradingRecordDecoders>(decoders));
}

std::shared_ptr<const TradingRecordDecoders> tradingRecordDecoders() {
    return std::atomic_load(&slot());
}

}  // namespace API
}  // namespace Velmor
