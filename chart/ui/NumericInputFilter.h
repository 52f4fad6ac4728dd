#pragma once
// The one rule of every numeric edit (the prices, amounts, rates and sums of the order forms,
// the indicators' parameters): the number a form sends or applies is exactly the one the user
// typed or pasted, or the form sends nothing and says why. Nothing is ever taken out of a
// number or cut from it: dropping a character or a decimal changes the number ("1e-1" would
// become 11, "-0.5" 0.5, "0.123456" 0.1234). It lives with the first windows of the layering,
// the chart's, so that every window may use it.
//
// Two parts, one for each moment:
// - At the key and the paste (attachNumericInput sets the edit's input rule): a typed
//   character that can never belong to the number (a letter, a sign, a blank, a slash, a
//   full-width digit) is refused, and so is a digit, or a point, that would put more digits
//   after the point than the edit takes; the text and the caret stay as they were. A
//   separator key (a comma, an ideographic or full-width point, a second point, a point in a
//   whole-number edit) is let in: were it swallowed, the next digits would join the number
//   ("8,5" or "1。5" becoming 85 or 15). A paste goes in as
//   it was copied, with only the blanks and line ends around it trimmed.
// - After each change ("textchanged", filterNumericEdit): the text is judged, never changed.
//   A text that is not a plain unsigned decimal number with at most `decimals` places, at
//   most 15 significant digits (more do not survive the double it is read into, and no value
//   above 999999999999999 is valid) and at most the edit's maximum number of characters (a
//   paste may go past it) stays as it is and is refused: it reads as no number, the window
//   says why (the result's `reason`) and sends nothing while any of its edits holds one
//   (refuseNumericEdit).
//
// Leading zeros and ranges are not its business; a lone point or an empty text is no refusal
// (it reads as 0, and the order model asks for the number).
//
// Threading: UI thread only.

#include <functional>
#include <string>

#include "platform/dui/EditUI.h"

// Why a text is not a number the edit can take.
enum class NumericRefusal {
    None,
    // A comma (ASCII or full-width): the user may have meant it as a decimal separator.
    Comma,
    // An ideographic or full-width full stop ('。', '．', '｡'): a decimal point typed with a
    // Chinese input method.
    WidePoint,
    // A character that is no digit, point or comma (a letter, a sign, a blank, an exponent).
    NotANumber,
    // A point in an edit that takes whole numbers only.
    PointInWholeNumber,
    // More than one point.
    SecondPoint,
    // More digits after the point than the edit takes.
    TooManyDecimals,
    // More than 15 significant digits (leading zeros and zeros ending the decimals aside).
    TooManyDigits,
    // More characters than the edit takes (a paste goes in whole).
    TooLong,
};

struct NumericFilterResult {
    NumericRefusal refusal = NumericRefusal::None;
    // What the window says about it; nullptr for None.
    const wchar_t* reason = nullptr;
};

// What the window says about a refused text in an edit taking `decimals` places; nullptr for
// None.
const wchar_t* numericRefusalText(NumericRefusal refusal, int decimals);
// Whether the text is one of the refusal texts.
bool isNumericRefusalText(const std::wstring& text);
// What a form's message line, now showing `shown`, says after one of its numeric edits
// changed: `reason` while a refused text is there, nothing in place of an earlier refusal
// once none is, and otherwise what it said (nullptr: leave the line alone).
const wchar_t* numericMessageAfterChange(const wchar_t* reason, const std::wstring& shown);
extern const wchar_t* const kNumericCommaRefusedText;
extern const wchar_t* const kNumericWidePointText;
extern const wchar_t* const kNumericNotANumberText;
extern const wchar_t* const kNumericWholeNumberText;
extern const wchar_t* const kNumericSecondPointText;
extern const wchar_t* const kNumericTooManyDigitsText;
extern const wchar_t* const kNumericTooLongText;
// The most significant digits a number may have.
constexpr std::size_t kNumericMaxDigits = 15;

// Why the text, in an edit taking `decimals` places, is refused; `at` (when given) receives
// the index of the character concerned (for too many decimals, the last digit after the
// point; for too many digits, the first beyond them), so that Backspace after it takes it
// away. The edit's length is not judged here.
NumericRefusal numericRefusalOf(const std::wstring& text, int decimals, std::size_t* at = nullptr);
// The same for the edit's text, and then its length: past the edit's maximum, the first
// character beyond it is the one concerned.
NumericRefusal numericRefusalOf(CEditUI* edit, int decimals, std::size_t* at = nullptr);

// The key rule: whether a typed `ch`, turning `before` into `after`, is let in.
bool acceptsTypedNumberKey(const std::wstring& before, const std::wstring& after, wchar_t ch, int decimals);
// A pasted text with the blanks and line ends around it trimmed; nothing inside is touched.
std::wstring trimPastedNumber(const std::wstring& text);

// Sets the edit's input rule for a number with `decimals` places (read at every key, for
// edits whose places follow a setting or a contract).
void attachNumericInput(CEditUI* edit, std::function<int()> decimals);
void attachNumericInput(CEditUI* edit, int decimals);

// Judges the edit's text (see above); the text and the caret are left as they are.
NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals);

// The value of a text, read without the C locale: 0 when it is empty or not a plain decimal
// number ("." alone, a comma, a second point, a sign, an exponent).
double readNumericText(const std::wstring& text);
double readNumericEdit(CEditUI* edit);

// Judges the edit and reads it: 0 while it holds a refused text (`refusal` tells).
double takeNumericEdit(CEditUI* edit, int decimals, NumericRefusal* refusal = nullptr);

// Before a form sends: when the edit holds a refused text, puts the focus into it with the
// caret just after the character concerned and answers why; nullptr otherwise.
const wchar_t* refuseNumericEdit(CEditUI* edit, int decimals);
