#include "platform/sio/sio_backoff.h"

#include <algorithm>

namespace sio {
namespace detail {

unsigned reconnect_delay(unsigned attempt, unsigned delayMs, unsigned delayMaxMs, double random01) {
    const uint64_t cap = std::max(delayMs, delayMaxMs);
    uint64_t base = delayMs;
    // Doubling in 64 bits and stopping at the cap keeps large attempt counts from overflowing.
    for (unsigned i = 0; i < attempt && base < cap; ++i) base *= 2;
    base = std::min(base, cap);
    if (!(random01 >= 0.0)) random01 = 0.0;
    if (random01 >= 1.0) random01 = 0.999999;
    const uint64_t spread = static_cast<uint64_t>(static_cast<double>(base) * (0.5 + random01));
    return static_cast<unsigned>(std::min(spread, cap));
}

}  // namespace detail
}  // namespace sio
