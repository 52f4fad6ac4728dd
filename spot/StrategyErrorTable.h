#pragma once
// The fixed Chinese messages of the error codes that the strategy-order endpoints (the five
// spot strategy kinds and the futures trailing orders) answer with. 10000 is the code of
// an expired login session.
//
// Threading: pure functions over a constant table; any thread.

#include <cstdint>
#include <string>

namespace Velmor {
namespace NData {

// The message of the code, or "" when the table has none (the caller then shows its own
// text or nothing).
std::wstring strategyErrorMessage(int32_t code);
// The table lookup behind it.
std::wstring strategyErrorText(int32_t code);

}  // namespace NData
}  // namespace Velmor
