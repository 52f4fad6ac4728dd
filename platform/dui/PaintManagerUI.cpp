/*
 * Runs one window's control tree: window messages enter through MessageHandler, become control
 * events in SendEvent, and leave as notifications through SendNotify. Input, update requests and
 * size changes meet in LayoutNow, which runs before mouse hit tests and before painting. Handlers
 * may remove controls or destroy the manager while it is still working, so code that calls out
 * checks IsAttached and alive() before going on, and loops over copies of its listener lists.
 * Removed controls are detached at once but deleted only by FlushDelayedCleanup, when no dispatch
 * is active. Init must come first: it ties the manager to its HWND and enters it in the
 * process-wide list.
 */
#include "platform/dui/PaintManagerUI.h"

#include "platform/dui/ControlUI.h"
#include "platform/dui/OpenPopups.h"
#include "platform/dui/SkinArchive.h"
#include "platform/dui/UIAttribute.h"
#include "platform/dui/UITestSupport.h"
#include "platform/gdiplus/gdi.h"
#include "platform/win32/LoopEventSource.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/WindowHost.h"

#include <cairo.h>

#include <algorithm>

using namespace Velmor::Dui;

namespace {

// The managers that have been through Init and are not yet destroyed. FromWindow searches it to
// route messages, and alive() uses it to tell whether a callback destroyed a manager.
std::vector<CPaintManagerUI*>& managers() {
    static std::vector<CPaintManagerUI*> list;
    return list;
}

// Compares the pointer without dereferencing it, so it may be asked about a manager that has been
// deleted. A manager that has not been through Init counts as not alive, and SendNotify then
// reaches none of its notifiers.
bool alive(CPaintManagerUI* pm) {
    auto& list = managers();
    return std::find(list.begin(), list.end(), pm) != list.end();
}

HINSTANCE g_instance = nullptr;
// Nesting level of SendNotify, shared by the windows of the process: 1 for an outermost
// notification, 2 for one sent from inside its handler, even by another window's manager.
int g_notifyDepth = 0;

// Accepts whatever control it is offered; choosing by position is left to the UIFIND flags the
// callers pass.
CControlUI* CALLBACK findFromPoint(CControlUI* c, LPVOID) { return c; }

// The match is exact and case-sensitive as far as the name comparison is; data is the name itself,
// only read here, which is why callers may cast its const away.
CControlUI* CALLBACK findFromName(CControlUI* c, LPVOID data) {
    return c->GetName() == static_cast<LPCTSTR>(data) ? c : nullptr;
}

// Returns null even on a match, so that the search never stops early and the vector ends up with
// the other waiting controls too.
CControlUI* CALLBACK collectUpdates(CControlUI* c, LPVOID data) {
    if (c->IsUpdateNeeded()) static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
    return nullptr;
}

// GetKeyState sets the high bit while a key is down, which makes the SHORT negative; the low
// toggle bit does not matter here. The answer belongs to the message being handled, not to the
// keyboard at this instant.
WORD keyState() {
    WORD state = 0;
    if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
    if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
    if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
    return state;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() { VELMOR_DCHECK_UI_THREAD(); }

// The manager stays in managers() until the last step, so FromWindow and alive() still find it
// when control destructors call back. Timers and images go after the tree that uses them.
CPaintManagerUI::~CPaintManagerUI() {
    VELMOR_DCHECK_UI_THREAD();
    // Delete the tree while the manager is still whole: controls reap themselves from it.
    FlushDelayedCleanup();
    delete m_pRoot;
    m_pRoot = nullptr;
    // Second pass for controls that were queued while the tree was being deleted.
    FlushDelayedCleanup();
    RemoveAllTimers();
    RemoveAllImages();
    auto& list = managers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_instance = hInst; }
CDuiString CPaintManagerUI::GetInstancePath() { return SkinArchive::instancePath(); }
CDuiString CPaintManagerUI::GetResourcePath() { return SkinArchive::resourcePath(); }
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) { SkinArchive::setResourcePath(pStrPath ? pStrPath : L""); }
CDuiString CPaintManagerUI::GetResourceZip() { return SkinArchive::resourceZip(); }
void CPaintManagerUI::SetResourceZip(LPCTSTR pStrZip, bool) { SkinArchive::setResourceZip(pStrZip ? pStrZip : L""); }

void CPaintManagerUI::MessageLoop() {
    VELMOR_DCHECK_UI_THREAD();
    Velmor::Platform::setPreTranslateMessage(&CPaintManagerUI::PreTranslate);
    Velmor::Platform::runMessageLoop();
}

bool CPaintManagerUI::PreTranslate(MSG* pMsg) { return TranslateMessage(pMsg); }

// Static, because one loop serves the windows of the whole thread: the manager is looked up from
// the message's HWND. Messages without a window, such as those posted to the thread, are left
// alone.
bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pMsg || !pMsg->hwnd) return false;
    if (pMsg->message == WM_DUI_CLEANUP) {
        CPaintManagerUI* pm = FromWindow(pMsg->hwnd);
        if (pm) {
            pm->m_bCleanupPosted = false;
            // Inside a nested loop a handler below may still be using a removed control:
            // the outer dispatch posts the cleanup again when it has finished.
            if (pm->m_iDispatchDepth == 0) pm->FlushDelayedCleanup();
        }
        // Consumed even when no manager was found or the flush was put off, so a cleanup message
        // retrieved by this loop is not dispatched. OnCleanup covers loops that dispatch it
        // without coming through here.
        return true;
    }
    // The open popups have no keyboard: they hear Esc and a press elsewhere before any window.
    if (OpenPopups::translate(*pMsg)) return true;
    // Works on a copy because a filter may add or remove filters, or destroy the window, while it
    // runs. Before each call the manager must still be alive and the filter still registered; one
    // added meanwhile has to wait for the next message.
    auto runFilters = [pMsg](CPaintManagerUI* pm) {
        std::vector<IMessageFilterUI*> filters = pm->m_aMessageFilters;
        for (IMessageFilterUI* f : filters) {
            if (!alive(pm)) return false;
            auto& current = pm->m_aMessageFilters;
            if (std::find(current.begin(), current.end(), f) == current.end()) continue;
            bool handled = false;
            f->MessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, handled);
            if (handled) return true;
        }
        return false;
    };
    // Same precautions as for the filters. Here the answer 0 means the message was consumed, the
    // opposite sense of the filters' handled flag.
    auto runAccelerators = [pMsg](CPaintManagerUI* pm) {
        std::vector<ITranslateAccelerator*> accels = pm->m_aTranslateAccelerators;
        for (ITranslateAccelerator* a : accels) {
            if (!alive(pm)) return false;
            auto& current = pm->m_aTranslateAccelerators;
            if (std::find(current.begin(), current.end(), a) == current.end()) continue;
            if (a->TranslateAccelerator(pMsg) == 0) return true;
        }
        return false;
    };
    // The range takes in WM_CHAR and the WM_SYSKEY messages as well as WM_KEYDOWN and WM_KEYUP, so
    // typed characters climb the ancestors too.
    const bool isKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    if (isKey) {
        // The focused window first, then its ancestors, nearest first.
        for (HWND h = pMsg->hwnd; h && ::IsWindow(h);) {
            // Ancestors without a manager are passed over, and the climb goes on above them.
            if (CPaintManagerUI* pm = FromWindow(h)) {
                if (runFilters(pm)) return true;
            }
            // Stops at the first window that is not a child, since GetParent would return the
            // owner of a popup and carry keys into another top-level window. If a filter destroyed
            // h, the style reads as 0 and the climb ends here too.
            if (!(::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
            h = ::GetParent(h);
        }
    } else if (CPaintManagerUI* pm = FromWindow(pMsg->hwnd)) {
        if (runFilters(pm)) return true;
    }
    // Looked up afresh, because a filter may have destroyed the manager found above.
    if (CPaintManagerUI* pm = FromWindow(pMsg->hwnd)) {
        if (runAccelerators(pm)) return true;
    }
    return false;
}

// May be called again: the HWND is replaced, but the manager is listed only once.
void CPaintManagerUI::Init(HWND hWnd) {
    VELMOR_DCHECK_UI_THREAD();
    m_hWndPaint = hWnd;
    auto& list = managers();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // The window layer paints through the drawing layer's device contexts; hand them over
    // if no one has yet.
    if (!Velmor::Platform::gdiBridge().createPixelDC) Velmor::Platform::setGdiBridge(Velmor::Platform::windowDrawingBridge());
    // MessageLoop installs the same hook; setting it here as well covers a program that runs the
    // platform's loop without calling MessageLoop.
    if (Velmor::Platform::preTranslateMessage() != &CPaintManagerUI::PreTranslate)
        Velmor::Platform::setPreTranslateMessage(&CPaintManagerUI::PreTranslate);
}

HWND CPaintManagerUI::GetPaintWindow() const { return m_hWndPaint; }

// Linear search by HWND; null for a window that has no manager, which callers use as the test for
// that.
CPaintManagerUI* CPaintManagerUI::FromWindow(HWND hWnd) {
    VELMOR_DCHECK_UI_THREAD();
    if (!hWnd) return nullptr;
    for (CPaintManagerUI* pm : managers())
        if (pm->m_hWndPaint == hWnd) return pm;
    return nullptr;
}

int CPaintManagerUI::LiveManagerCount() { return static_cast<int>(managers().size()); }

// Takes ownership of pControl and gives up the previous root, which is detached now and deleted
// later because one of its handlers may be the caller. Attaching the current root again deletes
// nothing and only initialises and lays it out anew.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pControl) return false;
    // Done while the old tree is still attached; afterwards SendEvent and SendNotify would drop
    // the focus-loss messages. Hover and capture are forgotten without events.
    SetFocus(nullptr);
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    if (m_pRoot && m_pRoot != pControl) {
        CControlUI* old = m_pRoot;
        m_pRoot = nullptr;
        old->SetManager(nullptr, nullptr, false);
        AddDelayedCleanup(old);
    }
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    InitControls(pControl, nullptr);
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    return true;
}

