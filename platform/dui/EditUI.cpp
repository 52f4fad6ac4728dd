/*
 * Edits, scrolls and paints one line of text held in m_sText, with m_nAnchor and m_nCaret as the
 * two ends of the selection. DoEvent hands clicks, characters and keys to helpers; one that alters
 * the text then calls Changed, which scrolls, repaints and notifies, while plain caret moves go
 * through MoveCaret. Both call ScrollToCaret, which has to follow a change of text or caret
 * because measuring, hit testing and painting work on the part starting at m_nShownFrom. The
 * hidden window made by StartTyping and destroyed by EndTyping doubles as the flag for typing
 * mode.
 */
#include "platform/dui/EditUI.h"

#include "platform/dui/Clipboard.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIAttribute.h"

#include <algorithm>
#include <cwchar>

using namespace Velmor::Dui;

namespace {

const wchar_t kTypingClass[] = L"VelmorEditTyping";

// The most characters laid out at once: a text far longer than any edit shows (a document
// pasted by mistake) is measured and painted only around the caret, so that each change costs
// the same whatever the length.
constexpr long kShownSpan = 512;

LRESULT CALLBACK typingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* edit = reinterpret_cast<CEditUI*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (msg) {
        case EM_GETSEL: {
            if (!edit) return 0;
            long start, end;
            edit->GetSel(start, end);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(start, end);
        }
        case EM_SETSEL:
            // The step through int turns a 32-bit -1 that arrives zero-extended as 0xFFFFFFFF back
            // into a negative number, which SetSel needs to recognise its special start and end
            // values.
            if (edit) edit->SetSel(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
            return 0;
        default:
            return ::DefWindowProcW(h, msg, wParam, lParam);
    }
}

bool ctrlDown() { return ::GetKeyState(VK_CONTROL) < 0; }
bool shiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

CEditUI::CEditUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = RECT{4, 0, 4, 0};
    m_dwBackColor = 0xFFFFFFFF;
}

CEditUI::~CEditUI() { EndTyping(); }

LPCTSTR CEditUI::GetClass() const { return _T("EditUI"); }

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
    if (equalsNoCase(pstrName, _T("Edit"))) return this;
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_SETCURSOR | UIFLAG_TABSTOP) : 0; }

void CEditUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The hidden window is a child of the old manager's paint window, so typing has to end before
    // the base class switches managers.
    if (pManager != m_pManager) EndTyping();
    CLabelUI::SetManager(pManager, pParent, bInit);
}

// The selection is clamped to the new length: a caret at 10 lands at 3 when the text becomes
// "abc". m_uMaxChar is not consulted here.
void CEditUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    long len = static_cast<long>(m_sText.size());
    m_nAnchor = std::min(m_nAnchor, len);
    m_nCaret = std::min(m_nCaret, len);
    ScrollToCaret();
    Invalidate();
}

void CEditUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    if (!IsEnabled() && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

// Affects later typing and pasting; text already longer than the new maximum is not cut.
void CEditUI::SetMaxChar(UINT uMax) { m_uMaxChar = uMax; }
UINT CEditUI::GetMaxChar() const { return m_uMaxChar; }
void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    Invalidate();
}
bool CEditUI::IsReadOnly() const { return m_bReadOnly; }
void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}
bool CEditUI::IsPasswordMode() const { return m_bPasswordMode; }
void CEditUI::SetPasswordChar(TCHAR cPasswordChar) {
    m_cPasswordChar = cPasswordChar;
    Invalidate();
}
TCHAR CEditUI::GetPasswordChar() const { return m_cPasswordChar; }
void CEditUI::SetInputRule(std::unique_ptr<IEditInputRule> rule) { m_pInputRule = std::move(rule); }

// With five characters, SetSel(2, -1) selects 2 to 5 and SetSel(9, 9) puts the caret at 5. A start
// beyond the end is kept as given: SetSel(4, 1) leaves the anchor at 4 and the caret at 1, and
// GetSel puts them in order.
void CEditUI::SetSel(long nStartChar, long nEndChar) {
    long len = static_cast<long>(m_sText.size());
    if (nStartChar < 0) {
        m_nAnchor = m_nCaret;
    } else {
        if (nEndChar < 0 || nEndChar > len) nEndChar = len;
        m_nAnchor = std::min(nStartChar, len);
        m_nCaret = nEndChar;
    }
    ScrollToCaret();
    Invalidate();
}

void CEditUI::SetSelAll() { SetSel(0, -1); }

void CEditUI::GetSel(long& nStartChar, long& nEndChar) const {
    nStartChar = std::min(m_nAnchor, m_nCaret);
    nEndChar = std::max(m_nAnchor, m_nCaret);
}

