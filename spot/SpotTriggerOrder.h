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
    // Resets the cancel state and the texts; the creation time is checked now, the other
    // texts are written when first read (a page is decoded on the pool thread, and a window
    // reads the rows it shows).
    bool updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTriggerOrder& other) const;

    const std::wstring& getIdText() const { return text(idText); }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getTradeTypeNumberText() const { return text(tradeTypeNumberText); }
    const std::wstring& getTradeBtcAmountText() const { return text(tradeBtcAmountText); }
    const std::wstring& getTradeCnyPriceText() const { return text(tradeCnyPriceText); }
    const std::wstring& getTradeTriggerPriceText() const { return text(tradeTriggerPriceText); }
    const std::wstring& getMarketedNumberText() const { return text(marketedNumberText); }
    const std::wstring& getStatusNumberText() const { return text(statusNumberText); }
    const std::wstring& getTypeText() const { return text(typeText); }
    const std::wstring& getPriceKindText() const { return text(priceKindText); }
    const std::wstring& getStatusText() const { return text(statusText); }

    int cancelState = 0;
    std::string id, createdDate;
    int tradeType = 1;  // 1 buy, other sell
    double tradeBtcAmount = 0, tradeCnyPrice = 0, tradeTriggerPrice = 0;
    int marketed = 0;  // 0 limit, other market
    int status = 0;    // -1 cancelled, 0 waiting, 1 entrusted

private:
    void writeTexts() const;
    const std::wstring& text(const std::wstring& field) const {
        if (textsDue_) writeTexts();
        return field;
    }

    std::wstring createdText;
    mutable bool textsDue_ = true;
    mutable std::wstring idText, tradeTypeNumberText, tradeBtcAmountText, tradeCnyPriceText;
    mutable std::wstring tradeTriggerPriceText, marketedNumberText, statusNumberText, typeText, priceKindText, statusText;
};

struct SpotTriggerKind {
    using Record = SpotTriggerOrder;
    using OrdersRequest = API::SpotTriggerOrdersRequest;
    using CancelRequest = API::SpotTriggerCancelRequest;
    static constexpr auto decoder = &API::TradingRecordDecoders::spotTriggerOrders;
    static constexpr StrategyCancelRules cancelRules = kCancelWhileCancelling;
};

using SpotTriggerOrderList = StrategyOrderList<SpotTriggerKind>;
using Account2SpotTriggerOrderHistoryList = StrategyOrderMap<SpotTriggerKind, false>;
using Account2SpotTriggerOrderPendingList = StrategyOrderMap<SpotTriggerKind, true>;
using SpotTriggerOrderHistoryManager = StrategyOrderHistoryManager<SpotTriggerKind>;
using SpotTriggerOrderPendingManager = StrategyOrderPendingManager<SpotTriggerKind>;

}  // namespace NData
}  // namespace Velmor
