#include "app/login/CLoginWnd.h"

#include "app/Application.h"
#include "app/login/UILoginAccountList.h"
#include "app/login/UILoginPanel.h"
#include "core/Exception.h"
#include "model/AccountList.h"
#include "model/AccountManager.h"
#include "model/FrameManager.h"
#include "model/RawAccountManager.h"
#include "store/RawAccountList.h"

namespace {

CLoginWnd* g_loginWnd = nullptr;

const DWORD kLoginStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
const DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
const int kBodyLeft = 32;
const int kBodyTop = 58;
const int kPanelWidth = 368;
const int kBodyHeight = 390;
const int kListWidth = 256;
const int kListGap = 32;

// The main window's frame, when there is one (not during start-up, nor in a test that has
// none).
std::shared_ptr<Velmor::NData::Frame> loginOwnerFrame() {
    Velmor::NData::FrameManager* frames = Velmor::NData::FrameManager::peekInstance();
    if (!frames || !frames->frames.containsKey("frame0")) return nullptr;
    return frames->getFrame("frame0");
}

}  // namespace

CLoginWnd* CLoginWnd::open(HWND owner) {
    CLoginWnd* wnd = new CLoginWnd;
    // A window that failed while being made has deleted itself with its final message.
    if (!wnd->Create(owner, L"Velmor客户端", kLoginStyle, WS_EX_TOPMOST, 0, 0, 0, 0)) return nullptr;
    wnd->CenterWindow();
    return wnd;
}

bool CLoginWnd::isOpen() { return g_loginWnd != nullptr; }
CLoginWnd* CLoginWnd::current() { return g_loginWnd; }

CLoginWnd* CLoginWnd::openModal(HWND owner) {
    if (g_loginWnd) return g_loginWnd;
    CLoginWnd* wnd = open(owner);
    if (wnd) wnd->postShowModal();
    return wnd;
}

void CLoginWnd::openForExpiredSession() {
    std::shared_ptr<Velmor::NData::Frame> frame = loginOwnerFrame();
    HWND owner = frame && frame->getWindow() ? frame->getWindow()->GetHWND() : nullptr;
    openModal(owner);
}

CLoginWnd::CLoginWnd() { g_loginWnd = this; }

CLoginWnd::~CLoginWnd() {
    if (g_loginWnd == this) g_loginWnd = nullptr;
    panelSignal.reset();
    rememberedChanged.reset();
    currentChanged.reset();
    if (notifiedPopup)
        if (std::shared_ptr<Velmor::NData::Frame> frame = loginOwnerFrame()) frame->popupClosed.notify(*frame);
    // Dismissed with no main window to go back to: the user wants out.
    Application* app = Application::getInstance();
    if (!closedByLogin && !app->getMainFrame() && app->getState() == APPLICATION_STARTED && !app->isQuitting())
        app->quit();
}

void CLoginWnd::InitWindow() {
    ::SetWindowTextW(m_hWnd, L"Velmor");
    closeButton = m_PaintManager.FindControl(L"close_button");

    panel = new UILoginPanel;
    if (panel->Create(m_hWnd, L"UILoginPanel", kChildStyle, 0, 0, 0, 0, 0)) {
        panelSignal = panel->loginSignal.subscribe([this](int what) { onPanelSignal(what); });
        panel->ShowWindow(true, false);
    } else {
        panel = nullptr;
    }
    accountList = new UILoginAccountList;
    if (accountList->Create(m_hWnd, L"UILoginAccountList", kChildStyle, 0, 0, 0, 0, 0)) {
        accountList->ShowWindow(true, false);
    } else {
        accountList = nullptr;
    }

    if (Velmor::NData::AccountList* accounts = Velmor::NData::AccountList::getInstance())
        currentChanged = accounts->currentChanged.subscribe(
            [this](Velmor::Util::List<std::shared_ptr<Velmor::NData::Account>>*, const int&) { onCurrentAccountChanged(); });
    if (Velmor::NData::RawAccountList* rows = Velmor::NData::RawAccountList::getInstance())
        rememberedChanged = rows->currentChanged.subscribe(
            [this](Velmor::Util::List<std::shared_ptr<Velmor::NData::RawAccount>>*, const int&) {
                onRememberedSelectionChanged();
            });

    if (std::shared_ptr<Velmor::NData::Frame> frame = loginOwnerFrame()) {
        notifiedPopup = true;
        frame->popupOpened.notify(*frame);
    }
}

