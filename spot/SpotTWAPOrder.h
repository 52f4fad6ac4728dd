#pragma once
// A TWAP order (a total split into orders of at most a cap, at an interval, within a sweep
// range and up to a price limit), as the TWAP order lists show it, with its list, maps and
// managers.
//
// Threading: decoded on the reply's pool thread; afterwards a UI-thread object.

#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

class SpotTWAPOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTWAPOrder, OS::Object)
public:
    // Fills the order from one reply element and builds its texts; false when the element
    // cannot be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // Resets the cancel state and the texts; the creation time is checked now, the other
    // texts are written when first read (a page is decoded on the pool thread, and a window
    // reads the rows it shows).
    bool updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTWAPOrder& other) const;

    const std::wstring& getIdText() const { return text(idText); }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getTypeNumberText() const { return text(typeNumberText); }
    const std::wstring& getTradeValueText() const { return text(tradeValueText); }
    const std::wstring& getPriceRangeNumberText() const { return text(priceRangeNumberText); }
    const std::wstring& getOrderRatioNumberText() const { return text(orderRatioNumberText); }
    const std::wstring& getSingleMaxText() const { return text(singleMaxText); }
    const std::wstring& getProtePriceText() const { return text(protePriceText); }
    const std::wstring& getOrderIntervalNumberText() const { return text(orderIntervalNumberText); }
    const std::wstring& getDealValueText() const { return text(dealValueText); }
    const std::wstring& getStatusNumberText() const { return text(statusNumberText); }
    const std::wstring& getTypeText() const { return text(typeText); }
    const std::wstring& getPriceRangeText() const { return text(priceRangeText); }
    const std::wstring& getOrderRatioText() const { return text(orderRatioText); }
    const std::wstring& getOrderIntervalText() const { return text(orderIntervalText); }
    const std::wstring& getStatusText() const { return text(statusText); }

    int cancelState = 0;
    std::string createdDate, id;
    int type = 1;  // 1 buy, other sell
    double tradeValue = 0, priceRange = 0, orderRatio = 0, singleMax = 0, protePrice = 0, orderInterval = 0,
           dealValue = 0;
    int status = 0;  // -1 cancelled, 0 waiting, 1 partly entrusted, 2 waiting, 3 entrusted, 4 paused

private:
    void writeTexts() const;
    const std::wstring& text(const std::wstring& field) const {
        if (textsDue_) writeTexts();
        return field;
    }

    std::wstring createdText;
    mutable bool textsDue_ = true;
    mutable std::wstring idText, typeNumberText, tradeValueText, priceRangeNumberText, orderRatioNumberText;
    mutable std::wstring singleMaxText, protePriceText, orderIntervalNumberText, dealValueText, statusNumberText;
    mutable std::wstring typeText, priceRangeText, orderRatioText, orderIntervalText, statusText;
};

struct SpotTWAPKind {
    using Record = SpotTWAPOrder;
    using OrdersRequest = API::SpotTWAPOrdersRequest;
    using CancelRequest = API::SpotTWAPCancelRequest;
    static constexpr auto decoder = &API::TradingRecordDecoders::spotTWAPOrders;
    static constexpr StrategyCancelRules cancelRules = kCancelWhateverState;
};

using SpotTWAPOrderList = StrategyOrderList<SpotTWAPKind>;
using Account2SpotTWAPOrderHistoryList = StrategyOrderMap<SpotTWAPKind, false>;
using Account2SpotTWAPOrderPendingList = StrategyOrderMap<SpotTWAPKind, true>;
using SpotTWAPOrderHistoryManager = StrategyOrderHistoryManager<SpotTWAPKind>;
using SpotTWAPOrderPendingManager = StrategyOrderPendingManager<SpotTWAPKind>;

}  // namespace NData
}  // namespace Velmor
