#pragma once
// The width a control needs to show whole: its fixed width, else for a row of controls the
// sum of what each of its shown controls needs with their paddings, the gaps between them and
// the row's insets (for another box, what its widest control needs). A control that takes
// whatever is left counts for its minimum width. The account bar and its strips use it to
// know, before laying out, whether a strip fits its line.
//
// Threading: UI thread only.

#include <algorithm>

#include "platform/dui/UIlib.h"

inline int neededWidth(CControlUI* control) {
    if (!control || !control->IsVisible()) return 0;
    if (control->GetFixedWidth() > 0) return control->GetFixedWidth();
    auto* box = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
    if (!box) return std::max(0, control->GetMinWidth());
    const bool row = control->GetInterface(L"HorizontalLayout") != nullptr;
    int width = 0, shown = 0;
    for (int i = 0; i < box->GetCount(); ++i) {
        CControlUI* item = box->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        const RECT pad = item->GetPadding();
        const int needed = neededWidth(item) + pad.left + pad.right;
        width = row ? width + needed : std::max(width, needed);
        ++shown;
    }
    if (row && shown > 1) width += box->GetChildPadding() * (shown - 1);
    const RECT inset = box->GetInset();
    return std::max(control->GetMinWidth(), width + static_cast<int>(inset.left + inset.right));
}