// With no parent given, the control keeps the parent it already has.
bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pControl) return false;
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    return true;
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_pRoot; }
SIZE CPaintManagerUI::GetInitSize() const { return m_szInitWindowSize; }
void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{cx, cy}; }
RECT CPaintManagerUI::GetCaptionRect() const { return m_rcCaption; }
void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
SIZE CPaintManagerUI::GetMinInfo() const { return m_szMinWindow; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }

// Refuses null and duplicates, so a listener is called once per message however often it was
// added, and a single removal is enough. Appending keeps the order of calls the order of adding.
template <class T>
static bool addOnce(std::vector<T*>& list, T* p) {
    if (!p || std::find(list.begin(), list.end(), p) != list.end()) return false;
    list.push_back(p);
    return true;
}

// Erases the entry without deleting the object, which the list does not own; false when it was not
// there.
template <class T>
static bool removeOne(std::vector<T*>& list, T* p) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool CPaintManagerUI::AddNotifier(INotifyUI* p) {
    VELMOR_DCHECK_UI_THREAD();
    return addOnce(m_aNotifiers, p);
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) {
    VELMOR_DCHECK_UI_THREAD();
    return removeOne(m_aNotifiers, p);
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) {
    VELMOR_DCHECK_UI_THREAD();
    return addOnce(m_aMessageFilters, p);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) {
    VELMOR_DCHECK_UI_THREAD();
    return removeOne(m_aMessageFilters, p);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) {
    VELMOR_DCHECK_UI_THREAD();
    return addOnce(m_aTranslateAccelerators, p);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) {
    VELMOR_DCHECK_UI_THREAD();
    return removeOne(m_aTranslateAccelerators, p);
}

