#pragma once
// A trail order (a callback ratio and a trigger price the exchange watches), as the trail
// order lists show it, with its list, maps and managers.
//
// Threading: decoded on the reply's pool thread; afterwards a UI-thread object.

#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

class SpotTrailOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTrailOrder, OS::Object)
public:
    // Fills the order from one reply element and builds its texts; false when the element
    // cannot be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    bool updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTrailOrder& other) const;

    const std::wstring& getIdText() const { return idText; }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getTypeText() const { return typeText; }
    const std::wstring& getTradeValueText() const { return tradeValueText; }
    const std::wstring& getRangeText() const { return rangeText; }
    const std::wstring& getProtePriceText() const { return protePriceText; }
    const std::wstring& getStatusText() const { return statusText; }

    int cancelState = 0;
    std::string createdDate, id;
    double protePrice = 0;
    double range = 0;  // callback ratio, a fraction
    int status = 0;    // -1 cancelled, 0 waiting, 1 entrusted
    double tradeValue = 0;
    int type = 1;  // 1 buy, 2 sell

private:
    std::wstring idText, createdText, typeText, tradeValueText, rangeText, protePriceText, statusText;
};

struct SpotTrailKind {
    using Record = SpotTrailOrder;
    using OrdersRequest = API::SpotTrailOrdersRequest;
    using CancelRequest = API::SpotTrailCancelRequest;
    static constexpr auto decoder = &API::TradingRecordDecoders::spotTrailOrders;
    static constexpr StrategyCancelRules cancelRules = kCancelWhateverState;
};

using SpotTrailOrderList = StrategyOrderList<SpotTrailKind>;
using Account2SpotTrailOrderHistoryList = StrategyOrderMap<SpotTrailKind, false>;
using Account2SpotTrailOrderPendingList = StrategyOrderMap<SpotTrailKind, true>;
using SpotTrailOrderHistoryManager = StrategyOrderHistoryManager<SpotTrailKind>;
using SpotTrailOrderPendingManager = StrategyOrderPendingManager<SpotTrailKind>;

}  // namespace NData
}  // namespace Velmor
