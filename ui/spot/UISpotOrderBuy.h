#pragma once
// The buy page of the spot order window: the seven buy panels, money as the balance it
// spends ("人民币余额" or "美元余额"), the coin it buys as the converted value ("可买BTC"),
// the buy tasks, and a green trade button. Its layout is "spot_order_trade_buy.xml".
//
// Threading: UI thread only.

#include "ui/spot/UISpotOrderTrade.h"

class UISpotOrderBuy : public UISpotOrderTrade {
public:
    UISpotOrderBuy(WindowImplBase* owner, CPaintManagerUI* paintManager);

protected:
    std::vector<UISpotOrderTradeEdit*> createPanels() override;
};