// Reads the control, so the pointer must refer to one that still exists. Controls removed through
// AddDelayedCleanup qualify until the flush: they are still allocated, but their manager is null.
bool CPaintManagerUI::IsAttached(CControlUI* pControl) const {
    return pControl && pControl->GetManager() == this;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage ? pstrMessage : L"";
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

// The unnamed bool is ignored: the call returns after the notifiers have run. A null sender is
// allowed; a sender that is not in this manager's tree sends nothing. ptMouse and dwTimestamp are
// overwritten here, whatever the caller put in them.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool) {
    VELMOR_DCHECK_UI_THREAD();
    if (Msg.pSender && !IsAttached(Msg.pSender)) return;
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    ++g_notifyDepth;
    // A guard object, so that the count goes down on the early returns in the loop as well.
    struct Depth {
        ~Depth() { --g_notifyDepth; }
    } depthGuard;
    recordNotify(m_hWndPaint, Msg.pSender, Msg.sType.c_str(), Msg.wParam, Msg.lParam, g_notifyDepth);
    std::vector<INotifyUI*> notifiers = m_aNotifiers;
    for (INotifyUI* n : notifiers) {
        // A notifier may have destroyed this manager; the test must come before m_aNotifiers or
        // another member is touched.
        if (!alive(this)) return;
        if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
        // A sender taken out of the tree by an earlier notifier is not reported further.
        if (Msg.pSender && !IsAttached(Msg.pSender)) return;
        n->Notify(Msg);
    }
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!m_pRoot || !pstrName) return nullptr;
    return m_pRoot->FindControl(findFromName, const_cast<wchar_t*>(pstrName), UIFIND_ME_FIRST);
}

