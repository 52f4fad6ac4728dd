/*
 * Runs a window with a buy page and a sell page, of which the selected tab decides the visible
 * one. Both pages are built hidden in InitWindow, and page_ stays null until the first switchPage.
 * WM_SHOWWINDOW drives the rest: showing registers the two frame callbacks and picks the page,
 * hiding removes them, so a hidden window does not react to the frame. Notifications and window
 * messages go to the current page from here, apart from Escape and the right button, which end in
 * MessageHandler.
 */
#include "ui/spot/SpotOrderTradeWnd.h"

#include "model/AccountList.h"
#include "model/CoinList.h"
#include "model/FrameManager.h"
#include "platform/dui/OptionUI.h"
#include "ui/spot/UISpotOrderBuy.h"
#include "ui/spot/UISpotOrderSell.h"

using namespace Velmor;

SpotOrderTradeWnd::SpotOrderTradeWnd(const std::string& frameName) : FrameNamedObject(frameName) {
    try {
        frame_ = NData::FrameManager::getInstance()->getFrame(getFirstNamePart());
    } catch (const OS::Exception&) {
    }
    // The listener lists take these members by address, and the same address removes them again,
    // so both must stay in place while registered; the destructor unsubscribes for that reason.
    orderBookCallback_ = [this](const NData::OrderBookClickedParams& params) { onOrderBookClicked(params); };
    coinCallback_ = [this](NData::Frame&) { onCoinChanged(); };
}

SpotOrderTradeWnd::~SpotOrderTradeWnd() { unsubscribe(); }

void SpotOrderTradeWnd::unsubscribe() {
    if (!frame_) return;
    frame_->coinChanged.remove(&coinCallback_);
    frame_->orderBookClicked.remove(&orderBookCallback_);
}

void SpotOrderTradeWnd::InitWindow() {
    tabBuy_ = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"tab_buy"));
    tabSell_ = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"tab_sell"));
    closeButton_ = m_PaintManager.FindControl(L"closebtn");
    pages_ = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"edit_layout"));
    createPages();
}

void SpotOrderTradeWnd::createPages() {
    if (!pages_) return;
    UISpotOrderTrade* buy = new UISpotOrderBuy(this, &m_PaintManager);
    // switchPage finds the pages by these names, so a name changed here must change there too.
    buy->SetName(L"UISpotOrderBuy");
    pages_->Add(buy);
    buy->SetVisible(false);
    UISpotOrderTrade* sell = new UISpotOrderSell(this, &m_PaintManager);
    sell->SetName(L"UISpotOrderSell");
    pages_->Add(sell);
    sell->SetVisible(false);
}

void SpotOrderTradeWnd::switchPage() {
    if (!pages_) return;
    if (page_) page_->SetVisible(false);
    // Anything but a selected buy tab, a missing one included, leads to the sell page.
    const bool buy = tabBuy_ && tabBuy_->IsSelected();
    page_ = dynamic_cast<UISpotOrderTrade*>(pages_->FindSubControl(buy ? L"UISpotOrderBuy" : L"UISpotOrderSell"));
    if (page_) page_->SetVisible(true);
}

void SpotOrderTradeWnd::hide() { ::ShowWindow(m_hWnd, SW_HIDE); }

void SpotOrderTradeWnd::Notify(TNotifyUI& msg) {
    // The page hears the message before a tab change is handled, so on a switch it is the outgoing
    // page that gets it.
    if (page_) page_->Notify(msg);
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && (msg.pSender == tabBuy_ || msg.pSender == tabSell_)) {
        switchPage();
        return;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender == closeButton_) {
        // The window stays for the frame's life: closing only hides it.
        hide();
        return;
    }
    OWindowImplBase::Notify(msg);
}

LRESULT SpotOrderTradeWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        hide();
        handled = true;
        return 0;
    }
    if (uMsg == WM_RBUTTONDOWN) {
        handled = true;
        return 0;
    }
    if (page_) page_->MessageHandler(uMsg, wParam, lParam, handled);
    return 0;
}

LRESULT SpotOrderTradeWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_SHOWWINDOW) {
        // Removing first keeps a repeated show message from registering the callbacks twice.
        unsubscribe();
        if (!wParam) {
            if (page_) page_->SetVisible(false);
        } else {
            if (frame_) {
                frame_->orderBookClicked.add(&orderBookCallback_);
                frame_->coinChanged.add(&coinCallback_);
            }
            // Needed on every show, because hiding the window also hid the page.
            switchPage();
        }
    }
    return OWindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void SpotOrderTradeWnd::onOrderBookClicked(const NData::OrderBookClickedParams& params) {
    auto* accounts = NData::AccountList::peekInstance();
    if (!accounts || accounts->getCurrentIndex() < 0 || !params.item) return;
    // A bid row is sold into, an ask row bought from.
    if (params.isBid && tabBuy_ && tabBuy_->IsSelected() && tabSell_)
        tabSell_->Selected(true);
    else if (!params.isBid && tabSell_ && tabSell_->IsSelected() && tabBuy_)
        tabBuy_->Selected(true);
    // Plain numbers are taken now, so the posted call does not depend on the row still being the
    // same when it runs.
    const double price = params.item->getPrice();
    const double amount = params.item->getCumulativeAmount();
    // After the tab switch has run, so that the page of the selected tab takes the row.
    handler.post([this, price, amount] {
        if (page_) page_->onOrderBookClicked(price, amount);
    });
}

void SpotOrderTradeWnd::onCoinChanged() {
    if (!frame_ || frame_->getCoinKey().empty()) return;
    auto* coins = NData::CoinList::peekInstance();
    auto coin = coins ? coins->find(frame_->getCoinKey()) : nullptr;
    if (coin && coin->kind == NData::COIN_FUTURES) frame_->tradeRequested.notify(*frame_);
}