bool CLoginWnd::showsAccountList() const {
    Velmor::NData::RawAccountManager* remembered = Velmor::NData::RawAccountManager::getInstance();
    return remembered && remembered->hasAccountNotLoggedIn();
}

LRESULT CLoginWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW) {
        const bool shown = wParam != FALSE;
        const bool withList = shown && showsAccountList();
        if (accountList) ::ShowWindow(accountList->GetHWND(), withList ? SW_SHOWNOACTIVATE : SW_HIDE);
        if (panel) ::ShowWindow(panel->GetHWND(), shown ? SW_SHOWNOACTIVATE : SW_HIDE);
        if (shown) {
            RECT rc;
            ::GetWindowRect(m_hWnd, &rc);
            ::MoveWindow(m_hWnd, rc.left, rc.top, withList ? kWidthWithList : kWidthAlone, kHeight, TRUE);
            placeChildren();
            // What is typed first goes into the form, once the window is on the screen (the
            // form fills itself from the remembered login as it is shown).
            handler.post([this] {
                if (panel) panel->focusFirstEmptyField();
            });
        }
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT CLoginWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    placeChildren();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

void CLoginWnd::placeChildren() {
    RECT client;
    if (!::GetClientRect(m_hWnd, &client)) return;
    if (client.right - client.left < 400 || client.bottom - client.top < 326) return;
    const bool withList = accountList && ::IsWindowVisible(accountList->GetHWND());
    int panelLeft = kBodyLeft;
    if (withList) {
        ::MoveWindow(accountList->GetHWND(), kBodyLeft, kBodyTop, kListWidth, kBodyHeight, TRUE);
        panelLeft = kBodyLeft + kListWidth + kListGap;
    }
    if (panel) ::MoveWindow(panel->GetHWND(), panelLeft, kBodyTop, kPanelWidth, kBodyHeight, TRUE);
}

void CLoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"close_button") {
        closeIfIdle();
        return;
    }
    OWindowImplBase::Notify(msg);
}

LRESULT CLoginWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Tab pressed while neither field of the form has the keyboard (after a click on a blank
    // spot, on the list of remembered logins or on the title band) goes to the form's first
    // empty field: the next field in the layout could be the e-mail, and a password typed
    // there would replace it and show in clear. The two-step form has its own field.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB && !(lParam & (1L << 30)) && (::GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (::GetKeyState(VK_MENU) & 0x8000) == 0 && panel && panel->isIdle() && !panel->getTwoStepWindow() &&
        !panel->fieldHasFocus()) {
        panel->focusFirstEmptyField();
        bHandled = true;
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        if (panel && panel->isIdle()) {
            Close(IDCANCEL);
            bHandled = true;
        }
        return 0;
    }
    return OWindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CLoginWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    currentChanged.reset();
    rememberedChanged.reset();
    return OWindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CLoginWnd::closeIfIdle() {
    if (!panel || panel->isIdle()) Close(IDCANCEL);
}

void CLoginWnd::onPanelSignal(int what) {
    if (!panel) return;
    if (what == UILoginPanel::kLoginRequested) panel->login();
    else if (what == UILoginPanel::kLoginFailed) panel->resetForm();
}

void CLoginWnd::onRememberedSelectionChanged() {
    if (!panel || !panel->isIdle()) return;
    panel->fillFromRememberedAccount();
    // The login chosen brings its name: the password is what comes next.
    panel->focusFirstEmptyField();
}

void CLoginWnd::onCurrentAccountChanged() {
    Application::getInstance()->markStarted();
    closedByLogin = true;
    currentChanged.reset();
    rememberedChanged.reset();
    Close(IDOK);
}