// The topmost visible control under a client-area point, null outside the tree. Callers that need
// current geometry must have run LayoutNow first, as MessageHandler does for mouse messages.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(findFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// A null parent means the whole tree, as in the look-up by point below.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrName) return nullptr;
    return pParent->FindControl(findFromName, const_cast<wchar_t*>(pstrName), UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    VELMOR_DCHECK_UI_THREAD();
    if (!pParent) pParent = m_pRoot;
    if (!pParent) return nullptr;
    return pParent->FindControl(findFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::GetFocus() const { return m_pFocus; }
CControlUI* CPaintManagerUI::GetCapturedControl() const { return m_pEventClick; }

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (pControl == m_pFocus) return;
    // A control can only hear keys if its window has the system focus, so that is moved first. A
    // hidden window is left out, so preparing a dialog does not take the keyboard from the window
    // in use.
    if (pControl && IsAttached(pControl) && m_hWndPaint && ::GetFocus() != m_hWndPaint &&
        ::IsWindowVisible(m_hWndPaint))
        ::SetFocus(m_hWndPaint);
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        // Cleared before the events, so a handler that asks for the focus sees none, and a nested
        // SetFocus(nullptr) returns at once instead of sending them twice.
        m_pFocus = nullptr;
        SendEvent(old, UIEVENT_KILLFOCUS, 0, 0, m_ptLastMousePos);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
        // Either handler may have destroyed the manager.
        if (!alive(this)) return;
    }
    // Tested after the old control's handlers have run, since they may have removed, hidden or
    // disabled the new one. If it fails, the window is left with no focused control.
    if (pControl && IsAttached(pControl) && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        SendEvent(pControl, UIEVENT_SETFOCUS, 0, 0, m_ptLastMousePos);
    }
}

// Group names are case-sensitive, unlike image names and tags. The group is created by its first
// member, and a second entry of the same control is refused.
bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pStrGroupName || !pControl) return false;
    std::vector<CControlUI*>& group = m_mOptionGroup[pStrGroupName];
    if (std::find(group.begin(), group.end(), pControl) != group.end()) return false;
    group.push_back(pControl);
    return true;
}

// The pointer leads into the map and is no longer valid once the group's last member is removed.
// The vector itself changes when members join or leave.
const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) const {
    if (!pStrGroupName) return nullptr;
    auto it = m_mOptionGroup.find(pStrGroupName);
    return it == m_mOptionGroup.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pStrGroupName) return;
    auto it = m_mOptionGroup.find(pStrGroupName);
    if (it == m_mOptionGroup.end()) return;
    removeOne(it->second, pControl);
    // An emptied group is erased, so GetOptionGroup answers null for it rather than an empty list.
    if (it->second.empty()) m_mOptionGroup.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { VELMOR_DCHECK_UI_THREAD(); m_mOptionGroup.clear(); }

// Controls choose their own ids, which may coincide between controls, so each pair of control and
// id gets a window timer id of its own. Without a window or an attached control there is no timer.
bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pControl || !m_hWndPaint || !IsAttached(pControl)) return false;
    for (TimerInfo& t : m_aTimers) {
        // A timer already running for this pair is restarted with the new interval under its old
        // window id; no second entry is made.
        if (t.pSender == pControl && t.nLocalID == nTimerID && !t.bKilled) {
            ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr);
            return true;
        }
    }
    // Counting starts at 0x1000 and goes up first, so the first control timer is 0x1001 and lower
    // ids stay free for the window's own timers.
    UINT_PTR id = ++m_uNextTimerID;
    if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr)) return false;
    m_aTimers.push_back(TimerInfo{pControl, nTimerID, id, false});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    VELMOR_DCHECK_UI_THREAD();
    for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
        if (it->pSender == pControl && it->nLocalID == nTimerID) {
            if (m_hWndPaint && ::IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, it->uWinTimer);
            m_aTimers.erase(it);
            return true;
        }
    }
    return false;
}

// Stops the timers of one control, whatever their ids; ReapObjects relies on it so that no entry
// keeps a pointer to a control that is going away.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
        if (it->pSender == pControl) {
            if (m_hWndPaint && ::IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, it->uWinTimer);
            it = m_aTimers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    VELMOR_DCHECK_UI_THREAD();
    for (TimerInfo& t : m_aTimers)
        if (m_hWndPaint && ::IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, t.uWinTimer);
    m_aTimers.clear();
}

