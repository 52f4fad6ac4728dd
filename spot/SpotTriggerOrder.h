#pragma once
// A trigger order (a limit or market order the exchange places when the price reaches the
// trigger price), as the trigger order lists show it, with its list, maps and managers.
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
struct SpotTriggerOrderTexts {
    std::wstring idText, createdText, tradeTypeNumberText, tradeBtcAmountText, tradeCnyPriceText,
        tradeTriggerPriceText, marketedNumberText, statusNumberText, typeText, priceKindText, statusText;
};

class SpotTriggerOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTriggerOrder, OS::Object)
public:
    SpotTriggerOrder() = default;
    SpotTriggerOrder(const SpotTriggerOrder&) = delete;
    SpotTriggerOrder& operator=(const SpotTriggerOrder&) = delete;

    // Fills the order from one reply element (an absent member keeps its default) and resets
    // the cancel state; the texts follow on their first read. False when the element cannot
    // be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTriggerOrder& other) const;

    int cancelState = 0;
    std::string id, createdDate;
    int tradeType = 1;  // 1 buy, other sell
    double tradeBtcAmount = 0, tradeCnyPrice = 0, tradeTriggerPrice = 0;
    int marketed = 0;  // 0 limit, other market
    int status = 0;    // -1 cancelled, 0 waiting, 1 entrusted

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& createdText() const { return texts().createdText; }
    const std::wstring& tradeTypeNumberText() const { return texts().tradeTypeNumberText; }
    const std::wstring& tradeBtcAmountText() const { return texts().tradeBtcAmountText; }
    const std::wstring& tradeCnyPriceText() const { return texts().tradeCnyPriceText; }
    const std::wstring& tradeTriggerPriceText() const { return texts().tradeTriggerPriceText; }
    const std::wstring& marketedNumberText() const { return texts().marketedNumberText; }
    const std::wstring& statusNumberText() const { return texts().statusNumberText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& priceKindText() const { return texts().priceKindText; }
    const std::wstring& statusText() const { return texts().statusText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const SpotTriggerOrderTexts& texts() const;
    void makeTexts(SpotTriggerOrderTexts& t) const;

    mutable std::unique_ptr<SpotTriggerOrderTexts> texts_;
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
