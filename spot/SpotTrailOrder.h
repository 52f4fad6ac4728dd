#pragma once
// A trail order (a callback ratio and a trigger price the exchange watches), as the trail
// order lists show it, with its list, maps and managers.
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
struct SpotTrailOrderTexts {
    std::wstring idText, createdText, typeText, tradeValueText, rangeText, protePriceText, statusText;
};

class SpotTrailOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTrailOrder, OS::Object)
public:
    SpotTrailOrder() = default;
    SpotTrailOrder(const SpotTrailOrder&) = delete;
    SpotTrailOrder& operator=(const SpotTrailOrder&) = delete;

    // Fills the order from one reply element (an absent member keeps its default) and resets
    // the cancel state; the texts follow on their first read. False when the element cannot
    // be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTrailOrder& other) const;

    int cancelState = 0;
    std::string createdDate, id;
    double protePrice = 0;
    double range = 0;  // callback ratio, a fraction
    int status = 0;    // -1 cancelled, 0 waiting, 1 entrusted
    double tradeValue = 0;
    int type = 1;  // 1 buy, 2 sell

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& createdText() const { return texts().createdText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& tradeValueText() const { return texts().tradeValueText; }
    const std::wstring& rangeText() const { return texts().rangeText; }
    const std::wstring& protePriceText() const { return texts().protePriceText; }
    const std::wstring& statusText() const { return texts().statusText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const SpotTrailOrderTexts& texts() const;
    void makeTexts(SpotTrailOrderTexts& t) const;

    mutable std::unique_ptr<SpotTrailOrderTexts> texts_;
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
