/*
 * Keeps a control's state and turns changes to it into repaint or layout requests. Setters that
 * touch only the look end in Invalidate, which clips the control's rectangle against its ancestors
 * and passes what is left to the manager. Setters that touch size or placement end in
 * NeedParentUpdate, which marks the parent, or a root itself, until SetPos clears the mark. Events
 * that DoEvent does not consume climb through the parents. DoPaint stores the clipped paint area
 * that the Paint steps then share.
 */
#include "platform/dui/ControlUI.h"

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

using namespace Velmor::Dui;

namespace {
std::atomic<int> g_liveControls{0};


}  // namespace

CControlUI::CControlUI() { ++g_liveControls; }

// Derived parts are already destroyed here, so a virtual call made on the control during
// ReapObjects lands in CControlUI.
CControlUI::~CControlUI() {
    if (m_pManager) m_pManager->ReapObjects(this);
    --g_liveControls;
}

int CControlUI::LiveCount() { return g_liveControls.load(); }

CDuiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName ? pstrName : L""; }
LPCTSTR CControlUI::GetClass() const { return _T("ControlUI"); }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Control"))) return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

// The old manager must reap the control before m_pManager is overwritten; passing the same manager
// again skips that and only updates the parent. With bInit false, DoInit stays pending until a
// later SetManager or Init.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    if (m_pManager && m_pManager != pManager) m_pManager->ReapObjects(this);
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pManager) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CDuiString CControlUI::GetText() const { return m_sText; }

// NULL counts as empty text, and an equal text costs no repaint. No layout is requested, so a
// subclass whose size depends on its text has to ask for one itself.
void CControlUI::SetText(LPCTSTR pstrText) {
    CDuiString text = pstrText ? pstrText : L"";
    if (text == m_sText) return;
    m_sText = std::move(text);
    Invalidate();
}

CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText ? pstrText : L""; }

void CControlUI::SetBkColor(DWORD dwBackColor) {
    if (m_dwBackColor == dwBackColor) return;
    m_dwBackColor = dwBackColor;
    Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    CDuiString image = pStrImage ? pStrImage : L"";
    if (image == m_sBkImage) return;
    m_sBkImage = std::move(image);
    Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwBorderColor) {
    if (m_dwBorderColor == dwBorderColor) return;
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}

void CControlUI::SetBorderSize(int nSize) {
    if (m_nBorderSize == nSize) return;
    m_nBorderSize = std::max(0, nSize);
    Invalidate();
}

// Relies on m_rcPaint, which DoPaint sets, so call it from a Paint step.
bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

// An inverted rectangle is collapsed, not swapped: left 50 with right 30 becomes right 50, width
// 0.
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    bool moved = rc.left != m_rcItem.left || rc.top != m_rcItem.top || rc.right != m_rcItem.right ||
                 rc.bottom != m_rcItem.bottom;
    // Invalidate reads m_rcItem, so this call covers the old rectangle and the one below the new.
    // Without it the old picture would stay on screen after a move.
    if (moved && bNeedInvalidate) Invalidate();
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    if (moved && bNeedInvalidate) Invalidate();
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }

void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return m_cXY; }

// The value is stored for any control, but only a float one requests a layout for it.
void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    if (m_bFloat) NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }

// A negative width is ignored, not clamped, so the old value stays. The height, minimum and
// maximum setters follow the same pattern.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0 || cx == m_cxyFixed.cx) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0 || cy == m_cxyFixed.cy) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }
void CControlUI::SetMinWidth(int cx) {
    if (cx < 0 || cx == m_cxyMin.cx) return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx; }
void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0 || cx == m_cxyMax.cx) return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }
void CControlUI::SetMinHeight(int cy) {
    if (cy < 0 || cy == m_cxyMin.cy) return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return m_cxyMax.cy; }
void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0 || cy == m_cxyMax.cy) return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

bool CControlUI::IsFloat() const { return m_bFloat; }
void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

CDuiString CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText ? pstrText : L""; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // IsVisible also depends on m_bInternVisible, so it is compared before and after. Showing a
    // control while m_bInternVisible is false changes m_bVisible but not the result, and no layout
    // is requested.
    bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnable) { m_bMouseEnabled = bEnable; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

// With UIFIND_HITTEST, pData must point to a POINT in the coordinates of m_rcItem; Proc gets the
// same pointer. PtInRect leaves out the right and bottom edges, so a control at 0,0,10,10 misses
// the point 10,5.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) && (!m_bMouseEnabled || !PtInRect(&m_rcItem, *static_cast<POINT*>(pData))))
        return nullptr;
    return Proc(this, pData);
}

void CControlUI::Invalidate() { InvalidatePart(m_rcItem); }

// Narrows the part to the control, then to each ancestor in turn; a hidden ancestor or an empty
// overlap ends the walk without a repaint. A control at 0,0,100,20 inside a parent at 0,0,60,60
// reaches the manager as 0,0,60,20.
void CControlUI::InvalidatePart(const RECT& part) {
    if (!IsVisible() || !m_pManager) return;
    RECT rc;
    if (!IntersectRect(&rc, &part, &m_rcItem)) return;
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        if (!p->IsVisible()) return;
        if (!IntersectRect(&rc, &rc, &p->GetPos())) return;
    }
    m_pManager->Invalidate(rc);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// The parent is marked because it places its children. The manager is also told directly, since
