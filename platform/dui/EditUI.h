#pragma once
// A one-line text field.
//
// Focusing it (a click, or SetFocus from code) starts typing mode, which does not move the
// window focus: the window gets no WM_KILLFOCUS. Typing (characters, Backspace, Delete,
// paste, cut) sends "textchanged" synchronously after each change; SetText from code never
// does. Typing beyond the maximum number of characters is refused. The edit applies no key
// filtering of its own: the window that owns it may set an input rule (below). However long
// its text, only a few hundred characters around the caret are measured and painted.
//
// While typing, GetNativeEditHWND() answers a hidden child window that answers EM_GETSEL
// (MAKELONG(start, end)) and EM_SETSEL; it never takes the window focus.
//
// Threads: UI thread only.

#include "platform/dui/LabelUI.h"

#include <memory>

// What a window lets the user type or paste into one of its edits. The edit asks before its
// text changes; deleting and cutting are not asked.
class IEditInputRule {
public:
    virtual ~IEditInputRule() = default;
    // A typed character `ch` would turn `before` into `after` (it replaces the selection).
    // False refuses the key: text, selection and caret stay, and no "textchanged" goes out.
    virtual bool AcceptTyped(const CDuiString& before, const CDuiString& after, TCHAR ch) = 0;
    // The clipboard's text as it is, line breaks and all, about to replace the selection.
    // The rule may change `text`; false refuses the paste and nothing changes. An accepted
    // paste goes in whole, also past the maximum number of characters, however long: a paste
    // cut short would say something else than what was copied. The window judges its length.
    virtual bool AcceptPasted(CDuiString& text) = 0;
};

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;

    void SetText(LPCTSTR pstrText) override;
    void SetEnabled(bool bEnable = true) override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const;
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const;
    void SetPasswordChar(TCHAR cPasswordChar);
    TCHAR GetPasswordChar() const;
    // The rule asked before typed and pasted text goes in (nullptr: every character).
    void SetInputRule(std::unique_ptr<IEditInputRule> rule);
    IEditInputRule* GetInputRule() const { return m_pInputRule.get(); }
    // Selects [nStartChar, nEndChar); SetSel(n, n) puts the caret at n. A negative end means
    // the end of the text; a negative start removes the selection.
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    // The selection, start <= end (the caret is at one of them).
    void GetSel(long& nStartChar, long& nEndChar) const;
    long GetCaret() const { return m_nCaret; }
    HWND GetNativeEditHWND() const;
    bool IsTyping() const { return m_hNative != nullptr; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

private:
    void StartTyping();
    void EndTyping();
    // What is laid out: the text as shown (stars in password mode), at most a few hundred
    // characters of it from m_nShownFrom on, around the caret.
    CDuiString ShownText() const;
    // The x offset of a character index of the text within ShownText() (clamped to its ends).
    int OffsetOf(const CDuiString& shown, long index) const;
    RECT TextRect() const;
    int CharAt(int x) const;
    void ScrollToCaret();
    // What a replacement does with a text that would not fit the maximum.
    enum class Beyond { Refuse, Clip, Allow };
    // Replaces the selection with text; false when nothing changed or the change was refused.
    bool ReplaceSelection(const CDuiString& text, Beyond beyond);
    bool DeleteSelection();
    void MoveCaret(long pos, bool extend);
    void Changed();
    // The events DoEvent hands on: a click or double click, a typed character, a key that
    // edits or moves the caret (false when vk is none of them), a Ctrl shortcut.
    void OnPress(const TEventUI& event);
    void OnChar(wchar_t ch);
    bool OnEditingKey(TCHAR vk);
    void OnShortcut(TCHAR key);

    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    TCHAR m_cPasswordChar = L'*';
    long m_nAnchor = 0;  // the fixed end of the selection
    long m_nCaret = 0;   // the moving end
    int m_nScrollX = 0;  // pixels of ShownText() scrolled out on the left
    long m_nShownFrom = 0;  // the first character of ShownText()
    bool m_bDragging = false;
    HWND m_hNative = nullptr;
    std::unique_ptr<IEditInputRule> m_pInputRule;
};
