#pragma once
// The numeric edits of one form that the user has typed into, each with the decimals it
// takes. The form cleans and reads an edit through `take` on every "textchanged", shows
// `firstRefusal` in its message line while typing, and asks `refuse` before it sends: a form
// sends nothing while any of its edits holds a separator the edit cannot take (see
// NumericInputFilter.h). Edits the user never typed into hold texts the program wrote, which
// are plain numbers.
//
// The edits must live as long as this object (controls of the same pane or window).
//
// Threading: UI thread only.

#include <vector>

#include "app/controls/NumericInputFilter.h"

class TypedNumericEdits {
public:
    // Cleans the edit to `decimals` places and reads it: 0 while it holds a refused text.
    double take(CEditUI* edit, int decimals);
    // The reason of the first enabled edit that holds a refused text; nullptr when none.
    const wchar_t* firstRefusal() const;
    // The same, with the focus put into that edit just after the separator concerned.
    const wchar_t* refuse() const;

private:
    struct Typed {
        CEditUI* edit;
        int decimals;
    };
    std::vector<Typed> edits_;
};
