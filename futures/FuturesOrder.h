#pragma once
// One futures order of an account as the order lists show it: decoded from the REST order
// list or from the account's order push, with the texts the order-list windows show.
//
// What the exchange sends is not trusted: an order type or status outside the known codes
// shows as unknown and keeps its value; a contract id that no coin of the coin list has
// shows its coin as unknown ("--"); a pushed order without a lever rate or price has no
// frozen margin rather than a division by 0.
//
// A decoded order holds numbers and ids only. Its display texts are made from them when a
// window first reads one (most orders of a page are never drawn), and kept until updateTexts.
//
// Threading: decodeRest runs on pool threads and decodePush on a push thread; both fill the
// numbers of a new order and read nothing but the JSON (decodePush leaves the coin of the
// contract to resolveCoin, on the UI thread, when the push is delivered). The decoders never
// touch the texts: an order crosses to the UI thread as plain data, and its texts are made,
// read and remade there only (checked in debug builds).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "core/Object.h"

namespace Velmor {
namespace NData {

enum FuturesOrderType { FUTURES_OPEN_LONG = 1, FUTURES_OPEN_SHORT = 2, FUTURES_CLOSE_LONG = 3, FUTURES_CLOSE_SHORT = 4 };
enum FuturesOrderStatus {
    FUTURES_ORDER_CANCELLED = -1,
    FUTURES_ORDER_WAITING = 0,
    FUTURES_ORDER_PARTLY_FILLED = 1,
    FUTURES_ORDER_FILLED = 2,
    FUTURES_ORDER_OTHER = 3,
};
enum FuturesOrderSystemType {
    FUTURES_SYSTEM_NORMAL = 0,
    FUTURES_SYSTEM_DELIVERY = 1,
    FUTURES_SYSTEM_LIQUIDATION = 2,
    FUTURES_SYSTEM_REDUCTION = 3,
    FUTURES_SYSTEM_CLOSE_ALL = 4,
    FUTURES_SYSTEM_REVERSE = 5,
};
// Cancel states of an open order.
enum FuturesCancelState { CANCEL_NONE = 0, CANCEL_RUNNING = 1, CANCEL_FAILED = 2, CANCEL_DONE = 3 };

// The symbol of an order whose contract no coin of the coin list has.
constexpr int32_t kUnknownFuturesSymbol = -1;

// The coin word of a contract id ("BTC" or "LTC"); empty when no coin holds it.
std::string coinOfContract(const std::string& contractId);
// The contract code and coin of a contract id: its four characters from position 4, then
// "BTC" (symbol 0), "LTC" (other symbols) or "--" (unknown).
std::wstring futuresContractText(const std::string& contractId, int32_t symbol);
// The exchange's time of the first ten digits of a millisecond date; empty when they are not
// ten digits.
std::wstring futuresCreatedTimeText(const std::string& createdDate);

// The display texts of one order, made together on the first read.
struct FuturesOrderTexts {
    std::wstring contractIdText, leverRateText, createdTimeText, typeNumberText, amountNumberText,
        priceNumberText, dealAmountNumberText, priceAvgNumberText, closeProfitText, feeText, statusNumberText,
        bondText, contractText, statusText, priceText, typeText, amountText, dealAmountText, priceAvgText;
};

class FuturesOrder : public OS::Object {
    VELMOR_CLASS_ID(FuturesOrder, OS::Object)
public:
    FuturesOrder() = default;
    FuturesOrder(const FuturesOrder&) = delete;
    FuturesOrder& operator=(const FuturesOrder&) = delete;

    // Fills the numbers; the texts follow on their first read.
    void decodeRest(const rapidjson::Value& json);
    // One member of a reply's order (what decodeRest reads of each, and a reader fed while
    // the reply is parsed): an unknown key or a value of another type changes nothing.
    void readMember(std::string_view key, const rapidjson::Value& value);
    // The order of a push, its coin not yet known (symbol kUnknownFuturesSymbol).
    static std::shared_ptr<FuturesOrder> decodePush(const rapidjson::Value& json);
    // UI thread: the coin of the contract, from the coin list as it is now.
    void resolveCoin();
    // UI thread: the texts are made again from the numbers on their next read; the cancel
    // state goes back to none.
    void updateTexts();
    // UI thread: the two price texts in a display currency, the two amount texts in an amount
    // unit (each remade only when the mode changes).
    void formatValueText(int currencyMode, const std::wstring& sign);
    void formatAmountText(int amountUnit, const std::wstring& label);
    std::string getOrderId() const { return orderId; }
    bool isBtc() const { return symbol == 0; }

    // UI thread: the display texts (made on the first read, kept until updateTexts).
    const std::wstring& contractIdText() const { return texts().contractIdText; }
    const std::wstring& leverRateText() const { return texts().leverRateText; }
    const std::wstring& createdTimeText() const { return texts().createdTimeText; }
    const std::wstring& typeNumberText() const { return texts().typeNumberText; }
    const std::wstring& amountNumberText() const { return texts().amountNumberText; }
    const std::wstring& priceNumberText() const { return texts().priceNumberText; }
    const std::wstring& dealAmountNumberText() const { return texts().dealAmountNumberText; }
    const std::wstring& priceAvgNumberText() const { return texts().priceAvgNumberText; }
    const std::wstring& closeProfitText() const { return texts().closeProfitText; }
    const std::wstring& feeText() const { return texts().feeText; }
    const std::wstring& statusNumberText() const { return texts().statusNumberText; }
    const std::wstring& bondText() const { return texts().bondText; }
    const std::wstring& contractText() const { return texts().contractText; }
    const std::wstring& statusText() const { return texts().statusText; }
    const std::wstring& priceText() const { return texts().priceText; }
    const std::wstring& typeText() const { return texts().typeText; }
    const std::wstring& amountText() const { return texts().amountText; }
    const std::wstring& dealAmountText() const { return texts().dealAmountText; }
    const std::wstring& priceAvgText() const { return texts().priceAvgText; }
    // Whether the texts are made (for tests: decoding must leave them to the first read).
    bool hasTexts() const { return texts_ != nullptr; }

    int32_t cancelState = CANCEL_NONE;
    int32_t amount = 0;
    double bond = 0;
    std::string contractId;
    std::string createdDate;
    int32_t dealAmount = 0;
    double fee = 0;
    double leverRate = 0;
    std::string orderId;
    double price = 0;
    double priceAvg = 0;
    int32_t status = 0;
    int32_t symbol = 0;
    int32_t systemType = 0;
    int32_t type = FUTURES_OPEN_LONG;
    double unitAmount = 0;
    double closeProfit = 0;
    int32_t valueTextMode = 0;
    int32_t amountTextUnit = 0;

private:
    const FuturesOrderTexts& texts() const;
    FuturesOrderTexts& mutableTexts();
    void makeTexts(FuturesOrderTexts& t) const;

    mutable std::unique_ptr<FuturesOrderTexts> texts_;
};

}  // namespace NData
}  // namespace Velmor
