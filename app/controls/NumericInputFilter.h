#pragma once
// The one rule of every price, amount, rate and sum edit of the order forms: the text is a
// plain unsigned decimal number. The edits take any keystroke or paste; the window cleans
// the edit's text right after each change ("textchanged") and only then reads it, so the
// value handed to an order model is exactly what the edit shows.
//
// Cleaning keeps ASCII digits and, when decimals > 0, the first full stop with at most
// `decimals` digits after it (the rest of the text is cut there). Everything else goes:
// letters, blanks, signs, exponents, commas, further points, full-width and other
// non-ASCII digits. With 0 decimals a point ends the number: "12.5" pasted into a
// whole-number edit becomes "12", never "125". The caret moves one to the left for every
// character taken out (not for the cut tail) and is kept within the new text. A text the
// filter produced passes it again unchanged, so the rewrite's own "textchanged" changes
// nothing. Length limits, leading zeros and ranges are not its business.
//
// Threading: UI thread only.

#include <string>

#include "platform/dui/EditUI.h"

struct NumericFilterResult {
    // The edit's text was replaced.
    bool rewritten = false;
    // A comma was taken out: the user may have meant it as a decimal separator, so the
    // window should say that only "." separates decimals.
    bool commaRefused = false;
};

// What the window says when a comma was refused.
extern const wchar_t* const kNumericCommaRefusedText;

// The cleaned form of `text` and the caret that follows it from `caret`, without an edit.
NumericFilterResult filterNumericText(std::wstring& text, long& caret, int decimals);

// Cleans the edit's text in place (see above); an edit whose text is already clean is not
// touched and its caret does not move.
NumericFilterResult filterNumericEdit(CEditUI* edit, int decimals);

// The value of a cleaned text, read without the C locale: 0 when it is empty or not a
// number ("." alone).
double readNumericText(const std::wstring& text);
double readNumericEdit(CEditUI* edit);
