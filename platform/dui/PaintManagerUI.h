#pragma once
// One per window: owns the control tree, turns window messages into control events, keeps
// focus, hover and capture, option groups, control timers, fonts and images, and sends the
// notifications that windows dispatch on.
//
// Notifications (SendNotify) are synchronous and re-entrant: every notifier is called in
// the order it was added, and a sender that leaves the tree meanwhile is not reported to
// the rest.
//
// Before a retrieved message is dispatched, TranslateMessage offers it to the open popups
// (OpenPopups: Esc and a press elsewhere close them), then to the message filters and then
// the accelerators: keyboard messages to the focused window's filters and
// each of its ancestors' (nearest first) and then to the focused window's accelerators;
// other messages to the target window's filters and accelerators only. Sent messages
// never pass through here.
//
// Threads: UI thread only.

#include "platform/dui/RenderEngine.h"
#include "platform/dui/UIDefs.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CControlUI;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // ---- process ----
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE hInst);
    // The executable's folder, with a trailing '/'.
    static CDuiString GetInstancePath();
    static CDuiString GetResourcePath();
    static void SetResourcePath(LPCTSTR pStrPath);
    static CDuiString GetResourceZip();
    static void SetResourceZip(LPCTSTR pStrZip, bool bCachedResourceZip = false);
    // The program's loop: retrieve, filters and accelerators, TranslateMessage, dispatch;
    // until WM_QUIT.
    static void MessageLoop();
    // Filters and accelerators (see above); true when the message was consumed.
    static bool TranslateMessage(const LPMSG pMsg);

    // ---- wiring ----
    void Init(HWND hWnd);
    HWND GetPaintWindow() const;
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    CControlUI* GetRoot() const;
    // Layout-level settings from <Window>.
    SIZE GetInitSize() const;
    void SetInitSize(int cx, int cy);
    RECT GetCaptionRect() const;
    void SetCaptionRect(RECT& rcCaption);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);

    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);

    // ---- look-ups: the live tree by current name, depth-first in document order ----
    CControlUI* FindControl(LPCTSTR pstrName) const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;

    // ---- focus ----
    CControlUI* GetFocus() const;
    // Sends UIEVENT_KILLFOCUS and "killfocus" to the old control, UIEVENT_SETFOCUS to the
    // new one (which must be visible and enabled).
    void SetFocus(CControlUI* pControl);
    // The control under the pressed button, if any.
    CControlUI* GetCapturedControl() const;

    // ---- option groups ----
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    const std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName) const;
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // ---- control timers (UIEVENT_TIMER with wParam = id) ----
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    // ---- fonts (index = the layout's id; -1 or unknown: the default font) ----
    TFontInfo* AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    TFontInfo* GetFontInfo(int id) const;
    TFontInfo* GetDefaultFontInfo() const;
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    int GetFontCount() const;
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD dwColor);
    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD dwColor);

    // ---- images (one cache per window; it dies with the window) ----
    const TImageInfo* GetImage(LPCTSTR bitmap) const;
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
    void RemoveImage(LPCTSTR bitmap);
    void RemoveAllImages();

    // ---- default attributes per tag (<Default name value>) ----
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    void RemoveAllDefaultAttributeList();

    // ---- updates and painting ----
    void Invalidate(RECT& rcItem);
    void NeedUpdate();
    bool IsUpdateNeeded() const;
    // Lays the tree out now if anything asked for it (painting does this too).
    void UpdateLayout();
    POINT GetMousePos() const;

    // ---- removal ----
    // Forgets every reference to pControl (hover, capture, focus, timers).
    void ReapObjects(CControlUI* pControl);
    // Deletes pControl after the message being handled has finished.
    void AddDelayedCleanup(CControlUI* pControl);

    // The window's message handling; true when the message was handled (lRes is the answer).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // ---- for tests and the window list ----
    static CPaintManagerUI* FromWindow(HWND hWnd);
    int GetNotifierCount() const { return static_cast<int>(m_aNotifiers.size()); }
    int GetMessageFilterCount() const { return static_cast<int>(m_aMessageFilters.size()); }
    int GetTranslateAcceleratorCount() const { return static_cast<int>(m_aTranslateAccelerators.size()); }
    int GetTimerCount() const { return static_cast<int>(m_aTimers.size()); }
    static int LiveManagerCount();

private:
    struct TimerInfo {
        CControlUI* pSender;
        UINT nLocalID;
        UINT_PTR uWinTimer;
        bool bKilled;
    };

    // The window messages MessageHandler handles, one each; true when handled.
    bool OnCleanup(LRESULT& lRes);
    bool OnSize(WPARAM wParam, LPARAM lParam);
    bool OnTimer(WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool OnMouseMove(WPARAM wParam, LPARAM lParam, POINT pt);
    bool OnMouseHover(WPARAM wParam, LPARAM lParam, POINT pt);
    bool OnButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt);
    bool OnButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt);
    bool OnMouseWheel(WPARAM wParam, LPARAM lParam, POINT pt);
    bool OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool OnClose();
    // Sends UIEVENT_MOUSELEAVE to the hovered control, if any, and forgets it.
    void LeaveHover(WPARAM wParam, LPARAM lParam, POINT pt);

    void FlushDelayedCleanup();
    void SendEvent(CControlUI* pControl, int type, WPARAM wParam, LPARAM lParam, POINT pt);
    bool IsAttached(CControlUI* pControl) const;
    void Paint();
    void LayoutNow();
    static bool PreTranslate(MSG* pMsg);

    HWND m_hWndPaint = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    bool m_bUpdateNeeded = false;
    bool m_bMouseTracking = false;
    bool m_bCleanupPosted = false;
    int m_iDispatchDepth = 0;
    POINT m_ptLastMousePos{-1, -1};
    SIZE m_szInitWindowSize{0, 0};
    SIZE m_szMinWindow{0, 0};
    RECT m_rcCaption{0, 0, 0, 0};
    DWORD m_dwDefaultFontColor = 0xFF000000;
    DWORD m_dwDefaultDisabledColor = 0xFFAAAAAA;
    UINT_PTR m_uNextTimerID = 0x1000;

    std::vector<INotifyUI*> m_aNotifiers;
    std::vector<IMessageFilterUI*> m_aMessageFilters;
    std::vector<ITranslateAccelerator*> m_aTranslateAccelerators;
    std::vector<TimerInfo> m_aTimers;
    std::vector<CControlUI*> m_aDelayedCleanup;
    std::map<std::wstring, std::vector<CControlUI*>> m_mOptionGroup;
    std::map<int, std::unique_ptr<TFontInfo>> m_mFonts;
    std::unique_ptr<TFontInfo> m_pDefaultFont;
    std::map<std::wstring, TImageInfo*> m_mImageHash;  // lower-case name; null: failed to load
    std::map<std::wstring, std::wstring> m_mDefaultAttrHash;  // lower-case tag
};
