/*
 * Keeps an ordered list of child controls and carries layout, lookup, visibility, events and
 * painting from a parent down to them. Adding a child hands it to the manager, or only records the
 * parent while there is none; removing takes it out of the list first and then detaches it.
 * Changes to the list, the inset or the padding request a new layout through NeedUpdate, and
 * SetPos later hands out the rectangles. The optional vertical scroll bar is owned separately from
 * the list, so manager changes, hit tests, painting and deletion each handle it explicitly.
 * ContentRect is the shared measure for layout, paging and clipping.
 */
#include "platform/dui/ContainerUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/ScrollBarUI.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

namespace {

CControlUI* findByName(CControlUI* root, LPCTSTR name) {
    // The lambda captures nothing so that it converts to a plain function pointer; the name
    // travels through the untyped data argument instead. The const_cast is needed only for that
    // argument, as the callback just reads the name.
    return root->FindControl(
        [](CControlUI* c, LPVOID data) -> CControlUI* {
            return c->GetName() == static_cast<LPCTSTR>(data) ? c : nullptr;
        },
        const_cast<wchar_t*>(name), UIFIND_ME_FIRST);
}
}  // namespace

CContainerUI::CContainerUI() = default;

// Children are deleted directly here, not through the manager's delayed cleanup. With auto-destroy
// off they are only detached, and whoever else holds them stays responsible for them.
CContainerUI::~CContainerUI() {
    for (CControlUI* c : m_items) {
        if (m_bAutoDestroy) {
            delete c;
        } else {
            c->SetManager(nullptr, nullptr, false);
        }
    }
    m_items.clear();
    delete m_pVerticalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return _T("ContainerUI"); }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Container"))) return this;
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// The index is the position the control has after the move. With A B C D, moving A to 2 first
// leaves B C D, and the insert then gives B C A D. An index equal to the count is refused, unlike
// in AddAt.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    int from = it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
    if (from < 0 || iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, static_cast<int>(m_items.size())); }

// An index equal to the count appends. Null, an index out of range or a control already in the
// list returns false and changes nothing, so the caller still owns the control.
bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl || iIndex < 0 || iIndex > static_cast<int>(m_items.size()) ||
        std::find(m_items.begin(), m_items.end(), pControl) != m_items.end())
        return false;
    m_items.insert(m_items.begin() + iIndex, pControl);
    // The child takes on the container's visibility before the manager initialises it.
    pControl->SetInternVisible(IsVisible());
    if (m_pManager) {
        m_pManager->InitControls(pControl, this);
    } else {
        pControl->SetParentOnly(this);
    }
    if (IsVisible()) NeedUpdate();
    return true;
}

// Expects the control to be out of m_items already. With a manager, deletion is queued, so code
// still running inside the control can return; without one, it is deleted on the spot.
void CContainerUI::DetachChild(CControlUI* pControl, bool bDestroy) {
    CPaintManagerUI* pm = m_pManager;
    pControl->SetManager(nullptr, nullptr, false);
    if (!bDestroy) return;
    if (pm) {
        pm->AddDelayedCleanup(pControl);
    } else {
        delete pControl;
    }
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    return RemoveAt(index, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return false;
    CControlUI* c = m_items[static_cast<size_t>(iIndex)];
    m_items.erase(m_items.begin() + iIndex);
    // The child is destroyed only if the container owns its children and the caller did not ask to
    // keep it. Passing bDoNotDestroy as false cannot force deletion when auto-destroy is off.
    DetachChild(c, m_bAutoDestroy && !bDoNotDestroy);
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // The swap empties the container before the first child is detached, so anything that looks at
    // it during the loop finds no children, and the loop runs over a list nobody else can change.
    items.swap(m_items);
    for (CControlUI* c : items) DetachChild(c, m_bAutoDestroy);
    m_iScrollY = 0;
    NeedUpdate();
}

RECT CContainerUI::GetInset() const { return m_rcInset; }

void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const { return m_iChildPadding; }

void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = std::max(0, iPadding);
    NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
// The flag is read when a child is removed or the container is destroyed, so a change also applies
// to children added earlier.
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }

// An index out of range is clamped first, so -1 starts at the first child. With four children and
// a start of 2, the forward order is 2, 3, 1, 0 and the backward order is 2, 1, 0, 3; the fallback
// thus takes the nearest candidate on the other side.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
    int count = static_cast<int>(m_items.size());
    if (count == 0) return -1;
    iIndex = std::min(std::max(iIndex, 0), count - 1);
    auto ok = [&](int i) { return m_items[static_cast<size_t>(i)]->IsVisible() && m_items[static_cast<size_t>(i)]->IsEnabled(); };
    if (bForward) {
        for (int i = iIndex; i < count; ++i)
            if (ok(i)) return i;
        for (int i = iIndex - 1; i >= 0; --i)
            if (ok(i)) return i;
    } else {
        for (int i = iIndex; i >= 0; --i)
            if (ok(i)) return i;
        for (int i = iIndex + 1; i < count; ++i)
            if (ok(i)) return i;
    }
    return -1;
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    if (!pstrSubControlName) return nullptr;
    return findByName(this, pstrSubControlName);
}

