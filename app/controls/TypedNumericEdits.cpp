#include "app/controls/TypedNumericEdits.h"

#include <algorithm>

double TypedNumericEdits::take(CEditUI* edit, int decimals) {
    if (!edit) return 0;
    auto known = std::find_if(edits_.begin(), edits_.end(), [edit](const Typed& t) { return t.edit == edit; });
    if (known == edits_.end())
        edits_.push_back({edit, decimals});
    else
        known->decimals = decimals;
    return takeNumericEdit(edit, decimals);
}

const wchar_t* TypedNumericEdits::firstRefusal() const {
    for (const Typed& t : edits_) {
        // A disabled edit (the price under a market order) is not sent.
        if (!t.edit->IsEnabled()) continue;
        if (const wchar_t* reason = numericRefusalText(numericRefusalOf(t.edit->GetText(), t.decimals))) return reason;
    }
    return nullptr;
}

const wchar_t* TypedNumericEdits::refuse() const {
    for (const Typed& t : edits_) {
        if (!t.edit->IsEnabled()) continue;
        if (const wchar_t* reason = refuseNumericEdit(t.edit, t.decimals)) return reason;
    }
    return nullptr;
}
