#pragma once
// Text and number utilities shared by every layer.
//
// Encodings: model and wire texts are 8-bit (UTF-8); on-screen texts are wide (wchar_t,
// UTF-32 here). The "ANSI" code page of file and database paths is UTF-8 on this platform,
// so ANSI and UTF-8 conversions are the same. None of this depends on the C locale.
// Conversions of 8-bit text stop at the first NUL; text that is not valid UTF-8 (bad or
// overlong sequences, encoded surrogates, code points past U+10FFFF, cut-off sequences)
// is a failed conversion and gives an empty text. Wide characters that are not Unicode
// scalar values become U+FFFD in 8-bit text.
//
// Numbers: fixed-point texts rounded to nearest (as printf's "%.Nf" rounds the exact binary
// value), rounded down, rounded up or cut toward zero.
//
// Threading: every function is reentrant and may be called from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace Velmor {
namespace Util {

// ---- encodings ----
std::wstring ansiToWide(const char* text);
std::wstring ansiToWide(const std::string& text);
std::string wideToAnsi(const wchar_t* text);
std::string wideToAnsi(const std::wstring& text);
std::wstring utf8ToWide(const char* text);
std::wstring utf8ToWide(const std::string& text);
std::string ansiToUtf8(const char* text);
std::string ansiToUtf8(const std::string& text);
std::string utf8ToAnsi(const char* text);
std::string utf8ToAnsi(const std::string& text);

// ---- integers (decimal, "-" for negative values) ----
std::string intToString(int32_t value);
std::wstring intToWString(int32_t value);
std::string int64ToString(int64_t value);
std::wstring int64ToWString(int64_t value);
// The same text written into out, in the capacity out already has (no allocation once it has
// room): for texts remade many times a second into the same strings.
void assignInt64ToWString(std::wstring& out, int64_t value);

// ---- fixed-point texts ----
// The value with `precision` decimals, rounded to nearest; a negative precision means 6.
// With trimZeros, when the text has a ".", trailing "0"s and then a trailing "." go.
std::string doubleToString(double value, int precision, bool trimZeros);
std::wstring doubleToWString(double value, int precision, bool trimZeros);
// doubleToWString's text written into out, in the capacity out already has.
void assignDoubleToWString(std::wstring& out, double value, int precision, bool trimZeros);
// value * 10^decimals rounded to the nearest integer, ties to even (as the texts above round),
// worked out exactly; false when value is negative (or -0) or not finite, decimals is outside
// 0 to 17, or the result does not fit in 64 bits.
bool roundScaled(double value, int decimals, uint64_t& out);
// 10^n for n from 0 to 19.
uint64_t powerOfTen(int n);
// The value cut toward zero at `decimals` places (0 to 17, as directedWhole reads it), printed
// as doubleToWString does; other places cut the shortest text that reads back as the value.
std::wstring doubleToWStringTruncated(double value, int decimals, bool trimZeros = false);

// value * 10^decimals rounded down (up) to a whole number: the one rounding rule of every
// floor, ceil and cut in the program, worked out exactly. A double stands for a decimal:
// - within binary noise of a decimal of the exchange's 8 places (or of `decimals`, when
//   finer), it is that decimal. Noise is what a figure worked out from the exchange's carries:
//   a sum or difference where one operand cancels up to 99% of the other (5.5202 - 5.1645 is
//   0.3556999999999997, which floors to 0.3557), figures cancelling to nothing (-0.1 - 0.2 + 0.3
//   is -5.6e-17, which floors to 0), a product or quotient of a few (1.005 coins at 60000 in
//   contracts of 100 are 602.9999999999999, which floors to 603), a number read from text
//   (0.29 is held as 0.28999999999999998 and floors to 0.29 at two places);
// - where doubles lie further apart than those places (from 2^26 for 8), it is the shortest
//   decimal that reads back as it, as read from text: 99999999.99999999 is held as
//   99999999.9999999851 and floors to 99999999.9999, 635397645.06 cuts to 635397645.06;
// - anything else has digits of its own beyond those places and is rounded as it is:
//   0.4999999999975 floors to 0.4999.
// So no figure of 8 places that a double holds reads above itself or a unit under, and a
// value distinctly below (above) a whole number never reads as it. Sums of figures of 8
// places keep to the first rule up to operands of about 1.6e7: beyond, their own noise
// reaches half of 10^-8. Not finite, or too large to have places, it is value * 10^decimals
// rounded in double.
double directedWhole(double value, int decimals, bool up);

// The value rounded down at `decimals` places (0 to 17) as directedWhole does, as the double
// nearest that figure; a value too large to scale is already whole there and stays.
double floorToDecimals(double value, int decimals);

// a * b / c rounded down at `decimals` places (0 to 8), as the double nearest that figure. A
// quotient or product of the exchange's figures is no figure of 8 places, and one a hair
// under a cut (1999999.99999999 / 4000 is 499.9999999999975) cannot be told from binary noise
// once it is a double: so a, b and c are each read as the figure of 8 places it stands for, as
// directedWhole reads a double (a and b rounded down, c up, where it has digits of its own
// beyond them), and the rest is worked out exactly.
// - Figures of at most 8 places below 2^26 (the exchange's prices, amounts and balances, each
//   held as its nearest double) are read as themselves: the result is the exact floor of their
//   a * b / c, never above it, so an amount worked out from a balance never costs more than it.
// - Other doubles are read first, and the result may then read above their a * b / c by what
//   the reading added: from about 1.8e5, binary noise spans half a unit of 10^-8, so digits
//   beyond 8 places round to the nearest (200000.123456786 reads as 200000.12345679); from
//   2^26, where doubles lie further apart than 10^-8, a double is the shortest decimal that
//   reads back as it, which may lie a unit above the figure of 8 places it was read from
//   (167889827.65479012 is held as the double of 167889827.65479013).
// - With a negative a or b, a c not above 0, a figure not finite or a product beyond 128 bits,
//   it is floorToDecimals(a * b / c, decimals): the double worked out, whose rounding may
//   already lie above the exact value.
double floorMulDiv(double a, double b, double c, int decimals);

// Rounded down, resp. up, at 4, 3, 2 (or 1) decimals, as directedWhole does, and printed with
// exactly that many.
std::wstring floorToWString4(double value);
std::wstring floorToWString3(double value);
std::wstring floorToWString2(double value);
std::wstring ceilToWString4(double value);
std::wstring ceilToWString3(double value);
std::wstring ceilToWString2(double value);
std::wstring ceilToWString1(double value);

// ---- texts ----
// A blank that a copied text may bring between its groups or around it: a space of any script
// (no-break, thin, ideographic and the other fixed-width ones), a tab, a line end, a BOM.
bool isWideBlank(wchar_t c);

// Replaces occurrences of `from` until none is left: a replacement that forms a new
// occurrence is replaced too, so replacing two backslashes by one collapses any run of
// backslashes to one. An empty `from` changes nothing; when `to` contains `from`, which
// would never end, every occurrence in the original text is replaced once instead.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
std::wstring replaceAll(const std::wstring& text, const std::wstring& from,
                        const std::wstring& to);

// Splits at every character that occurs in `delimiters`. An empty piece is kept as
// `emptyValue` unless skipEmpty. An empty text or empty delimiter set gives no pieces.
std::vector<std::string> splitByDelimiter(const std::string& text, const std::string& delimiters,
                                          bool skipEmpty = false,
                                          const std::string& emptyValue = std::string());

// Appends to `pieces` the parts between separators, as reading lines ending in `separator`
// does: empty parts are kept, but an empty text gives nothing and a separator at the very
// end adds no empty part. `pieces` is not emptied first.
void splitInto(const std::string& text, char separator, std::vector<std::string>& pieces);

// Overwrites the text's bytes, then empties it and lets its buffer go: for secrets (a trade
// password), so that freed memory does not keep them.
void secureErase(std::string& text);

// Every byte that is not an ASCII letter or digit becomes "%" and two upper-case hex digits.
std::string urlEncode(const std::string& text);

// Seconds since 1970-01-01 00:00 UTC as "%Y-%m-%d %H:%M:%S" on the exchange's clock (UTC+8,
// whatever the machine's zone: see ExchangeClock.h); empty outside the years 0 to 9999.
std::string formatLocalTime(int64_t seconds);

}  // namespace Util
}  // namespace Velmor