SIZE CContainerUI::GetScrollPos() const { return SIZE{0, m_iScrollY}; }
SIZE CContainerUI::GetScrollRange() const { return SIZE{0, m_iScrollRange}; }

void CContainerUI::SetScrollPos(SIZE szPos) {
    // Clamped to 0..m_iScrollRange, so the line and page methods may pass values beyond either
    // end. With a range of 150, a request for 170 becomes 150 and one for -8 becomes 0.
    int y = std::max(0, std::min<int>(szPos.cy, m_iScrollRange));
    if (y == m_iScrollY) return;
    m_iScrollY = y;
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(y);
    // The new offset is stored before the layout runs again over the unchanged rectangle, so a
    // layout that reads m_iScrollY sees the new value.
    SetPos(m_rcItem, true);
    Invalidate();
}

void CContainerUI::LineUp() {
    int line = m_pVerticalScrollBar ? m_pVerticalScrollBar->GetLineSize() : 8;
    SetScrollPos(SIZE{0, m_iScrollY - line});
}

void CContainerUI::LineDown() {
    int line = m_pVerticalScrollBar ? m_pVerticalScrollBar->GetLineSize() : 8;
    SetScrollPos(SIZE{0, m_iScrollY + line});
}

void CContainerUI::PageUp() {
    RECT rc = ContentRect();
    // A page is the content height, but at least 1, so an empty content rectangle still gives a
    // step.
    SetScrollPos(SIZE{0, m_iScrollY - std::max<LONG>(1, rc.bottom - rc.top)});
}

void CContainerUI::PageDown() {
    RECT rc = ContentRect();
    SetScrollPos(SIZE{0, m_iScrollY + std::max<LONG>(1, rc.bottom - rc.top)});
}

// The second argument is ignored: there is no horizontal bar. A new bar starts hidden and is shown
// by ProcessScrollBar once the content is too tall. Removing the bar also clears the offset and
// range, so no stale scroll position remains.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool) {
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetManager(m_pManager, this, false);
        NeedUpdate();
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
        m_iScrollY = 0;
        m_iScrollRange = 0;
        NeedUpdate();
    }
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Children receive the result of IsVisible() rather than bVisible, so they follow the state
    // the container actually reports.
    for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Iterate over a copy: a child's DoInit may add siblings (which Add initialises itself).
    std::vector<CControlUI*> items = m_items;
    for (CControlUI* c : items) c->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, false);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// A container that fails the visible, enabled or hit test cuts off its whole subtree. For
// UIFIND_HITTEST, pData must point to a POINT, and a child reaching outside the container cannot
// be hit there.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    const bool hit = (uFlags & UIFIND_HITTEST) != 0;
    if (hit && !PtInRect(&m_rcItem, *static_cast<POINT*>(pData))) return nullptr;
    if (uFlags & UIFIND_ME_FIRST) {
        // A container with the mouse disabled is no hit itself, but its children are still
        // searched.
        if (!hit || m_bMouseEnabled) {
            if (CControlUI* r = Proc(this, pData)) return r;
        }
    }
    // The bar is looked up only in hit tests and goes before the children, so it wins where they
    // overlap. Other searches, such as those by name, do not reach it.
    if (hit && m_pVerticalScrollBar) {
        if (CControlUI* r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags)) return r;
    }
    if (uFlags & UIFIND_TOP_FIRST) {
        for (size_t i = m_items.size(); i-- > 0;) {
            // The callback may shrink the list. If five children become two while index 4 is
            // visited, indexes 3 and 2 are skipped and the search goes on at 1.
            if (i >= m_items.size()) continue;
            if (CControlUI* r = m_items[i]->FindControl(Proc, pData, uFlags)) return r;
        }
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (CControlUI* r = m_items[i]->FindControl(Proc, pData, uFlags)) return r;
    }
    if (!(uFlags & UIFIND_ME_FIRST) && (!hit || m_bMouseEnabled)) return Proc(this, pData);
    return nullptr;
}

RECT CContainerUI::ContentRect() const {
    RECT rc{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
            m_rcItem.bottom - m_rcInset.bottom};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    // Insets larger than the item give an empty rectangle, not an inverted one: with an item from
    // 0 to 100 and 60 on both sides, left is 60 and right is raised from 40 to 60.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CContainerUI::SetFloatPos(int iIndex) {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return;
    CControlUI* c = m_items[static_cast<size_t>(iIndex)];
    SIZE xy = c->GetFixedXY();
    // Floating children are placed from the container's own top left corner; inset, padding and
    // scroll offset play no part.
    RECT rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, m_rcItem.left + xy.cx + c->GetFixedWidth(),
            m_rcItem.top + xy.cy + c->GetFixedHeight()};
    c->SetPos(rc);
}