// NeedUpdate returns early on a hidden control and hiding a root would otherwise request nothing.
void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() {
    if (m_bInited) return;
    // Set before DoInit runs, so a DoInit that leads back here does not run twice.
    m_bInited = true;
    DoInit();
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// The two marker values are themselves outside the mouse range. A true result tells the caller to
// stop handling the event, even at a root, where no parent receives it.
bool CControlUI::ForwardIfMouseDisabled(TEventUI& event) {
    if (m_bMouseEnabled || event.Type <= UIEVENT__MOUSEBEGIN || event.Type >= UIEVENT__MOUSEEND) return false;
    if (m_pParent) m_pParent->DoEvent(event);
    return true;
}

// A disabled control does not turn hot, but MOUSELEAVE clears the flag regardless, so one disabled
// while hot does not stay hot.
bool CControlUI::TrackHot(const TEventUI& event, UINT& state) {
    UINT before = state;
    if (event.Type == UIEVENT_MOUSEENTER) {
        if (IsEnabled()) state |= UISTATE_HOT;
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        state &= ~UISTATE_HOT;
    } else {
        return false;
    }
    if (state != before) Invalidate();
    return true;
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETCURSOR:
            ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            return;
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            return;
        default:
            break;
    }
    // Unhandled events go up the tree (the scroll wheel reaches the nearest scrollable
    // container this way, a click on a row's label reaches the row).
    if (m_pParent) m_pParent->DoEvent(event);
}

// Names are matched case-sensitively. A value that fails to parse is reported and leaves the
// control unchanged.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [&](const wchar_t* n) { return std::wcscmp(pstrName, n) == 0; };
    auto bad = [&](const char* expected) { reportBadValue(GetClass(), pstrName, pstrValue, expected); };
    RECT rc;
    DWORD color;
    bool b;
    int n;
    if (is(L"pos")) {
        // Inverted rectangles are refused here because the fixed-size setters would silently
        // ignore a negative size. A valid 10,20,110,50 becomes position 10,20 with width 100 and
        // height 30.
        if (!parseRect(pstrValue, &rc) || rc.right < rc.left || rc.bottom < rc.top) return bad("l,t,r,b");
        SetFixedXY(SIZE{rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (is(L"padding")) {
        if (!parseRect(pstrValue, &rc)) return bad("l,t,r,b");
        SetPadding(rc);
    } else if (is(L"bkcolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        SetBkColor(color);
    } else if (is(L"bordercolor")) {
        if (!parseColor(pstrValue, &color)) return bad("#AARRGGBB");
        SetBorderColor(color);
    } else if (is(L"bordersize")) {
        if (!parseInt(pstrValue, &n) || n < 0) return bad("a size");
        SetBorderSize(n);
    } else if (is(L"bkimage")) {
        // The parsed spec is only a check that reports a malformed string early; the string itself
        // is stored, as DrawImage takes a string.
        TImageSpec spec;
        std::string why;
        if (!CRenderEngine::ParseImageString(pstrValue, &spec, &why)) return bad("an image");
        SetBkImage(pstrValue);
    } else if (is(L"width") || is(L"height") || is(L"minwidth") || is(L"minheight") || is(L"maxwidth") ||
               is(L"maxheight")) {
        if (!parseInt(pstrValue, &n) || n < 0) return bad("a size");
        if (is(L"width")) SetFixedWidth(n);
        if (is(L"height")) SetFixedHeight(n);
        if (is(L"minwidth")) SetMinWidth(n);
        if (is(L"minheight")) SetMinHeight(n);
        if (is(L"maxwidth")) SetMaxWidth(n);
        if (is(L"maxheight")) SetMaxHeight(n);
    } else if (is(L"name")) {
        SetName(pstrValue);
    } else if (is(L"text")) {
        SetText(pstrValue);
    } else if (is(L"tooltip")) {
        SetToolTip(pstrValue);
    } else if (is(L"userdata")) {
        SetUserData(pstrValue);
    } else if (is(L"enabled") || is(L"mouse") || is(L"visible") || is(L"float")) {
        if (!parseBool(pstrValue, &b)) return bad("true or false");
        if (is(L"enabled")) SetEnabled(b);
        if (is(L"mouse")) SetMouseEnabled(b);
        if (is(L"visible")) SetVisible(b);
        if (is(L"float")) SetFloat(b);
    } else {
        reportUnknownAttribute(GetClass(), pstrName);
    }
}

// Pairs go through the virtual SetAttribute, so attributes added by a subclass work here too.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    bool ok = parseAttributeList(pstrList, [this](const std::wstring& name, const std::wstring& value) {
        SetAttribute(name.c_str(), value.c_str());
    });
    if (!ok) reportBadValue(GetClass(), L"(attribute list)", pstrList, "name=\"value\" pairs");
    return this;
}

// Paints from back to front, so the border ends up over the text. The overlap is kept in m_rcPaint
// because the steps receive only the HDC.
void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    // The top byte is alpha: 0x00FFFFFF is fully transparent and skipped, as is the default 0.
    if (m_dwBackColor >> 24) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.empty()) DrawImage(hDC, m_sBkImage.c_str());
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    if (m_nBorderSize > 0 && (m_dwBorderColor >> 24)) {
        CRenderClip clip;
        CRenderClip::GenerateClip(hDC, m_rcPaint, clip);
        // Uses the full m_rcItem so that a partial repaint does not draw a frame around the dirty
        // area; the clip confines the result to m_rcPaint.
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, m_dwBorderColor);
    }
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}
