/*
 * Supplies the sell side of the spot order window: it passes false for the side to the shared page
 * and creates the seven sell panels.
 */
#include "ui/spot/UISpotOrderSell.h"

#include "ui/spot/UISpotOrderIcebergEdit.h"
#include "ui/spot/UISpotOrderLimitEdit.h"
#include "ui/spot/UISpotOrderMarketEdit.h"
#include "ui/spot/UISpotOrderOcoEdit.h"
#include "ui/spot/UISpotOrderTWAPEdit.h"
#include "ui/spot/UISpotOrderTrailEdit.h"
#include "ui/spot/UISpotOrderTriggerEdit.h"

UISpotOrderSell::UISpotOrderSell(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTrade(owner, paintManager, false) {}

std::vector<UISpotOrderTradeEdit*> UISpotOrderSell::createPanels() {
    // Types and names are matched by position, so a panel added or moved in one list needs the
    // same change in the other.
    return makePanels<UISpotOrderSellLimit, UISpotOrderSellMarket, UISpotOrderSellTrail,
                      UISpotOrderSellIceberg, UISpotOrderSellTWAP, UISpotOrderSellOco, UISpotOrderSellTrigger>(
        {L"UISpotOrderSellLimit", L"UISpotOrderSellMarket", L"UISpotOrderSellTrail", L"UISpotOrderSellIceberg",
         L"UISpotOrderSellTWAP", L"UISpotOrderSellOco", L"UISpotOrderSellTrigger"});
}
