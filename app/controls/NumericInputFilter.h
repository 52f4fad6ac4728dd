#pragma once
// The one rule of every price, amount, rate and sum edit of the order forms: the text is a
// plain unsigned decimal number. The edits take any keystroke or paste; the window cleans
// the edit's text right after each change ("textchanged") and only then reads it, so the
// value handed to an order model is exactly what the edit shows.
//
// Cleaning removes what can never be part of a number: letters, blanks, signs, exponents,
// full-width and other non-ASCII digits. A separator is never removed, because dropping
// one changes the number: "0,5" would become 5, "2.5" in a whole-number edit 25, "1.2.3"
// 1.23. A text that holds a separator the edit cannot take (a comma anywhere, a point when
// the edit takes no decimals, a second point) stays as typed and is refused: it reads as
// no number, the window says why (numericRefusalText) and sends nothing while any of its
// edits holds one. A text without such a separator keeps at most `decimals` digits after
// its point (the rest is cut there). The caret moves one to the left for every character
// taken out (not for the cut tail) and is kept within the new text. A text the filter
// produced passes it again unchanged, so the rewrite's own "textchanged" changes nothing.
// Length limits, leading zeros and ranges are not its business.
//
// Threading: UI thread only.

#include <string>

#include "platform/dui/EditUI.h"

// Why a text is not a number the edit can take.
enum class NumericRefusal {
    None,
    // A comma (ASCII or full-width): the user may have meant it as a decimal separator.
    Comma,
    // A point in an edit that takes whole numbers only.
    PointInWholeNumber,
    // More than one point.
    SecondPoint,
};

struct NumericFilterResult {
    // The edit's text was replaced.
    bool rewritten = false;
    NumericRefusal refusal = NumericRefusal::None;
};

// What the window says about a refused text; nullptr for None.
const wchar_t* numericRefusalText(NumericRefusal refusal);
// Whether the text is one of the refusal texts.
bool isNumericRefusalText(const std::wstring& text);
// What a form's message line, now showing `shown`, says after one of its numeric edits
// changed: `reason` while a refused text is there, nothing in place of an earlier refusal
// once none is, and otherwise what it said (nullptr: leave the line alone).
const wchar_t* numericMessageAfterChange(const wchar_t* reason, const std::wstring& shown);
extern const wchar_t* const kNumericCommaRefusedText;
extern const wchar_t* const kNumericWholeNumberText;
extern const wchar_t* const kNumericSecondPointText;

// Why the text, in an edit taking `decimals` places, is refused; `at` (when given) receives
// the index of the separator concerned.
NumericRefusal numericRefusalOf(const std::wstring& text, int decimals, std::size_t* at = nullptr);

// The cleaned form of `text` and the caret that follows it from `caret`, without an edit.
NumericFilterResult filterNumericText(std::wstring& text, long& caret, int decimals);

// Cleans the edit's text in place (see above); an edit whose text is already clean is not
// touched and its caret does not move.
NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals);

// The value of a cleaned text, read without the C locale: 0 when it is empty or not a
// number ("." alone, or a text holding a comma or a second point).
double readNumericText(const std::wstring& text);
double readNumericEdit(CEditUI* edit);

// Cleans the edit and reads it: 0 while it holds a refused separator (`refusal` tells).
double takeNumericEdit(CEditUI* edit, int decimals, NumericRefusal* refusal = nullptr);

// Before a form sends: when the edit holds a separator it cannot take, puts the focus into
// it with the caret just after that separator and answers why; nullptr otherwise.
const wchar_t* refuseNumericEdit(CEditUI* edit, int decimals);
