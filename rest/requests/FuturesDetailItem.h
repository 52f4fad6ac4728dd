#pragma once
// One deal of a futures order, as the order-detail window lists it, and the list of them.
//
// Threading: decoded on the pool thread of the reply; formatPriceText on the UI thread only
// (it reads a setting).

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/ArrayList.h"
#include "core/Object.h"

namespace Velmor {
namespace API {

class FuturesDetailItem : public OS::Object {
    VELMOR_CLASS_ID(FuturesDetailItem, OS::Object)
public:
    FuturesDetailItem() = default;

    // Reads the members that are present, then builds the texts. Throws when "createDate"
    // does not begin with a number (an element without it included).
    void decode(const rapidjson::Value& object);
    void buildTexts();
    // Rebuilds priceDisplayText for the display currency: mode 1 CNY (price x "usdCnyRate",
    // 1 decimal for BTC, 2 for LTC), otherwise USD (2 decimals for BTC, 3 for LTC).
    void formatPriceText(int currencyMode, const std::wstring& currencySign);

    std::string createDate;  // milliseconds since 1970 as decimal text
    double price = 0;
    int32_t amount = 0;      // contracts
    double fee = 0;
    double unitAmount = 0;   // face value of one contract in USD
    int32_t symbol = 0;      // 0 BTC, other values LTC
    std::wstring dateText;
    std::wstring priceText;
    std::wstring priceDisplayText;
    std::wstring amountText;
    std::wstring feeText;
    std::wstring coinAmountText;
};

class FuturesDetailList : public Util::ArrayList<std::shared_ptr<FuturesDetailItem>> {
    VELMOR_CLASS_ID(FuturesDetailList, Util::ArrayList<std::shared_ptr<FuturesDetailItem>>)
public:
    // Appends one decoded item per element, in order (the list is not cleared first).
    void parseJsonArray(const rapidjson::Value& array);
};

}  // namespace API
}  // namespace Velmor
