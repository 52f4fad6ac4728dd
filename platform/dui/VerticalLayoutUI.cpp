/*
 * Stacks the visible, non-floating children in two passes. The first measures them and adds up the
 * height they need. The scroll bar is settled between the passes, and the second pass places each
 * child at the height distributeSizes gives it. laid and slots are filled together, so index i
 * means the same child in both and in heights.
 */
#include "platform/dui/VerticalLayoutUI.h"

#include "platform/dui/LayoutMath.h"
#include "platform/dui/ScrollBarUI.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>

using namespace Velmor::Dui;

LPCTSTR CVerticalLayoutUI::GetClass() const { return _T("VerticalLayoutUI"); }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("VerticalLayout"))) return this;
    return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    std::vector<CControlUI*> laid;
    std::vector<LayoutSlot> slots;
    int used = 0, required = 0;
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetVisible(false);
    RECT content = ContentRect();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* c = m_items[static_cast<size_t>(i)];
        if (!c->IsVisible() || c->IsFloat()) continue;
        SIZE sz = c->EstimateSize(SIZE{content.right - content.left, content.bottom - content.top});
        RECT pad = c->GetPadding();
        // used gathers padding and gaps only, while required also includes the children's heights.
        used += pad.top + pad.bottom;
        slots.push_back(LayoutSlot{static_cast<int>(sz.cy), c->GetMinHeight(), c->GetMaxHeight()});
        // A fixed height is clamped and a flexible child counts with its minimum. A height of 30
        // with minimum 40, maximum 100 and padding 5 above and below adds 50.
        required += (sz.cy > 0 ? std::min(std::max<int>(sz.cy, c->GetMinHeight()), c->GetMaxHeight())
                               : c->GetMinHeight()) + pad.top + pad.bottom;
        laid.push_back(c);
    }
    // Three children have two gaps. Without this test an empty layout would count minus one.
    if (!laid.empty()) {
        used += m_iChildPadding * static_cast<int>(laid.size() - 1);
        required += m_iChildPadding * static_cast<int>(laid.size() - 1);
    }
    // Decide the scroll bar before placing anything: it takes width from the children.
    if (m_pVerticalScrollBar) {
        RECT area{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                  m_rcItem.bottom - m_rcInset.bottom};
        if (required > area.bottom - area.top) area.right -= m_pVerticalScrollBar->GetFixedWidth();
        ProcessScrollBar(area, required);
        // Read again because ProcessScrollBar may have changed the room left for children.
        content = ContentRect();
    }
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* c = m_items[static_cast<size_t>(i)];
        // Done before the early return below, so a layout holding only floating children still
        // positions them.
        if (c->IsVisible() && c->IsFloat()) SetFloatPos(i);
    }
    if (laid.empty()) return;
    const int width = content.right - content.left;
    int space = (content.bottom - content.top) - used;
    // While scrolling, children get the height they need instead of being squeezed into view. With
    // 100 visible, used 20 and required 250, space rises from 80 to 230.
    if (m_iScrollRange > 0) space = std::max(space, required - used);
    std::vector<int> heights = distributeSizes(slots, space);
    int y = content.top - m_iScrollY;
    for (size_t i = 0; i < laid.size(); ++i) {
        CControlUI* c = laid[i];
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{width, heights[i]});
        // A child with no width of its own fills the row less its side padding. If the limits
        // conflict, the maximum wins over the minimum.
        int w = sz.cx > 0 ? static_cast<int>(sz.cx) : width - pad.left - pad.right;
        w = std::min(std::max(w, c->GetMinWidth()), c->GetMaxWidth());
        w = std::max(w, 0);
        y += pad.top;
        int left = content.left + pad.left;
        c->SetPos(RECT{left, y, left + w, y + heights[i]}, bNeedInvalidate);
        y += heights[i] + pad.bottom + m_iChildPadding;
    }
}
