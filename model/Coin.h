#pragma once
// One tradable or chartable coin: a spot coin of a site, or a futures contract of the
// "com" site. A spot coin's key and symbol are equal ("cn.BTC"); a contract's key is
// "com.BTC"/"com.LTC" followed by its four-character contract code and its symbol names
// its period ("com.BTCThisWeek").
//
// Threading: made and changed on the UI thread. The key and the kind never change after
// construction and may be read from any thread (ticker decoding does); the labels and the
// symbol of a contract change in place on the UI thread and are read there only.

#include <cstdint>
#include <string>

#include "core/NamePath.h"
#include "core/Object.h"

namespace Velmor {
namespace NData {

enum CoinKind { COIN_SPOT = 0, COIN_FUTURES = 1 };

class Coin : public OS::Object {
    VELMOR_CLASS_ID(Coin, OS::Object)
public:
    Coin(int kind, const std::string& key) : kind(kind), name(key) {}

    // The coin key (its key in the coin list).
    const std::string& getName() const { return name.getFullName(); }
    const std::string& getKey() const { return name.getFullName(); }
    // The site code, the first part of the key.
    const std::string& getSite() const { return name.getPart(0); }
    std::string getContractId() const { return contractId; }
    bool keyContains(const std::string& text) const {
        return getKey().find(text) != std::string::npos;
    }
    bool isBtc() const { return keyContains("BTC"); }
    // USD per contract: 100 for BTC, 10 for the others.
    double getContractFaceValue() const { return isBtc() ? 100.0 : 10.0; }
    // The factor prices are shown with: the USD/CNY rate for a contract while futures
    // prices are shown in CNY, else 1.
    double getDisplayRate() const;
    // A contract shown in contracts uses the second (contract) volume of its K-lines.
    bool useSecondVolume() const;
    // "当周", "次周" or "季度" for a contract by its symbol; "" otherwise.
    std::wstring getContractTypeLabel() const;
    // Time left to delivery as of now on the local clock; false (outputs untouched) while
    // no delivery countdown is known. Negative after delivery.
    bool getDeliveryCountdown(int64_t& days, int64_t& hours, int64_t& minutes,
                              int64_t& seconds) const;
    // Records a delivery-timer answer: seconds to delivery, local clock when it came.
    void setDelivery(int64_t secondsLeft, int64_t fetchTime) {
        deliverySeconds = secondsLeft;
        deliveryFetchTime = fetchTime;
    }

    const int kind;
    const NamePath name;
    std::wstring longName;
    std::wstring shortName;
    std::string symbol;
    int64_t deliverySeconds = 0;
    int64_t deliveryFetchTime = 0;
    std::string contractId;
    std::string marketId;
};

// "฿" when the key contains "BTC", else "Ł".
std::wstring getCoinSign(const std::string& coinKey);

}  // namespace NData
}  // namespace Velmor