HWND CEditUI::GetNativeEditHWND() const { return m_hNative; }

void CEditUI::StartTyping() {
    if (m_hNative || !m_pManager || !m_pManager->GetPaintWindow()) return;
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = typingProc;
        wc.lpszClassName = kTypingClass;
        ::RegisterClassExW(&wc);
        registered = true;
    }
    // A hidden child: it only answers the selection messages, and input stays with the
    // window that shows the edit.
    m_hNative = ::CreateWindowExW(0, kTypingClass, L"", WS_CHILD, 0, 0, 0, 0, m_pManager->GetPaintWindow(),
                                  nullptr, nullptr, nullptr);
    // Set after creation, so messages sent while the window is being created find no edit behind
    // it and typingProc has to cope with null.
    if (m_hNative) ::SetWindowLongPtrW(m_hNative, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The members are reset before the window goes, so typing mode is already off while DestroyWindow
// sends its messages. A second call finds no handle and destroys nothing. IsWindow covers a child
// that Windows already destroyed together with its parent.
void CEditUI::EndTyping() {
    HWND h = m_hNative;
    m_hNative = nullptr;
    m_bDragging = false;
    if (h && ::IsWindow(h)) {
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        ::DestroyWindow(h);
    }
}

// The start is clamped because the text may have shrunk since m_nShownFrom was last set. With 1000
// characters and a start of 488, exactly 512 are laid out.
CDuiString CEditUI::ShownText() const {
    const size_t from = std::min(static_cast<size_t>(m_nShownFrom), m_sText.size());
    const size_t count = std::min(m_sText.size() - from, static_cast<size_t>(kShownSpan));
    if (m_bPasswordMode) return CDuiString(count, m_cPasswordChar);
    return m_sText.substr(from, count);
}

int CEditUI::OffsetOf(const CDuiString& shown, long index) const {
    return CRenderEngine::TextOffset(m_pManager, shown.c_str(), m_iFont, index - m_nShownFrom);
}

RECT CEditUI::TextRect() const {
    return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

// A point 20 pixels into the field with 50 scrolled out is pixel 70 of the laid-out part; the
// index found there counts from m_nShownFrom, which is added back.
int CEditUI::CharAt(int x) const {
    RECT rc = TextRect();
    return m_nShownFrom + CRenderEngine::HitTestText(m_pManager, ShownText().c_str(), m_iFont, x - rc.left + m_nScrollX);
}

void CEditUI::ScrollToCaret() {
    RECT rc = TextRect();
    int width = std::max<int>(1, rc.right - rc.left);
    // The last start that still fills the whole span: 488 for 1000 characters, and 0 for a text
    // that fits, which then stays laid out from its beginning.
    const long lastFrom = std::max(0L, static_cast<long>(m_sText.size()) - kShownSpan);
    m_nShownFrom = std::min(m_nShownFrom, lastFrom);
    int x = OffsetOf(ShownText(), m_nCaret);
    // The caret nears an end of the laid-out part that is not the text's: the part moves to
    // centre on it, the caret staying where it is on the screen.
    const long margin = kShownSpan / 4;
    // The margin is 128 characters. In a text of 2000 laid out from 0, a caret at 400 is past 384,
    // so the part moves to start at 400 - 256 = 144.
    if ((m_nShownFrom > 0 && m_nCaret < m_nShownFrom + margin) ||
        (m_nShownFrom < lastFrom && m_nCaret > m_nShownFrom + kShownSpan - margin)) {
        const int onScreen = x - m_nScrollX;
        m_nShownFrom = std::clamp(m_nCaret - kShownSpan / 2, 0L, lastFrom);
        x = OffsetOf(ShownText(), m_nCaret);
        m_nScrollX = x - onScreen;
    }
    // Scrolls just far enough to show the caret: in a field 100 pixels wide, a caret at 150 gives
    // a scroll of 51 and stands on the last visible pixel, 99.
    if (x - m_nScrollX > width - 1) m_nScrollX = x - width + 1;
    if (x < m_nScrollX) m_nScrollX = x;
    if (m_nScrollX < 0) m_nScrollX = 0;
}

// Sends no notification; the caller does that through Changed. False tells Backspace and Delete to
// remove a single character instead.
bool CEditUI::DeleteSelection() {
    long start, end;
    GetSel(start, end);
    if (start == end) return false;
    m_sText.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_nAnchor = m_nCaret = start;
    return true;
}

// The limit is checked against what remains outside the selection. With a maximum of 10 and 8
// characters of which 2 are selected, 6 are kept, so a text of 7 is refused, cut to 4 or inserted
// whole, depending on beyond.
bool CEditUI::ReplaceSelection(const CDuiString& text, Beyond beyond) {
    long start, end;
    GetSel(start, end);
    size_t keep = m_sText.size() - static_cast<size_t>(end - start);
    CDuiString insert = text;
    if (keep + insert.size() > m_uMaxChar && beyond != Beyond::Allow) {
        if (beyond == Beyond::Refuse) return false;
        insert.resize(m_uMaxChar > keep ? m_uMaxChar - keep : 0);
    }
    // An empty text still counts as a change when it removes a selection.
    if (insert.empty() && start == end) return false;
    m_sText.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    m_nAnchor = m_nCaret = start + static_cast<long>(insert.size());
    return true;
}

// Positions are clamped here, so the arrow keys can pass one before the start or one past the end.
void CEditUI::MoveCaret(long pos, bool extend) {
    pos = std::max(0L, std::min(pos, static_cast<long>(m_sText.size())));
    m_nCaret = pos;
    if (!extend) m_nAnchor = pos;
    ScrollToCaret();
    Invalidate();
}

// The notification goes last because its handler runs synchronously and may read or set the text;
// the callers do nothing more with the edit after this returns.
void CEditUI::Changed() {
    ScrollToCaret();
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_SETCURSOR:
            ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
            return;
        case UIEVENT_SETFOCUS:
            CLabelUI::DoEvent(event);
            StartTyping();
            // Focus from code selects everything; a click then places the caret.
            SetSelAll();
            return;
        case UIEVENT_KILLFOCUS:
            CLabelUI::DoEvent(event);
            EndTyping();
            m_nAnchor = m_nCaret;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            OnPress(event);
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) MoveCaret(CharAt(event.ptMouse.x), true);
            return;
        case UIEVENT_BUTTONUP:
            m_bDragging = false;
            return;
        case UIEVENT_CHAR:
            OnChar(event.chKey);
            return;
        case UIEVENT_KEYDOWN:
            // Keys reach the label's handling unless the edit is typing.
            if (!m_hNative) break;
            // Editing keys are tried first and ignore Ctrl, so Ctrl+Left moves one character just
            // as Left does. While typing, a key that neither helper handles ends here and does not
            // reach the label.
            if (!OnEditingKey(event.chKey) && ctrlDown()) OnShortcut(event.chKey);
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::OnPress(const TEventUI& event) {
    if (!IsEnabled()) return;
    if (event.Type == UIEVENT_DBLCLICK) {
        SetSelAll();
    } else {
        // Anchor and caret both land on the pressed character, and the moves that follow extend
        // the selection from there.
        MoveCaret(CharAt(event.ptMouse.x), false);
        m_bDragging = true;
    }
}

void CEditUI::OnChar(wchar_t ch) {
    if (!m_hNative || m_bReadOnly || ctrlDown()) return;
    // Backspace and Enter also arrive as characters, 0x08 and 0x0D; they must not end up in the
    // text, and Backspace has already acted as a key.
    if (ch < 0x20 || ch == 0x7F) return;
    if (m_pInputRule) {
        long start, end;
        GetSel(start, end);
        // The rule judges a copy, so a refusal leaves nothing to undo: with "23" selected in
        // "1234", typing 9 offers "194". The length limit is checked afterwards, so an accepted
        // character can still be refused.
        CDuiString after = m_sText;
        after.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), 1, ch);
        if (!m_pInputRule->AcceptTyped(m_sText, after, ch)) return;
    }
    if (ReplaceSelection(CDuiString(1, ch), Beyond::Refuse)) Changed();
}

