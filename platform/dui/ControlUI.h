#pragma once
// The base of every control: identity, tree links, geometry and layout hints, state, look,
// attributes, events and painting.
//
// A control belongs to at most one paint manager (the window it is shown in). It joins one
// when its tree is attached to the window and leaves when it is removed; while detached it
// gets no events or notifications and is never painted.
//
// Threads: UI thread only.

#include "platform/dui/UIDefs.h"

#include <vector>

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // ---- identity ----
    virtual CDuiString GetName() const;
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const;
    virtual LPVOID GetInterface(LPCTSTR pstrName);
    virtual UINT GetControlFlags() const;
    // What a click (or Space/Enter on a focused control) does; false when it may not act.
    virtual bool Activate();

    // ---- tree ----
    virtual CPaintManagerUI* GetManager() const;
    // Joins (or, with NULL, leaves) a window; with bInit the control runs DoInit once.
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const;
    // For containers that take a child without a manager.
    void SetParentOnly(CControlUI* pParent) { m_pParent = pParent; }

    // ---- text ----
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);

    // ---- look ----
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD dwBackColor);
    LPCTSTR GetBkImage() const { return m_sBkImage.c_str(); }
    void SetBkImage(LPCTSTR pStrImage);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD dwBorderColor);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int nSize);
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

    // ---- position ----
    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    // The position of a float control, relative to its parent.
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE szXY);
    // 0 means "stretch".
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual SIZE EstimateSize(SIZE szAvailable);
    virtual bool IsFloat() const;
    virtual void SetFloat(bool bFloat = true);

    // ---- data ----
    virtual CDuiString GetUserData() const;
    virtual void SetUserData(LPCTSTR pstrText);
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR pTag);

    // ---- state ----
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible = true);
    // Visibility that follows the parent's (a hidden container hides its children).
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool bEnable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();

    // Walks the tree (the control itself here; containers add their children).
    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

    // ---- updates ----
    void Invalidate();
    // Only part of the control (window coordinates) shows something new.
    void InvalidatePart(const RECT& part);
    bool IsUpdateNeeded() const;
    virtual void NeedUpdate();
    virtual void NeedParentUpdate();

    // ---- life ----
    void Init();
    virtual void DoInit();

    // ---- events ----
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // ---- attributes ----
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    CControlUI* ApplyAttributeList(LPCTSTR pstrList);

    // ---- painting ----
    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

    // Live controls of the process (tests check that closing a window leaves none).
    static int LiveCount();

protected:
    // A control that ignores the mouse passes mouse events to its parent: true when it did.
    bool ForwardIfMouseDisabled(TEventUI& event);
    // Sets UISTATE_HOT in state on MOUSEENTER (when enabled) and clears it on MOUSELEAVE,
    // repainting on a change; false for any other event.
    bool TrackHot(const TEventUI& event, UINT& state);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserData;
    UINT_PTR m_pTag = 0;
    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bInited = false;
    RECT m_rcItem{0, 0, 0, 0};
    RECT m_rcPadding{0, 0, 0, 0};
    RECT m_rcPaint{0, 0, 0, 0};
    SIZE m_cXY{0, 0};
    SIZE m_cxyFixed{0, 0};
    SIZE m_cxyMin{0, 0};
    SIZE m_cxyMax{9999, 9999};
    DWORD m_dwBackColor = 0;
    DWORD m_dwBorderColor = 0;
    int m_nBorderSize = 0;
    CDuiString m_sBkImage;
};
