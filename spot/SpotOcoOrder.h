#pragma once
// An OCO order (one cancels the other: a take-profit and a stop-loss pair for one amount),
// as the OCO order lists show it, with its list, maps and managers.
//
// Threading: decoded on the reply's pool thread; afterwards a UI-thread object.

#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

class SpotOcoOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotOcoOrder, OS::Object)
public:
    // Fills the order from one reply element and builds its texts; false when the element
    // cannot be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    bool updateTexts();
    // Every decoded field; texts and cancel state are not compared.
    bool equals(const SpotOcoOrder& other) const;

    const std::wstring& getIdText() const { return idText; }
    const std::wstring& getTypeText() const { return typeText; }
    const std::wstring& getStatusText() const { return statusText; }
    const std::wstring& getCreatedText() const { return createdText; }
    const std::wstring& getAmountText() const { return amountText; }
    const std::wstring& getTakeProfitTriggerText() const { return spTriggerPriceText; }
    const std::wstring& getTakeProfitPriceText() const { return spPriceText; }
    const std::wstring& getStopLossTriggerText() const { return slTriggerPriceText; }
    const std::wstring& getStopLossPriceText() const { return slPriceText; }

    std::string id = "0";
    int type = 0;     // 1 buy, other sell
    int symbol = -1;  // the exchange's coin code
    int status = 0;   // -1 cancelled, 0 placed, 1 waiting, 2 and 3 entrusted
    std::string createdDate = "0";
    double openAmount = 0, spTriggerPrice = 0, spPrice = 0, slTriggerPrice = 0, slPrice = 0;
    int cancelState = 0;

private:
    std::wstring idText = L"0", typeText, statusText, createdText, amountText;
    std::wstring spTriggerPriceText, spPriceText, slTriggerPriceText, slPriceText;
};

struct SpotOcoKind {
    using Record = SpotOcoOrder;
    using OrdersRequest = API::SpotOcoOrdersRequest;
    using CancelRequest = API::SpotOcoCancelRequest;
    static constexpr auto decoder = &API::TradingRecordDecoders::spotOcoOrders;
    static constexpr StrategyCancelRules cancelRules = kCancelWhileCancelling;
};

using SpotOcoOrderList = StrategyOrderList<SpotOcoKind>;
using Account2SpotOcoOrderHistoryList = StrategyOrderMap<SpotOcoKind, false>;
using Account2SpotOcoOrderPendingList = StrategyOrderMap<SpotOcoKind, true>;
using SpotOcoOrderHistoryManager = StrategyOrderHistoryManager<SpotOcoKind>;
using SpotOcoOrderPendingManager = StrategyOrderPendingManager<SpotOcoKind>;

}  // namespace NData
}  // namespace Velmor
