#pragma once
// Number texts of depth and trade rows. A row carries each number as up to three wide
// texts so that a view can align the decimal point and draw the significant digits apart
// from the trailing zeros: the integer text, the fraction text (the point and the
// significant decimals) and the padding text (the zeros that fill the fraction to its
// width).
//
// The single-part functions follow the rules each part is known by; the row builders
// (amountTexts, priceTexts, truncatedAmountTexts) make the parts of one number together,
// so that a fraction that rounds up to a whole unit carries into the integer text
// (1.99996 with four decimals is "2" and ".", not "1" and ".").
//
// Values are prices and amounts: finite and not negative. A value that is not finite
// gives "0"; integer parts beyond 64 bits are printed without their fraction.
//
// Threading: pure functions, callable from any thread.

#include <string>

namespace Velmor {
namespace NData {

// Decimal text of the value truncated toward zero.
std::wstring integerPartText(double value);
// The same written into out (see the *Into builders below).
void integerPartTextInto(double value, std::wstring& out);
// The point and the rounded decimals of the fractional part; with strip, trailing zeros go
// and a fraction of zero is "." alone.
std::wstring fractionPartText(bool strip, double value, int decimals);
// The point and the cut (not rounded) decimals, trailing zeros removed.
std::wstring truncatedFractionText(double value, int decimals);
// count zeros; empty when count <= 0.
std::wstring zeroPadding(int count);
// The value cut after the given decimals, trailing zeros kept ("12." for 0 decimals).
std::wstring formatTruncated(double value, int decimals);
// At most count characters of text from index (count -1: to the end); empty when index is
// outside the text.
std::wstring wideSubstring(const std::wstring& text, int index, int count);

struct NumberTexts {
    std::wstring integer;
    std::wstring fraction;
    std::wstring padding;
};

// Width of an amount's fraction with its padding: the point and four digits.
static const int AMOUNT_TEXT_WIDTH = 5;

// An amount with 4 decimals, trailing zeros stripped and padded to AMOUNT_TEXT_WIDTH.
NumberTexts amountTexts(double amount);
// A price with exactly `decimals` decimals (no padding).
NumberTexts priceTexts(double price, int decimals);
// The same texts written into the caller's strings, in the capacity they already have: a row
// remade for every depth update keeps its strings, and its texts then cost no allocation.
void amountTextsInto(double amount, std::wstring& integer, std::wstring& fraction, std::wstring& padding);
void priceTextsInto(double price, int decimals, std::wstring& integer, std::wstring& fraction);

// An amount cut after `decimals` decimals, trailing zeros stripped and padded to
// AMOUNT_TEXT_WIDTH.
NumberTexts truncatedAmountTexts(double amount, int decimals);

}  // namespace NData
}  // namespace Velmor
