#pragma once
// An iceberg order (a total worked off in small orders within a depth range and up to a
// price limit), as the iceberg order lists show it, with its list, maps and managers.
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
struct SpotIcebergOrderTexts {
    std::wstring idText, dealValueText, createdText, depthRangeText, protePriceText, singleAvgText, statusText,
        tradeValueText, typeText;
};

class SpotIcebergOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotIcebergOrder, OS::Object)
public:
    SpotIcebergOrder() = default;
    SpotIcebergOrder(const SpotIcebergOrder&) = delete;
    SpotIcebergOrder& operator=(const SpotIcebergOrder&) = delete;

    // Fills the order from one reply element (an absent member keeps its default) and resets
    // the cancel state; the texts follow on their first read. False when the element cannot
    // be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // All twelve decoded fields; texts and cancel state are not compared.
    bool equals(const SpotIcebergOrder& other) const;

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

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& dealValueText() const { return texts().dealValueText; }
    const std::wstring& createdText() const { return texts().createdText; }
    const std::wstring& depthRangeText() const { return texts().depthRangeText; }
    const std::wstring& protePriceText() const { return texts().protePriceText; }
    const std::wstring& singleAvgText() const { return texts().singleAvgText; }
    const std::wstring& statusText() const { return texts().statusText; }
    const std::wstring& tradeValueText() const { return texts().tradeValueText; }
    const std::wstring& typeText() const { return texts().typeText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const SpotIcebergOrderTexts& texts() const;
    void makeTexts(SpotIcebergOrderTexts& t) const;

    mutable std::unique_ptr<SpotIcebergOrderTexts> texts_;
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
