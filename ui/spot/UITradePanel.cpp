#include "ui/spot/UITradePanel.h"

#include "model/AccountManager.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "ui/spot/SiteAccountNotice.h"
#include "ui/spot/UITradeTreeContainer.h"

using namespace Velmor;

namespace {
const DWORD kTradePanelChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}  // namespace

UITradePanel::UITradePanel(const std::string& frameName, FuturesPanes futures)
    : NData::FrameNamedObject(frameName),
      futures(std::move(futures)),
      frame(NData::FrameManager::getInstance()->getFrame(getFirstNamePart())) {
    frameCallback = [this](NData::Frame&) { onFrameChanged(); };
    accountCallback = [this](Util::List<std::shared_ptr<NData::Account>>*, const int&) { updateVisibility(); };
}

UITradePanel::~UITradePanel() {
    frame->coinChanged.remove(&frameCallback);
    if (auto* accounts = NData::AccountList::peekInstance()) accounts->currentChanged.remove(&accountCallback);
}

void UITradePanel::InitWindow() {
    maxButton = m_PaintManager.FindControl(L"maxbtn");
    restoreButton = m_PaintManager.FindControl(L"restorebtn");
    closeButton = m_PaintManager.FindControl(L"closebtn");
    siteNotice = m_PaintManager.FindControl(L"site_notice");
    buttonsLine = m_PaintManager.FindControl(L"buttons_line");
    maximised = false;
    showButtons();
    normalHeight = kDefaultHeight;
    const std::string frameName = getName();
    // The tree container before the view container: the trees announce, the views follow.
    accountBar = new UIAccountBar(frameName, futures.accountBar);
    accountBar->Create(m_hWnd, L"UIAccountBar", kTradePanelChildStyle, 0, 0, 0, 0, 0);
    accountBar->ShowWindow(true, true);
    accountBar->setHeightChanged([this] { placeChildren(); });
    treeContainer = new UITradeTreeContainer(frameName);
    treeContainer->Create(m_hWnd, L"UITradeTreeContainer", kTradePanelChildStyle, 0, 0, 0, 0, 0);
    treeContainer->ShowWindow(true, true);
    viewContainer = new UITradeViewContainer(frameName, futures.views);
    viewContainer->Create(m_hWnd, L"UITradeViewContainer", kTradePanelChildStyle, 0, 0, 0, 0, 0);
    viewContainer->ShowWindow(true, true);
}

LRESULT UITradePanel::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    placeChildren();
    requestLayout();
    OWindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
    bHandled = FALSE;
    return 0;
}

void UITradePanel::placeChildren() {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const int x = rc.left, y = rc.top, w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int barWidth = w - kButtonsWidth;
    const int barHeight = accountBar ? accountBar->arrange(barWidth) : kAccountBarHeight;
    // The panel's own buttons stand on a band as high as the bar, so that the bar's colour
    // runs across the panel on both of its lines.
    if (buttonsLine) buttonsLine->SetFixedHeight(barHeight);
    if (accountBar) ::MoveWindow(accountBar->GetHWND(), x, y, barWidth, barHeight, TRUE);
    if (treeContainer) ::MoveWindow(treeContainer->GetHWND(), x, y + barHeight, kTreeWidth, h - barHeight, TRUE);
    if (viewContainer)
        ::MoveWindow(viewContainer->GetHWND(), x + kTreeWidth, y + barHeight, w - kTreeWidth, h - barHeight, TRUE);
}

LRESULT UITradePanel::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    bHandled = TRUE;
    // The top edge works as a sizing border, except while the pane fills the area.
    if (!::IsZoomed(m_hWnd) && !maximised && pt.y - rc.top < kSizingBorder) return HTTOP;
    return HTCLIENT;
}

void UITradePanel::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"maxbtn") {
        maximised = true;
        showButtons();
        requestLayout();
    } else if (name == L"restorebtn") {
        maximised = false;
        showButtons();
        normalHeight = -1;
        requestLayout();
    } else if (name == L"closebtn") {
        close();
    }
}

LRESULT UITradePanel::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        close();
        bHandled = true;
        return 1;
    }
    return 0;
}

void UITradePanel::close() {
    maximised = false;
    showButtons();
    normalHeight = -1;
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() >= 0) NData::AccountManager::getInstance()->clearCurrentAccount();
}

void UITradePanel::showButtons() {
    if (maxButton) maxButton->SetVisible(!maximised);
    if (restoreButton) restoreButton->SetVisible(maximised);
}

void UITradePanel::requestLayout() {
    // Looked up again: the frame of the name is the one registered now.
    auto* frames = NData::FrameManager::getInstance();
    if (frames && frames->frames.containsKey(getFirstNamePart())) {
        auto f = frames->getFrame(getFirstNamePart());
        f->layoutRequested.notify(*f);
    }
}

LRESULT UITradePanel::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&) {
    if (uMsg != WM_SHOWWINDOW) return 0;
    const bool show = wParam != 0;
    // The views before the tree: a tree announces its node as it is shown, and only a shown
    // view container hears it.
    for (OWindowImplBase* child : {static_cast<OWindowImplBase*>(accountBar), static_cast<OWindowImplBase*>(viewContainer),
                                   static_cast<OWindowImplBase*>(treeContainer)})
        if (child) child->ShowWindow(show, true);
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (show) {
        updateVisibility();
        frame->coinChanged.add(&frameCallback);
        accounts->currentChanged.add(&accountCallback);
    } else {
        frame->coinChanged.remove(&frameCallback);
        accounts->currentChanged.remove(&accountCallback);
    }
    return 0;
}

void UITradePanel::onFrameChanged() {
    if (frame->getCoinKey().empty()) close();
    else updateVisibility();
}

void UITradePanel::updateVisibility() {
    NData::AccountList* accounts = NData::AccountList::getInstance();
    if (accounts->getCurrentIndex() < 0) return;
    auto account = accounts->getCurrent();
    auto coin = NData::CoinList::getInstance()->find(frame->getCoinKey());
    if (!coin) return;
    // Futures contracts belong to the "com" site like its spot coins. Where the account
    // cannot trade the coin, the panel says which account it needs instead of its views.
    const std::wstring notice = siteAccountNotice(*account, *coin);
    // The view container listens before the tree container is shown: the tree it shows (or
    // switches to for the coin) announces its node then, and the views follow it, so the list
    // shown is always the selected node's, never the one left from before the notice.
    if (viewContainer) viewContainer->ShowWindow(notice.empty(), true);
    if (treeContainer) treeContainer->ShowWindow(notice.empty(), true);
    if (siteNotice) {
        siteNotice->SetText(notice.c_str());
        siteNotice->SetVisible(!notice.empty());
    }
}
