#pragma once
// Arithmetic and texts of the futures figures. Prices, lever rates and amounts come from
// the exchange and can be 0 (a ticker not received yet, a contract without a position) or
// anything else; a figure that cannot be computed from them is "not known" (NaN) rather than
// an infinite or meaningless number, and its text is "--". Comparisons against limits are
// written so that a figure not known never passes.
//
// Threading: pure functions, callable from any thread.

#include <cmath>
#include <cstdint>
#include <string>

namespace Velmor {
namespace NData {

// The text of a figure that is not known.
extern const wchar_t* const kUnknownFigureText;

inline double notKnown() { return std::nan(""); }
inline bool isKnown(double v) { return std::isfinite(v); }
// A usable divisor: a finite number not within 1e-12 of zero.
inline bool isDivisor(double v) { return std::isfinite(v) && std::fabs(v) > 1e-12; }
// A usable price: finite and above zero.
inline bool isPrice(double v) { return std::isfinite(v) && v > 0; }

enum class Rounding { Nearest, Up, Down };

// The value with `decimals` decimals (0 to 8), rounded as asked; with strip, trailing zeros
// and then a trailing point go. A value that is not known gives "--".
std::wstring figureText(double value, int decimals, Rounding rounding = Rounding::Nearest, bool strip = false);
// The value cut toward zero after `decimals` decimals, trailing zeros kept; "--" when not
// known.
std::wstring truncatedFigureText(double value, int decimals);
// The value rounded down at 4 decimals and read back (what the exchange's realised profits
// are summed as: 0.123456 counts 0.1234, -0.123456 counts -0.1235). NaN stays NaN.
double roundedDown4(double value);
// The value printed with 8 decimals and read back.
double rounded8(double value);
// The value cut toward zero to an integer, a value within binary noise of a whole number
// counting as that number (as Util::directedWhole); 0 when it is not finite or does not fit.
int32_t truncatedInt(double value);

}  // namespace NData
}  // namespace Velmor
