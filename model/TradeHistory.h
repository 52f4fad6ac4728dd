#pragma once
// The recent trades of one coin or contract, named by its history key: the coin's symbol
// followed by ".tradeHistory" ("cn.BTC.tradeHistory", "com.LTCNextWeek.tradeHistory").
// Snapshots reach readers through a ring.
//
// Threading: the UI thread publishes what the trade channel delivers, reads snapshots and
// the user count.

#include <string>

#include "core/NamedObject.h"
#include "model/RingBufferUser.h"
#include "model/TradeHistoryItemList.h"

namespace Velmor {
namespace NData {

class TradeHistory : public NamedObject, public RingBufferUser<TradeHistoryItemList> {
    VELMOR_CLASS_ID(TradeHistory, NamedObject)
public:
    explicit TradeHistory(const std::string& historyKey)
        : NamedObject(historyKey), isBtc(isBtcKey(historyKey)) {}

    // Whether a history key names a BTC coin or contract (any thread).
    static bool isBtcKey(const std::string& historyKey) { return historyKey.find("BTC") != std::string::npos; }

    bool publishSnapshot(const TradeHistoryItemList& list) { return publish(list); }

    int userCount = 0;
    const bool isBtc;
};

}  // namespace NData
}  // namespace Velmor
