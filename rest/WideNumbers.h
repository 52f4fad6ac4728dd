#pragma once
// Digit strings held as wide text, read back as numbers: the strategy envelope's error code
// and the record decoders of the trading models. Reading itself is the core's number text
// (core/NumberText.h); nothing here depends on the C locale.

#include <cstdint>
#include <string>

namespace Velmor {
namespace API {

// Each wide character on its own: ASCII as it is, anything else '?' (what a single-byte
// conversion gives in the C locale; a locale's own single-byte character set is not used).
// Meant for digit strings.
std::string wstringToNarrow(const std::wstring& text);

// The leading integer (Util::leadingInt32), throwing std::invalid_argument ("invalid stoi
// argument") without a number and std::out_of_range ("stoi argument out of range") beyond
// 32 bits, as std::stoi does.
int32_t readInt32(const std::string& text);
// wstringToNarrow, then readInt32.
int32_t wstringToInt(const std::wstring& text);

}  // namespace API
}  // namespace Velmor
