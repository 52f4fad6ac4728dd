#pragma once
// The fixed Chinese messages of the codes the lending endpoints refuse with (borrowing,
// cancelling, the lists, repaying), and which of them mean that the login session has
// expired (10216, as the other spot endpoints send it, and 20000).
//
// Threading: pure functions over a constant table; any thread.

#include <cstdint>
#include <string>

namespace Velmor {
namespace NData {

// The message of the code, or "" when the table has none.
std::wstring lendingErrorMessage(int32_t code);
bool isLendingSessionExpired(int32_t code);

}  // namespace NData
}  // namespace Velmor
