/*
 * Supplies the shared order page, UISpotOrderTrade, with the buy panels; the rest of the page's
 * behaviour comes from that base.
 */
#include "ui/spot/UISpotOrderBuy.h"

#include "ui/spot/UISpotOrderIcebergEdit.h"
#include "ui/spot/UISpotOrderLimitEdit.h"
#include "ui/spot/UISpotOrderMarketEdit.h"
#include "ui/spot/UISpotOrderOcoEdit.h"
#include "ui/spot/UISpotOrderTWAPEdit.h"
#include "ui/spot/UISpotOrderTrailEdit.h"
#include "ui/spot/UISpotOrderTriggerEdit.h"

UISpotOrderBuy::UISpotOrderBuy(WindowImplBase* owner, CPaintManagerUI* paintManager)
    : UISpotOrderTrade(owner, paintManager, true) {}

std::vector<UISpotOrderTradeEdit*> UISpotOrderBuy::createPanels() {
    // Types and names are listed in the same order, limit first and trigger last. A panel added or
    // moved in one list must change in the other.
    return makePanels<UISpotOrderBuyLimit, UISpotOrderBuyMarket, UISpotOrderBuyTrail,
                      UISpotOrderBuyIceberg, UISpotOrderBuyTWAP, UISpotOrderBuyOco, UISpotOrderBuyTrigger>(
        {L"UISpotOrderBuyLimit", L"UISpotOrderBuyMarket", L"UISpotOrderBuyTrail", L"UISpotOrderBuyIceberg",
         L"UISpotOrderBuyTWAP", L"UISpotOrderBuyOco", L"UISpotOrderBuyTrigger"});
}
