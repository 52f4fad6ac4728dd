#include "ui/spot/BorrowManageWnd.h"

#include "core/Exception.h"
#include "model/FrameManager.h"
#include "platform/dui/OptionUI.h"
#include "ui/spot/UIBorrowHistoryList.h"
#include "ui/spot/UIBorrowUnLendList.h"
#include "ui/spot/UIBorrowWaitingRepayList.h"

using namespace Velmor;

namespace {

constexpr DWORD kBorrowManageChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

// ---- the view container ----

UIBorrowManageViewContainer::UIBorrowManageViewContainer(const std::string& frameName)
    : NData::FrameNamedObject(frameName) {
    pageCallback = [this](const int& page) { onPageChanged(page); };
}

UIBorrowManageViewContainer::~UIBorrowManageViewContainer() {
    if (auto* event = LoanPageEvent::peekInstance()) event->listeners.remove(&pageCallback);
}

void UIBorrowManageViewContainer::InitWindow() {
    currentPage = getOrCreatePage(LoanPageEvent::kUnlent);
    currentPage->ShowWindow(true, false);
    fitCurrentPage();
    getLoanPageEvent()->listeners.add(&pageCallback);
}

OWindowImplBase* UIBorrowManageViewContainer::getOrCreatePage(int page) {
    if (pages.containsKey(page)) return pages.get(page);
    OWindowImplBase* window = nullptr;
    const wchar_t* title = nullptr;
    const std::string name = getFirstNamePart();
    switch (page) {
        case LoanPageEvent::kWaitingRepay:
            window = new UIBorrowWaitingRepayList(name);
            title = L"UILoanWaitingRepayList";
            break;
        case LoanPageEvent::kUnlent:
            window = new UIBorrowUnLendList(name);
            title = L"UILoanUnLendList";
            break;
        case LoanPageEvent::kHistory:
            window = new UIBorrowHistoryList(name);
            title = L"UILoanHistoryList";
            break;
        default: throw OS::Exception();
    }
    // Made hidden: a page loads when it is shown, once.
    window->Create(m_hWnd, title, kBorrowManageChildStyle, 0, 0, 0, 0, 0);
    pages.put(page, window);
    return window;
}

void UIBorrowManageViewContainer::onPageChanged(int page) {
    OWindowImplBase* next = getOrCreatePage(page);
    if (next == currentPage) return;
    if (currentPage) currentPage->ShowWindow(false, false);
    currentPage = next;
    handler.post([this] {
        if (currentPage) currentPage->ShowWindow(true, false);
    });
    fitCurrentPage();
}

void UIBorrowManageViewContainer::fitCurrentPage() {
    if (!currentPage) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width >= 0 && height >= 0) ::MoveWindow(currentPage->GetHWND(), rc.left, rc.top, width, height, TRUE);
}

LRESULT UIBorrowManageViewContainer::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    fitCurrentPage();
    return OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
}

LRESULT UIBorrowManageViewContainer::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && currentPage) currentPage->ShowWindow(wParam != 0, false);
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

// ---- the window ----

BorrowManageWnd* BorrowManageWnd::open(HWND owner) {
    BorrowManageWnd* window = create(owner);
    if (window) window->postShowModal();
    return window;
}

BorrowManageWnd* BorrowManageWnd::create(HWND owner) {
    if (NData::AccountList::getInstance()->getCurrentIndex() < 0) return nullptr;
    auto* window = new BorrowManageWnd("frame0");
    window->Create(owner, L"LoanManageWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
                   WS_EX_TOPMOST, 2, 20, 800, 200);
    window->CenterWindow();
    return window;
}

BorrowManageWnd::BorrowManageWnd(const std::string& frameName)
    : NData::FrameNamedObject(frameName), frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { onAccountChanged(); };
}

BorrowManageWnd::~BorrowManageWnd() {
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
    if (popupAnnounced) frame->popupClosed.notify(*frame);
}

void BorrowManageWnd::InitWindow() {
    closeButton = m_PaintManager.FindControl(L"closebtn");
    cashTab = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"loan_currency"));
    btcTab = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"loan_btc"));
    ltcTab = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"loan_ltc"));

    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() >= 0) account = accounts->getCurrent();
    if (!account) {
        // Nothing to manage without an account: the window goes before it shows anything.
        Close();
        return;
    }
    accounts->currentChanged.add(&accountCallback);
    if (cashTab) cashTab->SetText(account->getFirstNamePart() == "com" ? L"USD" : L"CNY");
    switch (getLoanCurrencySelection()->getValue()) {
        case LoanCurrencySelection::kBtc: if (btcTab) btcTab->Selected(true); break;
        case LoanCurrencySelection::kLtc: if (ltcTab) ltcTab->Selected(true); break;
        case LoanCurrencySelection::kCash: if (cashTab) cashTab->Selected(true); break;
        default: break;
    }
    popupAnnounced = true;
    frame->popupOpened.notify(*frame);

    container = new UIBorrowManageViewContainer(getFirstNamePart());
    container->Create(m_hWnd, L"UILoanManageViewContainer", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                      0, 0, 0, 0);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::MoveWindow(container->GetHWND(), rc.left + 10, rc.top + kTopBand, rc.right - rc.left - 20,
                 rc.bottom - rc.top - kTopBand - 10, TRUE);
    container->ShowWindow(true, false);
}

void BorrowManageWnd::onAccountChanged() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (!account->isLoggedIn() || accounts->getCurrentIndex() < 0 || accounts->getCurrent() != account) Close();
}

LRESULT BorrowManageWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW && wParam && container) container->ShowWindow(true, false);
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void BorrowManageWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"closebtn") {
        Close();
    } else if (name == L"loan_waiting_repay") {
        page = LoanPageEvent::kWaitingRepay;
        getLoanPageEvent()->select(page);
    } else if (name == L"loan_unlend") {
        page = LoanPageEvent::kUnlent;
        getLoanPageEvent()->select(page);
    } else if (name == L"loan_history") {
        page = LoanPageEvent::kHistory;
        getLoanPageEvent()->select(page);
    } else if (name == L"loan_currency") {
        getLoanCurrencySelection()->select(LoanCurrencySelection::kCash);
    } else if (name == L"loan_btc") {
        getLoanCurrencySelection()->select(LoanCurrencySelection::kBtc);
    } else if (name == L"loan_ltc") {
        getLoanCurrencySelection()->select(LoanCurrencySelection::kLtc);
    }
}

LRESULT BorrowManageWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) Close();
    else if (uMsg == WM_RBUTTONDOWN) bHandled = true;
    return 0;
}
