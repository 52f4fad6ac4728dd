#pragma once
// Digit strings held as wide text, read back as numbers. Used by the reply decoders here and
// by those of the trading models.

#include <cstdint>
#include <string>

namespace Velmor {
namespace API {

// Each wide character converted on its own with wctob (no multi-byte conversion); characters
// without a single-byte form become '?'. Meant for digit strings.
std::string wstringToNarrow(const std::wstring& text);

// wstringToNarrow, then std::stoi (base 10; leading blanks and a sign allowed; stops at the
// first non-digit). Throws std::invalid_argument without a leading number and
// std::out_of_range beyond 32 bits.
int32_t wstringToInt(const std::wstring& text);

}  // namespace API
}  // namespace Velmor
