#pragma once
// The floating spot order window of a frame: the buy page and the sell page under the tabs
// "tab_buy" and "tab_sell" (one shown at a time, in "edit_layout"), tied to the frame. A
// click on a row of the frame's order book fills the page of that row's side with its price
// and cumulative amount; a futures contract chosen in the frame asks the frame for the
// futures order window instead. The main frame creates it once, hidden, and shows and hides
// it; Esc and the close button only hide it. Its height follows the order kind the page
// shows.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "app/controls/OWindowImplBase.h"
#include "model/Frame.h"
#include "model/FrameNamedObject.h"

class UISpotOrderTrade;
class COptionUI;

class SpotOrderTradeWnd : public OWindowImplBase, public Velmor::NData::FrameNamedObject {
public:
    // A frame name without parts throws; the frame is looked up now (an unregistered one
    // leaves the window without a frame: it then follows no order book and no coin).
    explicit SpotOrderTradeWnd(const std::string& frameName);

    LPCTSTR GetWindowClassName() const override { return L"VelmorSpotOrderTradeWnd"; }
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    UISpotOrderTrade* getCurrentPage() const { return page_; }

protected:
    ~SpotOrderTradeWnd() override;
    CDuiString GetSkinFile() override { return L"spot_order_trade_wnd.xml"; }

private:
    void createPages();
    void switchPage();
    void hide();
    void onOrderBookClicked(const Velmor::NData::OrderBookClickedParams& params);
    void onCoinChanged();
    void unsubscribe();

    COptionUI* tabBuy_ = nullptr;
    COptionUI* tabSell_ = nullptr;
    CControlUI* closeButton_ = nullptr;
    CContainerUI* pages_ = nullptr;
    UISpotOrderTrade* page_ = nullptr;
    std::shared_ptr<Velmor::NData::Frame> frame_;
    Velmor::NData::Frame::OrderBookListeners::Callback orderBookCallback_;
    Velmor::NData::Frame::FrameCallback coinCallback_;
};
