/*
 * Places the visible children side by side in two passes. The first collects each child's wanted
 * width and limits and adds up the fixed space; distributeSizes then settles the widths, and the
 * second pass positions the children. Floating children go through SetFloatPos and take no space
 * in the row.
 */
#include "platform/dui/HorizontalLayoutUI.h"

#include "platform/dui/LayoutMath.h"
#include "platform/dui/ScrollBarUI.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>

using namespace Velmor::Dui;

LPCTSTR CHorizontalLayoutUI::GetClass() const { return _T("HorizontalLayoutUI"); }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("HorizontalLayout"))) return this;
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetVisible(false);
    RECT content = ContentRect();
    const int height = content.bottom - content.top;
    std::vector<CControlUI*> laid;
    std::vector<LayoutSlot> slots;
    int used = 0;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* c = m_items[static_cast<size_t>(i)];
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        SIZE sz = c->EstimateSize(SIZE{content.right - content.left, height});
        RECT pad = c->GetPadding();
        used += pad.left + pad.right;
        slots.push_back(LayoutSlot{static_cast<int>(sz.cx), c->GetMinWidth(), c->GetMaxWidth()});
        laid.push_back(c);
    }
    if (laid.empty()) return;
    // Three children with 2 pixels of padding on each side and a gap of 5 use 12 + 10 = 22,
    // leaving 278 of 300. The empty case has returned above, as size() - 1 would wrap.
    used += m_iChildPadding * static_cast<int>(laid.size() - 1);
    std::vector<int> widths = distributeSizes(slots, (content.right - content.left) - used);
    int x = content.left;
    for (size_t i = 0; i < laid.size(); ++i) {
        CControlUI* c = laid[i];
        RECT pad = c->GetPadding();
        // Estimated again because the height may depend on the width just settled. A height of
        // zero fills the row.
        SIZE sz = c->EstimateSize(SIZE{widths[i], height});
        int h = sz.cy > 0 ? static_cast<int>(sz.cy) : height - pad.top - pad.bottom;
        h = std::min(std::max(h, c->GetMinHeight()), c->GetMaxHeight());
        h = std::max(h, 0);
        x += pad.left;
        int top = content.top + pad.top;
        c->SetPos(RECT{x, top, x + widths[i], top + h}, bNeedInvalidate);
        x += widths[i] + pad.right + m_iChildPadding;
    }
}
