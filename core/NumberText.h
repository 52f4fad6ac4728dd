#pragma once
// Numbers read from text: replies and pushed payloads, stored rows and settings, what a
// trader typed, the program's own printed figures read back. One reading for the whole
// program, and never the C locale's: under a locale with a decimal comma "1.5" is still 1.5.
//
// The leading readers take what std::stoi, std::stoll and std::strtod take in the C locale:
// ASCII blanks (space, \t, \n, \v, \f, \r), an optional sign, then the number up to the
// first character that is not part of it ("12abc" is 12). A decimal number has digits, an
// optional point and fraction and an optional exponent; "inf" and "nan" are numbers too;
// hexadecimal is not read. The whole-text readers take the same after the blanks, but
// nothing may follow the number.
//
// Threading: pure functions, any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace Velmor {
namespace Util {

enum class NumberRead { Ok, NoNumber, OutOfRange };

NumberRead leadingInt32(std::string_view text, int32_t& out);
NumberRead leadingInt32(const std::wstring& text, int32_t& out);  // characters past ASCII end the number
NumberRead leadingInt64(std::string_view text, int64_t& out);
NumberRead leadingDouble(std::string_view text, double& out);

bool wholeInt64(std::string_view text, int64_t& out);
bool wholeDouble(std::string_view text, double& out);

// What atoi and atof give, without their undefined behaviour: the leading number, 0 when the
// text does not begin with one; an integer out of range is the nearest one that fits; a
// decimal number that is not finite is 0.
int32_t leadingInt32Or0(std::string_view text);
double leadingDoubleOr0(std::string_view text);

}  // namespace Util
}  // namespace Velmor