// True means the key belongs to the edit, even when nothing happened, as with Backspace at the
// start or in a read-only field; it keeps DoEvent from trying the key as a shortcut.
bool CEditUI::OnEditingKey(TCHAR vk) {
    const bool shift = shiftDown();
    long start, end;
    GetSel(start, end);
    switch (vk) {
        case VK_BACK:
            if (m_bReadOnly) return true;
            if (!DeleteSelection()) {
                if (m_nCaret == 0) return true;
                m_sText.erase(static_cast<size_t>(m_nCaret - 1), 1);
                m_nAnchor = m_nCaret = m_nCaret - 1;
            }
            Changed();
            return true;
        case VK_DELETE:
            if (m_bReadOnly) return true;
            if (!DeleteSelection()) {
                if (m_nCaret >= static_cast<long>(m_sText.size())) return true;
                m_sText.erase(static_cast<size_t>(m_nCaret), 1);
                m_nAnchor = m_nCaret;
            }
            Changed();
            return true;
        case VK_LEFT:
            // Without Shift, an arrow collapses a selection to its own side instead of moving: for
            // 2 to 5, Left goes to 2 and Right to 5. With Shift, the anchor stays and the caret
            // moves by one.
            MoveCaret(!shift && start != end ? start : m_nCaret - 1, shift);
            return true;
        case VK_RIGHT:
            MoveCaret(!shift && start != end ? end : m_nCaret + 1, shift);
            return true;
        case VK_HOME:
            MoveCaret(0, shift);
            return true;
        case VK_END:
            MoveCaret(static_cast<long>(m_sText.size()), shift);
            return true;
        default:
            return false;
    }
}

