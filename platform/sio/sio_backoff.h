#pragma once
// Delays between reconnect attempts. Threading: pure; any thread.

#include <cstdint>

namespace sio {
namespace detail {

// Delay in ms before reconnect attempt `attempt` (0 for the first retry after a failure or a
// drop). The base doubles with each attempt from delayMs and stops at delayMaxMs; it is then
// spread to [base/2, 3*base/2) by random01 (a value in [0, 1)) so that many clients dropped at
// the same moment do not all come back at the same moment, and capped at delayMaxMs again.
// A maximum below the delay is read as equal to it.
unsigned reconnect_delay(unsigned attempt, unsigned delayMs, unsigned delayMaxMs, double random01);

}  // namespace detail
}  // namespace sio
