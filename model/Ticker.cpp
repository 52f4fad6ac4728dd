/*
 * Turns a pushed JSON payload into a ticker's numbers and display texts, in two steps. The first
 * reads only the payload; the second multiplies the last price it stored by the CNY rate, so it
 * has to run after the first.
 */
#include "model/Ticker.h"

#include "core/Exception.h"
#include "core/StringUtil.h"
#include "model/CoinList.h"
#include "model/DisplaySettings.h"
#include "model/JsonRead.h"

namespace Velmor {
namespace NData {

VELMOR_DEFINE_CLASS_ID(Ticker);
VELMOR_DEFINE_CLASS_ID(SpotTicker);
VELMOR_DEFINE_CLASS_ID(FuturesTicker);

void Ticker::parse(const rapidjson::Value& object) {
    const CoinList* coins = CoinList::getInstance();
    if (!coins) throw OS::Exception();
    parse(object, *coins);
}

void Ticker::parse(const rapidjson::Value& object, const CoinList& coins) {
    parseValues(object);
    formatConvertedText(coins);
}

void Ticker::parseValues(const rapidjson::Value& object) {
    buy = readJsonNumber(object, "buy");
    sell = readJsonNumber(object, "sell");
    high = readJsonNumber(object, "high");
    low = readJsonNumber(object, "low");
    last = readJsonNumber(object, "last");
    // The limits are taken only as a pair; with either one missing both keep their former values,
    // 0 on a new ticker.
    if (object.HasMember("limitHigh") && object.HasMember("limitLow")) {
        limitHigh = readJsonNumber(object, "limitHigh");
        limitLow = readJsonNumber(object, "limitLow");
    }

    // The precision of every price text is that of "last" as received.
    const std::string lastRaw = readJsonText(object, "last");
    const size_t point = lastRaw.find('.');
    // Counts the characters after the point, trailing zeros included: "0.0450" has 6 characters
    // with the point at index 1, so p is 4; "385" has no point and gives 0.
    const int p = point == std::string::npos ? 0 : static_cast<int>(lastRaw.size() - point - 1);
    buyText = Util::doubleToWString(buy, p, false);
    sellText = Util::doubleToWString(sell, p, false);
    highText = Util::doubleToWString(high, p, false);
    lowText = Util::doubleToWString(low, p, false);
    lastText = Util::doubleToWString(last, p, false);
    volText = Util::ansiToWide(readJsonText(object, "vol"));
}

void Ticker::formatConvertedText(const CoinList& coins) {
    std::shared_ptr<Coin> coin = coins.get(getName());
    // One decimal for a futures coin whose key contains BTC, two for every other coin.
    const int decimals = (coin->kind == COIN_FUTURES && coin->keyContains("BTC")) ? 1 : 2;
    lastConvertedText = Util::doubleToWString(DisplaySettings::usdCnyRate() * last, decimals, false);
}

// The converted text is copied as it stands, not recomputed, so the source must have been through
// formatConvertedText first. A field added to the class has to be added here too.
void Ticker::copyValues(const Ticker& o) {
    buy = o.buy;
    sell = o.sell;
    high = o.high;
    low = o.low;
    last = o.last;
    limitHigh = o.limitHigh;
    limitLow = o.limitLow;
    buyText = o.buyText;
    sellText = o.sellText;
    highText = o.highText;
    lowText = o.lowText;
    lastText = o.lastText;
    volText = o.volText;
    lastConvertedText = o.lastConvertedText;
}

}  // namespace NData
}  // namespace Velmor