// The bar is placed just right of rc, so the caller must pass a rectangle that already leaves room
// for it. For a height of 100 and a need of 250 the range becomes 150, and an older offset of 200
// is pulled back to 150. Content that fits, or a height of zero, hides the bar and resets the
// offset.
void CContainerUI::ProcessScrollBar(RECT rc, int cyRequired) {
    if (!m_pVerticalScrollBar) return;
    int height = rc.bottom - rc.top;
    if (cyRequired > height && height > 0) {
        m_iScrollRange = cyRequired - height;
        m_iScrollY = std::min(m_iScrollY, m_iScrollRange);
        m_pVerticalScrollBar->SetScrollRange(m_iScrollRange);
        m_pVerticalScrollBar->SetScrollPos(m_iScrollY);
        m_pVerticalScrollBar->SetVisible(true);
        int w = m_pVerticalScrollBar->GetFixedWidth();
        m_pVerticalScrollBar->SetPos(RECT{rc.right, rc.top, rc.right + w, rc.bottom});
    } else {
        m_iScrollRange = 0;
        m_iScrollY = 0;
        m_pVerticalScrollBar->SetScrollRange(0);
        m_pVerticalScrollBar->SetScrollPos(0);
        m_pVerticalScrollBar->SetVisible(false);
    }
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // Hidden before ContentRect is called, so the bar's width is not taken off the content.
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetVisible(false);
    RECT content = ContentRect();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* c = m_items[static_cast<size_t>(i)];
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = c->GetPadding();
        RECT r{content.left + pad.left, content.top + pad.top, content.right - pad.right, content.bottom - pad.bottom};
        int w = std::max<LONG>(0, r.right - r.left), h = std::max<LONG>(0, r.bottom - r.top);
        // The maximum is applied last and wins over a larger minimum. A child with 180 available
        // and a maximum of 100 gets 100, aligned to the left; a minimum may push it beyond the
        // content rectangle.
        w = std::min(std::max(w, c->GetMinWidth()), c->GetMaxWidth());
        h = std::min(std::max(h, c->GetMinHeight()), c->GetMaxHeight());
        c->SetPos(RECT{r.left, r.top, r.left + w, r.top + h}, bNeedInvalidate);
    }
}

void CContainerUI::DoEvent(TEventUI& event) {
    // A wheel event that scrolls here ends here, even at the end of the range. Without a visible
    // bar, or when disabled, it goes on to the base class.
    if (event.Type == UIEVENT_SCROLLWHEEL && m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() &&
        IsEnabled()) {
        switch (LOWORD(event.wParam)) {
            case SB_LINEUP:
                LineUp();
                return;
            case SB_LINEDOWN:
                LineDown();
                return;
            default:
                break;
        }
    }
    CControlUI::DoEvent(event);
}

// Names are matched with exact case, and unknown ones go to the base class. A value that does not
// parse is reported and leaves the property as it was.
void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    RECT rc;
    int n;
    bool b;
    if (std::wcscmp(pstrName, L"inset") == 0) {
        if (!parseRect(pstrValue, &rc)) return reportBadValue(GetClass(), pstrName, pstrValue, "l,t,r,b");
        SetInset(rc);
    } else if (std::wcscmp(pstrName, L"childpadding") == 0) {
        if (!parseInt(pstrValue, &n) || n < 0) return reportBadValue(GetClass(), pstrName, pstrValue, "a size");
        SetChildPadding(n);
    } else if (std::wcscmp(pstrName, L"vscrollbar") == 0) {
        if (!parseBool(pstrValue, &b)) return reportBadValue(GetClass(), pstrName, pstrValue, "true or false");
        EnableScrollBar(b);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// The order sets what lies on top: the container itself, then normal children clipped to the
// content rectangle, then floating children, and the scroll bar last. Floating children are drawn
// outside the scope of childClip because they may lie over the inset.
void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, m_rcPaint, clip);
    CControlUI::DoPaint(hDC, rcPaint);
    if (!m_items.empty()) {
        RECT content = ContentRect();
        RECT inner;
        if (IntersectRect(&inner, &rcPaint, &content)) {
            CRenderClip childClip;
            CRenderClip::GenerateClip(hDC, inner, childClip);
            for (CControlUI* c : m_items) {
                if (!c->IsVisible() || c->IsFloat()) continue;
                RECT tmp;
                if (!IntersectRect(&tmp, &inner, &c->GetPos())) continue;
                c->DoPaint(hDC, inner);
            }
        }
        for (CControlUI* c : m_items) {
            if (!c->IsVisible() || !c->IsFloat()) continue;
            RECT tmp;
            if (!IntersectRect(&tmp, &m_rcPaint, &c->GetPos())) continue;
            c->DoPaint(hDC, m_rcPaint);
        }
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
}

// A second pass over visible children, without the clipping that DoPaint sets up.
void CContainerUI::DoPostPaint(HDC hDC, const RECT& rcPaint) {
    RECT tmp;
    if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
    for (CControlUI* c : m_items)
        if (c->IsVisible()) c->DoPostPaint(hDC, rcPaint);
}
