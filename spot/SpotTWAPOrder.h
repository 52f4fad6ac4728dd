#pragma once
// A TWAP order (a total split into orders of at most a cap, at an interval, within a sweep
// range and up to a price limit), as the TWAP order lists show it, with its list, maps and
// managers.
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
struct SpotTWAPOrderTexts {
    std::wstring idText, createdText, typeNumberText, tradeValueText, priceRangeNumberText, orderRatioNumberText,
        singleMaxText, protePriceText, orderIntervalNumberText, dealValueText, statusNumberText, typeText,
        priceRangeText, orderRatioText, orderIntervalText, statusText;
};

class SpotTWAPOrder : public OS::Object {
    VELMOR_CLASS_ID(SpotTWAPOrder, OS::Object)
public:
    SpotTWAPOrder() = default;
    SpotTWAPOrder(const SpotTWAPOrder&) = delete;
    SpotTWAPOrder& operator=(const SpotTWAPOrder&) = delete;

    // Fills the order from one reply element (an absent member keeps its default) and resets
    // the cancel state; the texts follow on their first read. False when the element cannot
    // be shown (no readable "createdDate").
    bool decode(const rapidjson::Value& object);
    // UI thread: the texts are made again from the fields on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // The decoded fields and the cancel state.
    bool equals(const SpotTWAPOrder& other) const;

    int cancelState = 0;
    std::string createdDate, id;
    int type = 1;  // 1 buy, other sell
    double tradeValue = 0, priceRange = 0, orderRatio = 0, singleMax = 0, protePrice = 0, orderInterval = 0,
           dealValue = 0;
    int status = 0;  // -1 cancelled, 0 waiting, 1 partly entrusted, 2 waiting, 3 entrusted, 4 paused

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& idText() const { return texts().idText; }
    const std::wstring& createdText() const { return texts().createdText; }
    const std::wstring& typeNumberText() const { return texts().typeNumberText; }
    const std::wstring& tradeValueText() const { return texts().tradeValueText; }
    const std::wstring& priceRangeNumberText() const { return texts().priceRangeNumberText; }
    const std::wstring& orderRatioNumberText() const { return texts().orderRatioNumberText; }
    const std::wstring& singleMaxText() const { return texts().singleMaxText; }
    const std::wstring& protePriceText() const { return texts().protePriceText; }
    const std::wstring& orderIntervalNumberText() const { return texts().orderIntervalNumberText; }
    const std::wstring& dealValueText() const { return texts().dealValueText; }
    const std::wstring& statusNumberText() const { return texts().statusNumberText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& priceRangeText() const { return texts().priceRangeText; }
    const std::wstring& orderRatioText() const { return texts().orderRatioText; }
    const std::wstring& orderIntervalText() const { return texts().orderIntervalText; }
    const std::wstring& statusText() const { return texts().statusText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

private:
    const SpotTWAPOrderTexts& texts() const;
    void makeTexts(SpotTWAPOrderTexts& t) const;

    mutable std::unique_ptr<SpotTWAPOrderTexts> texts_;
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
