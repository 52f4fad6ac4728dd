#pragma once
// The fixed Chinese messages of the error codes the futures endpoints (and the lending
// endpoints) answer with: one text for each code from 20000 to 20038. 20000 is the code of
// an expired futures session.
//
// Threading: pure functions over a constant table; any thread.

#include <cstdint>
#include <string>

namespace Velmor {
namespace NData {

// The message of the code, or "" when the table has none (the caller then shows its own
// text or nothing). Codes below 20000, a negative code passed as unsigned among them, have
// none.
std::wstring futuresErrorMessage(uint32_t code);
// The table lookup behind it.
std::wstring futuresErrorText(uint32_t code);

}  // namespace NData
}  // namespace Velmor