// The manager owns the font. Adding an id again destroys the font stored under it, so pointers
// obtained earlier for that id must not be kept.
TFontInfo* CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                    bool bItalic) {
    VELMOR_DCHECK_UI_THREAD();
    auto font = std::make_unique<TFontInfo>(pStrFontName, nSize, bBold, bUnderline, bItalic);
    TFontInfo* raw = font.get();
    m_mFonts[id] = std::move(font);
    return raw;
}

// Null only when the id is unknown and SetDefaultFont has not been called.
TFontInfo* CPaintManagerUI::GetFontInfo(int id) const {
    auto it = m_mFonts.find(id);
    if (it != m_mFonts.end()) return it->second.get();
    return m_pDefaultFont.get();
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() const { return m_pDefaultFont.get(); }

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    VELMOR_DCHECK_UI_THREAD();
    m_pDefaultFont = std::make_unique<TFontInfo>(pStrFontName, nSize, bBold, bUnderline, bItalic);
}

int CPaintManagerUI::GetFontCount() const { return static_cast<int>(m_mFonts.size()); }
DWORD CPaintManagerUI::GetDefaultFontColor() const { return m_dwDefaultFontColor; }
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }

// Looks in the cache without loading. Null means either never asked for or asked for and failed;
// GetImageEx is the one that loads.
const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) const {
    if (!bitmap) return nullptr;
    auto it = m_mImageHash.find(toLower(bitmap));
    return it == m_mImageHash.end() ? nullptr : it->second;
}

// The key is the lower-case name alone: "Logo.png" and "logo.PNG" share one entry, and type and
// mask count only on the call that loads it. The cache owns the result, which lasts until
// RemoveImage, RemoveAllImages or the manager's end.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask) {
    VELMOR_DCHECK_UI_THREAD();
    if (!bitmap || !*bitmap) return nullptr;
    std::wstring key = toLower(bitmap);
    auto it = m_mImageHash.find(key);
    if (it != m_mImageHash.end()) return it->second;
    // A picture that cannot be loaded is remembered as missing, so painting does not read
    // the archive again on every frame.
    TImageInfo* image = CRenderEngine::LoadImage(bitmap, type, mask);
    m_mImageHash.emplace(key, image);
    return image;
}

// Also forgets a remembered failure, so the next GetImageEx tries to load the picture again.
void CPaintManagerUI::RemoveImage(LPCTSTR bitmap) {
    VELMOR_DCHECK_UI_THREAD();
    if (!bitmap) return;
    auto it = m_mImageHash.find(toLower(bitmap));
    if (it == m_mImageHash.end()) return;
    CRenderEngine::FreeImage(it->second);
    m_mImageHash.erase(it);
}

void CPaintManagerUI::RemoveAllImages() {
    VELMOR_DCHECK_UI_THREAD();
    for (auto& e : m_mImageHash) CRenderEngine::FreeImage(e.second);
    m_mImageHash.clear();
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pStrControlName) return;
    m_mDefaultAttrHash[toLower(pStrControlName)] = pStrControlAttrList ? pStrControlAttrList : L"";
}

// The text belongs to the map; the pointer holds until this tag's list is replaced or the lists
// are cleared.
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    if (!pStrControlName) return nullptr;
    auto it = m_mDefaultAttrHash.find(toLower(pStrControlName));
    return it == m_mDefaultAttrHash.end() ? nullptr : it->second.c_str();
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() { VELMOR_DCHECK_UI_THREAD(); m_mDefaultAttrHash.clear(); }

