#pragma once
// An iceberg order (a total worked off in small orders within a depth range and up to a
// price limit), as the iceberg order lists show it, with its list, maps and managers.
//
// Threading: decoded on the reply's pool thread; afterwards a UI-thread object.

#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

class SpotIcebergOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotIcebergOrder, OS::Object)
public:
    // Fills the order from one reply element and builds its texts; false when the element
    // cannot be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    bool updateTexts();
    // All twelve decoded fields; texts and cancel state are not compared.
    bool equals(const SpotIcebergOrder& other) const;

    const std::wstring& getIdText() const { return idText; }
    const std::wstring& getDealValueText() const { return dealValueText; }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getDepthRangeText() const { return depthRangeText; }
    const std::wstring& getProtePriceText() const { return protePriceText; }
    const std::wstring& getSingleAvgText() const { return singleAvgText; }
    const std::wstring& getStatusText() const { return statusText; }
    const std::wstring& getTradeValueText() const { return tradeValueText; }
    const std::wstring& getTypeText() const { return typeText; }

    double dealValue = 0;
    std::string createdDate;
    double depthRange = 0;  // a fraction; shown as percent
    std::string id, lastOrderId;
    double protePrice = 0, singleAvg = 0;
    int status = 0;  // -1 cancelled, 0 waiting, 1 partly entrusted, 2 entrusted, 3 paused
    int symbol = 0;
    double tradeValue = 0;
    int type = 0;  // 1 buy, 2 sell
    std::string userId;
    int cancelState = 0;

private:
    std::wstring idText = L"0", dealValueText = L"0", createdText, depthRangeText = L"0", protePriceText = L"0";
    std::wstring singleAvgText = L"0", statusText, tradeValueText = L"0", typeText;
};

struct SpotIcebergKind {
    using Record = SpotIcebergOrder;
    using OrdersRequest = API::SpotIcebergOrdersRequest;
    using CancelRequest = API::SpotIcebergCancelRequest;
    static constexpr auto decoder = &API::TradingRecordDecoders::spotIcebergOrders;
    static constexpr StrategyCancelRules cancelRules = kCancelWhileCancelling;
};

using SpotIcebergOrderList = StrategyOrderList<SpotIcebergKind>;
using Account2SpotIcebergOrderHistoryList = StrategyOrderMap<SpotIcebergKind, false>;
using Account2SpotIcebergOrderPendingList = StrategyOrderMap<SpotIcebergKind, true>;
using SpotIcebergOrderHistoryManager = StrategyOrderHistoryManager<SpotIcebergKind>;
using SpotIcebergOrderPendingManager = StrategyOrderPendingManager<SpotIcebergKind>;

}  // namespace NData
}  // namespace Velmor
