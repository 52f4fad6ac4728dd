#pragma once
// The numeric edits of one form, each with the places it takes. `add` makes an edit one of
// them (its keys and pastes follow the numeric rule, see NumericInputFilter.h); the form
// judges and reads an edit through `take` on every "textchanged", shows `firstRefusal` in its
// message line while typing, and asks `refuse` before it sends: a form sends nothing while
// any of its edits holds a text that is not a number it can take.
//
// The edits must live as long as this object (controls of the same pane or window).
//
// Threading: UI thread only.

#include <functional>
#include <vector>

#include "chart/ui/NumericInputFilter.h"

class TypedNumericEdits {
public:
    // `decimals` is asked whenever the places are needed (they may follow a setting).
    void add(CEditUI* edit, std::function<int()> decimals);
    void add(CEditUI* edit, int decimals);
    // Judges the edit and reads it: 0 while it holds a refused text, or when it was never
    // added.
    double take(CEditUI* edit) const;
    // The reason of the first enabled edit that holds a refused text; nullptr when none.
    const wchar_t* firstRefusal() const;
    // The same, with the focus put into that edit just after the character concerned.
    const wchar_t* refuse() const;
    // Whether the edit holds a text it refuses.
    bool holdsRefusal(CEditUI* edit) const;
    // Empties every edit that holds a refused text (when what the form edits starts over).
    void clearRefusals() const;

private:
    struct Typed {
        CEditUI* edit;
        std::function<int()> decimals;
    };
    const Typed* find(CEditUI* edit) const;
    std::vector<Typed> edits_;
};
