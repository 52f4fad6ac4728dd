#pragma once
// Wide time texts ("%Y-%m-%d %H:%M:%S") of the dates in replies, as Util::formatLocalTime
// writes them, without the narrow text in between: every order a list decodes has one. On
// the exchange's clock, whatever the machine's zone (core/ExchangeClock.h).
//
// Threading: pure function; any thread.

#include <cstdint>
#include <string>

namespace Velmor {
namespace API {

// The exchange's time of `seconds` since 1970-01-01 UTC; empty when the time cannot be shown
// (outside a four-digit year).
std::wstring localTimeText(int64_t seconds);

}  // namespace API
}  // namespace Velmor