// Empty and inverted rectangles are ignored. The background is not erased, because Paint fills the
// area itself and erasing would flicker.
void CPaintManagerUI::Invalidate(RECT& rcItem) {
    VELMOR_DCHECK_UI_THREAD();
    if (m_hWndPaint && rcItem.right > rcItem.left && rcItem.bottom > rcItem.top)
        ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

// Further requests before the next layout cost nothing: the first one has already invalidated the
// whole window.
void CPaintManagerUI::NeedUpdate() {
    VELMOR_DCHECK_UI_THREAD();
    if (m_bUpdateNeeded) return;
    m_bUpdateNeeded = true;
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

bool CPaintManagerUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }
void CPaintManagerUI::UpdateLayout() { VELMOR_DCHECK_UI_THREAD(); LayoutNow(); }
POINT CPaintManagerUI::GetMousePos() const { return m_ptLastMousePos; }

// Lays out the whole tree if the root asks for it or its rectangle differs from the client area;
// otherwise only the visible controls that asked are laid out, each in the rectangle it already
// has.
void CPaintManagerUI::LayoutNow() {
    if (!m_bUpdateNeeded || !m_pRoot || !m_hWndPaint) return;
    // Cleared before the work, so a control that asks for another update during layout sets it
    // again and gets a new paint.
    m_bUpdateNeeded = false;
    RECT rc;
    // A minimised window has an empty client area; OnSize raises the flag again when it is
    // restored.
    if (!::GetClientRect(m_hWndPaint, &rc) || rc.right <= rc.left || rc.bottom <= rc.top) return;
    const RECT& pos = m_pRoot->GetPos();
    if (m_pRoot->IsUpdateNeeded() || pos.left != rc.left || pos.top != rc.top || pos.right != rc.right ||
        pos.bottom != rc.bottom) {
        m_pRoot->SetPos(rc);
        return;
    }
    std::vector<CControlUI*> pending;
    m_pRoot->FindControl(collectUpdates, &pending, UIFIND_VISIBLE | UIFIND_ME_FIRST);
    // Asked again because laying out an earlier control in the list may already have settled this
    // one.
    for (CControlUI* c : pending)
        if (c->IsUpdateNeeded()) c->SetPos(c->GetPos());
}

// Layout comes before BeginPaint, so areas it invalidates are part of this paint. BeginPaint and
// EndPaint run even without a root: they validate the window, and without them WM_PAINT would keep
// coming.
void CPaintManagerUI::Paint() {
    LayoutNow();
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWndPaint, &ps);
    if (hdc && m_pRoot) {
        RECT rc = ps.rcPaint;
        if (rc.right > rc.left && rc.bottom > rc.top) {
            CRenderEngine::DrawColor(hdc, rc, 0xFFFFFFFF);
            m_pRoot->DoPaint(hdc, rc);
            m_pRoot->DoPostPaint(hdc, rc);
        }
        // Has to precede EndPaint, after which hdc is no longer valid.
        CRenderEngine::ReleaseContext(hdc);
    }
    ::EndPaint(m_hWndPaint, &ps);
}

// The common gate for events other than keys: a null control, or one that an earlier handler took
// out of the tree, gets nothing, so callers need not test again between two events.
void CPaintManagerUI::SendEvent(CControlUI* pControl, int type, WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!IsAttached(pControl)) return;
    TEventUI event;
    event.Type = type;
    event.pSender = pControl;
    event.wParam = wParam;
    event.lParam = lParam;
    event.ptMouse = pt;
    event.dwTimestamp = ::GetTickCount();
    event.wKeyState = keyState();
    pControl->Event(event);
}

// Sends no leave or focus-loss event, since the control may already be in its destructor. Option
// groups are not touched here.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (m_pEventHover == pControl) m_pEventHover = nullptr;
    if (m_pEventClick == pControl) m_pEventClick = nullptr;
    if (m_pFocus == pControl) m_pFocus = nullptr;
    KillTimer(pControl);
}

// Takes ownership: the control must not be queued twice or deleted by anyone else. During a
// dispatch nothing is posted here; the guard in MessageHandler posts when the outermost dispatch
// ends. With no window the control waits for a later flush, at the latest the one in the
// destructor.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    VELMOR_DCHECK_UI_THREAD();
    if (!pControl) return;
    pControl->SetManager(nullptr, nullptr, false);
    m_aDelayedCleanup.push_back(pControl);
    if (!m_bCleanupPosted && m_iDispatchDepth == 0 && m_hWndPaint &&
        ::PostMessageW(m_hWndPaint, WM_DUI_CLEANUP, 0, 0))
        m_bCleanupPosted = true;
}

// Each batch is swapped out before deletion, because destructors may queue more controls and would
// otherwise grow the vector being walked. The loop ends when a batch adds nothing new.
void CPaintManagerUI::FlushDelayedCleanup() {
    while (!m_aDelayedCleanup.empty()) {
        std::vector<CControlUI*> batch;
        batch.swap(m_aDelayedCleanup);
        for (CControlUI* c : batch) delete c;
    }
}

