#pragma once
// The market summary of one coin or contract (best bid and ask, day high and low, last
// price, a contract's price limits, the volume as sent) with ready-made display texts.
// Spot coins have SpotTickers, contracts FuturesTickers; the class tells the push
// delivery how the ticker enters the ticker list.
//
// Threading: parseValues runs on a push thread on a ticker nobody else holds yet and reads
// nothing but the payload; formatConvertedText (the coin list, the rate) and everything after
// run on the UI thread.

#include <string>

#include <rapidjson/document.h>

#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

class CoinList;

class Ticker : public OS::Object {
    VELMOR_CLASS_ID(Ticker, OS::Object)
public:
    explicit Ticker(const std::string& key) : name(key) {}

    // Fills numbers and texts from a pushed payload. A required member ("buy", "sell",
    // "high", "low", "last") that is missing or neither a number nor a numeric text, or a
    // ticker whose coin is not in the coin list, throws OS::Exception.
    virtual void parse(const rapidjson::Value& object);
    void parse(const rapidjson::Value& object, const CoinList& coins);
    // The part of parse that needs only the payload: numbers and price texts.
    void parseValues(const rapidjson::Value& object);
    // The part that needs the model: the last price in CNY with the decimals of the ticker's
    // coin. Throws OS::Exception when the coin list lacks the ticker's key.
    void formatConvertedText(const CoinList& coins);

    // Copies the seven numbers and seven texts of another ticker; the name stays.
    void copyValues(const Ticker& other);

    const std::string& getName() const { return name.getFullName(); }
    std::wstring getLastText() const { return lastText; }
    std::wstring getLastConvertedText() const { return lastConvertedText; }

    NamePath name;
    double buy = 0, sell = 0, high = 0, low = 0, last = 0;
    double limitHigh = 0, limitLow = 0;
    std::wstring buyText, sellText, highText, lowText, lastText;
    std::wstring volText;
    std::wstring lastConvertedText;
};

class SpotTicker : public Ticker {
    VELMOR_CLASS_ID(SpotTicker, Ticker)
public:
    using Ticker::Ticker;
};

class FuturesTicker : public Ticker {
    VELMOR_CLASS_ID(FuturesTicker, Ticker)
public:
    using Ticker::Ticker;
    using Ticker::parse;
    void parse(const rapidjson::Value& object) override { Ticker::parse(object); }
};

}  // namespace NData
}  // namespace Velmor