void CEditUI::OnShortcut(TCHAR key) {
    long start, end;
    GetSel(start, end);
    switch (key) {
        case 'A':
            SetSelAll();
            return;
        case 'C':
            if (!m_bPasswordMode && start != end)
                Clipboard::setText(m_sText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
            return;
        case 'X':
            if (m_bPasswordMode || m_bReadOnly || start == end) return;
            // The copy has to come before the deletion, which removes these characters and makes
            // start and end stale. Password text is kept off the clipboard for both copy and cut.
            Clipboard::setText(m_sText.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
            DeleteSelection();
            Changed();
            return;
        case 'V': {
            if (m_bReadOnly) return;
            if (m_pInputRule) {
                CDuiString pasted = Clipboard::text();
                if (m_pInputRule->AcceptPasted(pasted) && ReplaceSelection(pasted, Beyond::Allow)) Changed();
                return;
            }
            // One line only: a pasted line break or control character is dropped.
            CDuiString pasted;
            for (wchar_t c : Clipboard::text())
                if (c >= 0x20 && c != 0x7F) pasted.push_back(c);
            if (ReplaceSelection(pasted, Beyond::Clip)) Changed();
            return;
        }
        default:
            return;
    }
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    int n;
    bool b;
    if (std::wcscmp(pstrName, L"maxchar") == 0) {
        if (!parseInt(pstrValue, &n) || n < 0) return reportBadValue(GetClass(), pstrName, pstrValue, "a count");
        SetMaxChar(static_cast<UINT>(n));
    } else if (std::wcscmp(pstrName, L"password") == 0) {
        if (!parseBool(pstrValue, &b)) return reportBadValue(GetClass(), pstrName, pstrValue, "true or false");
        SetPasswordMode(b);
    } else if (std::wcscmp(pstrName, L"readonly") == 0) {
        if (!parseBool(pstrValue, &b)) return reportBadValue(GetClass(), pstrName, pstrValue, "true or false");
        SetReadOnly(b);
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CEditUI::PaintText(HDC hDC) {
    RECT rc = TextRect();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    CDuiString shown = ShownText();
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    if (!IsEnabled())
        color = m_dwDisabledTextColor ? m_dwDisabledTextColor
                                      : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFAAAAAA);
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, rc, clip);
    // Typing mode outlasts the loss of the window focus, so the real focus is asked too: in an
    // inactive window, neither selection nor caret is drawn.
    const bool active = m_hNative && m_pManager && ::GetFocus() == m_pManager->GetPaintWindow();
    long start, end;
    GetSel(start, end);
    if (active && start != end) {
        // The part of the selection that is laid out (the offsets of the others are its ends).
        int x0 = OffsetOf(shown, start) - m_nScrollX;
        int x1 = OffsetOf(shown, end) - m_nScrollX;
        CRenderEngine::DrawColor(hDC, RECT{rc.left + x0, rc.top + 2, rc.left + x1, rc.bottom - 2}, 0xFFA8D1FF);
    }
    // The rectangle starts left of the field by the scrolled pixels and reaches far to the right,
    // so the line is not cut at the field's edge; the clip hides the rest. Centre, right and
    // ellipsis styles are removed below because caret, selection and hit testing measure from the
    // left.
    RECT textRc{rc.left - m_nScrollX, rc.top, std::max<LONG>(rc.right, rc.left - m_nScrollX + 32767), rc.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, textRc, shown.c_str(), color, m_iFont,
                            (m_uTextStyle & ~(DT_CENTER | DT_RIGHT | DT_END_ELLIPSIS)) | DT_LEFT);
    if (active) {
        int x = rc.left + OffsetOf(shown, m_nCaret) - m_nScrollX;
        SIZE sz = CRenderEngine::GetTextSize(m_pManager, L"|", m_iFont);
        int h = std::min<int>(sz.cy, rc.bottom - rc.top);
        int top = rc.top + (rc.bottom - rc.top - h) / 2;
        CRenderEngine::DrawColor(hDC, RECT{x, top, x + 1, top + h}, color);
    }
}