// Re-entrant: a handler may run a modal loop or send messages that arrive here again. False means
// the caller should go on with its own and the default processing, which is the answer to most
// input even after controls have seen it.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    VELMOR_DCHECK_UI_THREAD();
    if (!m_hWndPaint) return false;
    ++m_iDispatchDepth;
    // Runs on each way out of the switch. Only the outermost level posts the cleanup, and only if
    // controls are waiting, none is posted yet and the window still exists.
    struct Depth {
        CPaintManagerUI* pm;
        ~Depth() {
            if (--pm->m_iDispatchDepth == 0 && !pm->m_aDelayedCleanup.empty() && !pm->m_bCleanupPosted &&
                ::IsWindow(pm->m_hWndPaint) && ::PostMessageW(pm->m_hWndPaint, WM_DUI_CLEANUP, 0, 0))
                pm->m_bCleanupPosted = true;
        }
    } depth{this};

    // Client coordinates for the move and button messages; for the wheel they are screen
    // coordinates, and for messages that are not about the mouse the value has no meaning and is
    // not used.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Input is retrieved before paint: lay out first so that hit tests see the geometry the
    // user is looking at.
    if ((uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST) || uMsg == WM_SETCURSOR) LayoutNow();
    switch (uMsg) {
        case WM_DUI_CLEANUP: return OnCleanup(lRes);
        case WM_PAINT:
            Paint();
            lRes = 0;
            return true;
        case WM_SIZE: return OnSize(wParam, lParam);
        case WM_TIMER: return OnTimer(wParam, lParam, lRes);
        case WM_MOUSEMOVE: return OnMouseMove(wParam, lParam, pt);
        case WM_MOUSELEAVE:
            // Windows ends tracking when it sends this message; clearing the flag makes the next
            // move ask for it again. The message carries no position, hence the last known one.
            m_bMouseTracking = false;
            LeaveHover(wParam, lParam, m_ptLastMousePos);
            return false;
        case WM_MOUSEHOVER: return OnMouseHover(wParam, lParam, pt);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: return OnButtonDown(uMsg, wParam, lParam, pt);
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: return OnButtonUp(uMsg, wParam, lParam, pt);
        case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam, pt);
        case WM_SETCURSOR: return OnSetCursor(wParam, lParam, lRes);
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return OnKey(uMsg, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (m_pFocus) m_pFocus->Invalidate();
            return false;
        case WM_CLOSE: return OnClose();
        case WM_DESTROY:
            RemoveAllTimers();
            return false;
        default:
            return false;
    }
}

bool CPaintManagerUI::OnCleanup(LRESULT& lRes) {
    m_bCleanupPosted = false;
    // Only the outermost dispatch may delete: a handler below may still use a removed control.
    if (m_iDispatchDepth == 1) FlushDelayedCleanup();
    lRes = 0;
    return true;
}

bool CPaintManagerUI::OnSize(WPARAM wParam, LPARAM lParam) {
    if (m_pFocus) SendEvent(m_pFocus, UIEVENT_WINDOWSIZE, wParam, lParam, m_ptLastMousePos);
    // Marks the root itself, so that LayoutNow takes the full path rather than the one for single
    // controls.
    if (m_pRoot) m_pRoot->NeedUpdate();
    m_bUpdateNeeded = true;
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    return false;
}

// Translates the window's timer id back to the control's own: a control that set timer 1 and was
// given 0x1001 receives UIEVENT_TIMER with wParam 1. Other ids return false and are left to the
// window.
bool CPaintManagerUI::OnTimer(WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    for (const TimerInfo& t : m_aTimers) {
        if (t.uWinTimer == wParam && !t.bKilled) {
            SendEvent(t.pSender, UIEVENT_TIMER, t.nLocalID, lParam, m_ptLastMousePos);
            lRes = 0;
            // Leaves at once, since the handler may have set or killed timers and changed the list
            // under the loop.
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::LeaveHover(WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!m_pEventHover) return;
    // Cleared before the event: the control may remove itself while handling it.
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, wParam, lParam, pt);
}

// Events come in the order leave, enter, move. While a button is held, moves go to the pressed
// control even when the pointer is elsewhere, which is what dragging needs; hover still follows
// the pointer.
bool CPaintManagerUI::OnMouseMove(WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!m_bMouseTracking) {
        // Tracking is requested once, not on each move, and lasts until a leave or hover message
        // ends it. A hover is reported after 400 ms at rest.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWndPaint, 400};
        ::TrackMouseEvent(&tme);
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = pt;
    CControlUI* hover = FindControl(pt);
    if (hover != m_pEventHover) LeaveHover(wParam, lParam, pt);
    // The leave handler may have removed the new control or changed the hover, so both are tested
    // again.
    if (hover != m_pEventHover && hover && IsAttached(hover)) {
        m_pEventHover = hover;
        SendEvent(hover, UIEVENT_MOUSEENTER, wParam, lParam, pt);
    }
    if (m_pEventClick) {
        SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, wParam, lParam, pt);
    } else if (hover) {
        SendEvent(hover, UIEVENT_MOUSEMOVE, wParam, lParam, pt);
    }
    return false;
}

