#pragma once
// The sell page of the spot order window: the seven sell panels, the coin as the balance it
// sells ("BTC余额" or "LTC余额"), the money it brings as the converted value ("可卖人民币"),
// the sell tasks, and a red trade button. Its layout is "spot_order_trade_sell.xml".
//
// Threading: UI thread only.

#include "ui/spot/UISpotOrderTrade.h"

class UISpotOrderSell : public UISpotOrderTrade {
public:
    UISpotOrderSell(WindowImplBase* owner, CPaintManagerUI* paintManager);

protected:
    std::vector<UISpotOrderTradeEdit*> createPanels() override;
};
