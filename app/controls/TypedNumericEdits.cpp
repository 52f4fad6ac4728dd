/*
 * Keeps a list of numeric edits, each paired with a function that gives its decimal places, and
 * answers a form's questions by walking that list. The places are asked for afresh at each
 * judgement, so a changed setting counts at once. The list keeps the order of adding, which
 * decides whose refusal is reported first.
 */
#include "app/controls/TypedNumericEdits.h"

#include <algorithm>

void TypedNumericEdits::add(CEditUI* edit, std::function<int()> decimals) {
    if (!edit || find(edit)) return;
    attachNumericInput(edit, decimals);
    edits_.push_back({edit, std::move(decimals)});
}

void TypedNumericEdits::add(CEditUI* edit, int decimals) {
    add(edit, [decimals] { return decimals; });
}

// The pointer goes into edits_, so a later add may leave it dangling: use it at once and do not
// store it.
const TypedNumericEdits::Typed* TypedNumericEdits::find(CEditUI* edit) const {
    auto known = std::find_if(edits_.begin(), edits_.end(), [edit](const Typed& t) { return t.edit == edit; });
    return known == edits_.end() ? nullptr : &*known;
}

double TypedNumericEdits::take(CEditUI* edit) const {
    const Typed* t = find(edit);
    return t ? takeNumericEdit(edit, t->decimals()) : 0;
}

const wchar_t* TypedNumericEdits::firstRefusal() const {
    for (const Typed& t : edits_) {
        // A disabled edit (the price under a market order) is not sent.
        if (!t.edit->IsEnabled()) continue;
        if (const wchar_t* reason = filterNumericEdit(t.edit, t.decimals()).reason) return reason;
    }
    return nullptr;
}

const wchar_t* TypedNumericEdits::refuse() const {
    for (const Typed& t : edits_) {
        if (!t.edit->IsEnabled()) continue;
        if (const wchar_t* reason = refuseNumericEdit(t.edit, t.decimals())) return reason;
    }
    return nullptr;
}

bool TypedNumericEdits::holdsRefusal(CEditUI* edit) const {
    const Typed* t = find(edit);
    return t && numericRefusalOf(edit, t->decimals()) != NumericRefusal::None;
}

// Disabled edits are emptied too, unlike in refuse, which skips them.
void TypedNumericEdits::clearRefusals() const {
    for (const Typed& t : edits_)
        if (numericRefusalOf(t.edit, t.decimals()) != NumericRefusal::None) t.edit->SetText(L"");
}