bool CPaintManagerUI::OnMouseHover(WPARAM wParam, LPARAM lParam, POINT pt) {
    // A hover message uses up the hover request; with the flag cleared, the next move arms it
    // again.
    m_bMouseTracking = false;
    CControlUI* hover = FindControl(pt);
    if (hover) SendEvent(hover, UIEVENT_MOUSEHOVER, wParam, lParam, pt);
    return false;
}

// The pressed control is remembered in m_pEventClick until OnButtonUp. Capturing the mouse brings
// the release here even outside the window. The second press of a double click arrives as
// WM_LBUTTONDBLCLK and is sent as UIEVENT_DBLCLICK instead of UIEVENT_BUTTONDOWN.
bool CPaintManagerUI::OnButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt) {
    ::SetFocus(m_hWndPaint);
    m_ptLastMousePos = pt;
    CControlUI* control = FindControl(pt);
    if (!control || !IsAttached(control)) return false;
    m_pEventClick = control;
    control->SetFocus();
    ::SetCapture(m_hWndPaint);
    int type = uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN
                                      : (uMsg == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK : UIEVENT_RBUTTONDOWN);
    SendEvent(control, type, wParam, lParam, pt);
    return false;
}

// The release goes to the control that was pressed, not to the one under the pointer; it can
// compare pt with its own area. A right release only ends the capture and sends no event.
bool CPaintManagerUI::OnButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt) {
    m_ptLastMousePos = pt;
    CControlUI* control = m_pEventClick;
    // Cleared before the event, so a handler that opens a modal loop does not leave the control
    // captured during it.
    m_pEventClick = nullptr;
    if (::GetCapture() == m_hWndPaint) ::ReleaseCapture();
    if (control && uMsg == WM_LBUTTONUP) SendEvent(control, UIEVENT_BUTTONUP, wParam, lParam, pt);
    return false;
}

bool CPaintManagerUI::OnMouseWheel(WPARAM wParam, LPARAM lParam, POINT pt) {
    // The wheel's position is in screen coordinates.
    POINT p = pt;
    ::ScreenToClient(m_hWndPaint, &p);
    m_ptLastMousePos = p;
    CControlUI* control = FindControl(p);
    if (!control) return false;
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Only the direction counts: -120 gives one SB_LINEDOWN, and 240 gives one SB_LINEUP, not two.
    // The full wheel value is not passed on in wParam.
    SendEvent(control, UIEVENT_SCROLLWHEEL, MAKEWPARAM(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0), lParam, p);
    return false;
}

bool CPaintManagerUI::OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Borders and caption keep the system's cursors.
    if (LOWORD(lParam) != HTCLIENT) return false;
    // While a button is held the cursor stays as it is, even when the pointer crosses other
    // controls.
    if (m_pEventClick) {
        lRes = TRUE;
        return true;
    }
    // WM_SETCURSOR carries a hit-test code and a message number in lParam, not a position, so the
    // pointer is asked for directly.
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWndPaint, &p);
    CControlUI* control = FindControl(p);
    if (!control || !(control->GetControlFlags() & UIFLAG_SETCURSOR)) return false;
    SendEvent(control, UIEVENT_SETCURSOR, wParam, lParam, p);
    lRes = TRUE;
    return true;
}

// Keys go to the focused control alone, without climbing to its parents. Both system key messages
// become UIEVENT_SYSKEY. chKey holds a virtual key code for key messages and a character for
// WM_CHAR.
bool CPaintManagerUI::OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_pFocus) return false;
    TEventUI event;
    event.Type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                                    : (uMsg == WM_KEYUP ? UIEVENT_KEYUP
                                                        : (uMsg == WM_CHAR ? UIEVENT_CHAR : UIEVENT_SYSKEY));
    event.pSender = m_pFocus;
    event.chKey = static_cast<TCHAR>(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    event.ptMouse = m_ptLastMousePos;
    event.wKeyState = keyState();
    event.dwTimestamp = ::GetTickCount();
    m_pFocus->Event(event);
    return false;
}

// Lets the hovered and focused controls hear their leave and focus loss while the tree still
// exists. False passes WM_CLOSE on, so closing itself is decided elsewhere.
bool CPaintManagerUI::OnClose() {
    LeaveHover(0, 0, m_ptLastMousePos);
    m_pEventClick = nullptr;
    SetFocus(nullptr);
    return false;
}
