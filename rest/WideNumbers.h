#pragma once
// Digit strings held as wide text, read back as numbers, and the integer reader behind it.
// Used by the reply decoders here and by those of the trading models. Nothing here depends
// on the C locale: a reply reads the same under any locale the user runs.

#include <cstdint>
#include <string>

namespace Velmor {
namespace API {

// Each wide character on its own: ASCII as it is, anything else '?' (what a single-byte
// conversion gives in the C locale; a locale's own single-byte character set is not used).
// Meant for digit strings.
std::string wstringToNarrow(const std::wstring& text);

// wstringToNarrow, then readInt32. Throws std::invalid_argument without a leading number
// and std::out_of_range beyond 32 bits.
int32_t wstringToInt(const std::wstring& text);

enum class IntText { Ok, NoNumber, OutOfRange };
// A leading decimal integer as std::stoi reads it in the C locale: ASCII blanks (space, \t,
// \n, \v, \f, \r), an optional sign, then digits up to the first other character.
IntText leadingInt32(const std::string& text, int32_t& out);
IntText leadingInt32(const std::wstring& text, int32_t& out);

// leadingInt32, throwing std::invalid_argument ("invalid stoi argument") without a number
// and std::out_of_range ("stoi argument out of range") beyond 32 bits.
int32_t readInt32(const std::string& text);

}  // namespace API
}  // namespace Velmor
