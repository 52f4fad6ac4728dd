#pragma once
// An OCO order (one cancels the other: a take-profit and a stop-loss pair for one amount),
// as the OCO order lists show it, with its list, maps and managers.
//
// Threading: decoded on the reply's pool thread into a new record that crosses to the UI
// thread as plain data: the decoder never touches the texts, which are made and read on the
// UI thread only (checked in debug builds).

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "spot/StrategyOrderKind.h"

namespace Velmor {
namespace NData {

// The display texts of one order, made together on the first read.
struct SpotOcoOrderTexts {
    std::wstring idText, typeText, statusText, createdText, amountText, takeProfitTriggerText, takeProfitPriceText,
        stopLossTriggerText, stopLossPriceText;
};

class SpotOcoOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotOcoOrder, OS::Object)
public:
    SpotOcoOrder() = default;
    SpotOcoOrder(const SpotOcoOrder&) = delete;
    SpotOcoOrder& operator=(const SpotOcoOrder&) = delete;

    // Fills the order from one reply element (an absent member keeps its default) and resets
    // the cancel state; the texts follow on their first read. False when the element cannot
    // be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // Every decoded field; texts and cancel state are not compared.
    bool equals(const SpotOcoOrder& other) const;

    std::string id = "0";
    int type = 0;     // 1 buy, other sell
    int symbol = -1;  // the exchange's coin code
    int status = 0;   // -1 cancelled, 0 placed, 1 waiting, 2 and 3 entrusted
    std::string createdDate = "0";
    double openAmount = 0, spTriggerPrice = 0, spPrice = 0, slTriggerPrice = 0, slPrice = 0;
    int cancelState = 0;

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& statusText() const { return texts().statusText; }
    const std::wstring& createdText() const { return texts().createdText; }
    const std::wstring& amountText() const { return texts().amountText; }
    const std::wstring& takeProfitTriggerText() const { return texts().takeProfitTriggerText; }
    const std::wstring& takeProfitPriceText() const { return texts().takeProfitPriceText; }
    const std::wstring& stopLossTriggerText() const { return texts().stopLossTriggerText; }
    const std::wstring& stopLossPriceText() const { return texts().stopLossPriceText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const SpotOcoOrderTexts& texts() const;
    void makeTexts(SpotOcoOrderTexts& t) const;

    mutable std::unique_ptr<SpotOcoOrderTexts> texts_;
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
