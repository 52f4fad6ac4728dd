/*
 * Turns the deals of an order reply into items that carry both their numbers and the texts shown
 * for them. parseJsonArray makes and decodes one item per element; decode ends in buildTexts,
 * which derives the texts from the numbers, so a number changed later shows only after another
 * build. formatPriceText then replaces a single text, the displayed price.
 */
#include "rest/requests/FuturesDetailItem.h"

#include <cmath>

#include "core/StringUtil.h"
#include "platform/win32/ThreadCheck.h"
#include "rest/requests/Json.h"
#include "rest/WideNumbers.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace API {

VELMOR_DEFINE_CLASS_ID(FuturesDetailItem);
VELMOR_DEFINE_CLASS_ID(FuturesDetailList);

void FuturesDetailItem::decode(const rapidjson::Value& object) {
    int64_t date;
    // date has no value until the read succeeds, so it is used only inside this condition.
    if (Json::readInt64(object, "createDate", date)) createDate = Util::int64ToString(date);
    Json::readDouble(object, "price", price);
    Json::readInt(object, "amount", amount);
    Json::readDouble(object, "fee", fee);
    Json::readDouble(object, "unitAmount", unitAmount);
    Json::readInt(object, "symbol", symbol);
    buildTexts();
}

void FuturesDetailItem::buildTexts() {
    // The first ten digits of a 13-digit millisecond count are the seconds: "1400000000123" gives
    // "1400000000".
    const std::wstring seconds = Util::ansiToWide(createDate).substr(0, 10);
    dateText = Util::ansiToWide(Util::formatLocalTime(wstringToInt(seconds)));
    priceText = Util::doubleToWString(price, 2, false);
    priceDisplayText = priceText + L"$";
    amountText = Util::intToWString(amount);
    feeText = Util::doubleToWString(fee, 4, true);
    // The dealt quantity in coin; a deal without a price has none to show.
    const double coins = amount * unitAmount / price;
    // Ten contracts of 100 USD at 500 are 2 coins; a zero price gives infinity or NaN, and both
    // become "--".
    coinAmountText = std::isfinite(coins) ? Util::doubleToWString(coins, 4, false) : L"--";
}

void FuturesDetailItem::formatPriceText(int currencyMode, const std::wstring& currencySign) {
    VELMOR_DCHECK_UI_THREAD();  // reads a setting
    const double rate = NData::PropertyManager::getInstance()->getDouble("usdCnyRate");
    double value;
    int decimals;
    if (currencyMode == 1) {
        value = rate * price;
        decimals = symbol == 0 ? 1 : 2;
    } else {
        value = price;
        decimals = symbol == 0 ? 2 : 3;
    }
    // Computed from price, not from the earlier text, so repeated currency switches add up no
    // rounding.
    priceDisplayText = Util::doubleToWString(value, decimals, false) + currencySign;
}

void FuturesDetailList::parseJsonArray(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    for (const auto& element : array.GetArray()) {
        auto item = std::make_shared<FuturesDetailItem>();
        item->decode(element);
        // Added only after decoding, so a throw keeps the earlier items and drops this one.
        add(item);
    }
}

}  // namespace API
}  // namespace Velmor
