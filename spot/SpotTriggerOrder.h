#pragma once
// A trigger order (a limit or market order the exchange places when the price reaches the
// trigger price), as the trigger order lists show it, with its list, maps and managers.
//
// Threading: decoded on the reply's pool thread; afterwards a UI-thread object.

#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

class SpotTriggerOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTriggerOrder, OS::Object)
public:
    // Fills the order from one reply element and builds its texts; false when the element
    // cannot be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    bool updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTriggerOrder& other) const;

    const std::wstring& getIdText() const { return idText; }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getTradeTypeNumberText() const { return tradeTypeNumberText; }
    const std::wstring& getTradeBtcAmountText() const { return tradeBtcAmountText; }
    const std::wstring& getTradeCnyPriceText() const { return tradeCnyPriceText; }
    const std::wstring& getTradeTriggerPriceText() const { return tradeTriggerPriceText; }
    const std::wstring& getMarketedNumberText() const { return marketedNumberText; }
    const std::wstring& getStatusNumberText() const { return statusNumberText; }
    const std::wstring& getTypeText() const { return typeText; }
    const std::wstring& getPriceKindText() const { return priceKindText; }
    const std::wstring& getStatusText() const { return statusText; }

    int cancelState = 0;
    std::string id, createdDate;
    int tradeType = 1;  // 1 buy, other sell
    double tradeBtcAmount = 0, tradeCnyPrice = 0, tradeTriggerPrice = 0;
    int marketed = 0;  // 0 limit, other market
    int status = 0;    // -1 cancelled, 0 waiting, 1 entrusted

private:
    std::wstring idText, createdText, tradeTypeNumberText, tradeBtcAmountText, tradeCnyPriceText;
    std::wstring tradeTriggerPriceText, marketedNumberText, statusNumberText, typeText, priceKindText, statusText;
};

class SpotTriggerOrderList : public StrategyOrderList<SpotTriggerOrder> {
    VELMOR_CLASS_ID(SpotTriggerOrderList, OS::Object)
};

VELMOR_STRATEGY_ORDER_KIND(SpotTrigger, kCancelWhileCancelling)

}  // namespace NData
}  // namespace Velmor
