#pragma once
// The catalogue of everything that can be traded or charted: the four built-in spot coins
// and the futures contracts of the "com" site, which arrive from the push service and
// change as contracts are delivered and listed. Elements stay in the order cn.BTC,
// cn.LTC, com.BTC, com.LTC, BTC contracts (this week, next week, quarter), LTC contracts
// (the same). Tickers, order books, trade histories, K-line series and frames follow the
// list through its listener lists.
//
// Threading: made and changed on the UI thread (pushed contract lists arrive there).
// Push threads may look coins up by key with get/find (the name index is locked) and read
// their key and kind.

#include <functional>
#include <memory>
#include <string>

#include "core/ArrayList.h"
#include "core/NamedObjectList.h"
#include "core/Singleton.h"
#include "model/Coin.h"
#include "model/FuturesCoinSymbol.h"

namespace Velmor {
namespace NData {

class CoinList : public Util::NamedObjectList<Coin>, public OS::Singleton<CoinList> {
public:
    // The four spot coins, cn.BTC current.
    CoinList();

    // Bring the contracts of one coin in line with a pushed list: contracts no longer named
    // are removed, new ones inserted at the place of their period, those whose period
    // changed relabelled (a replaced notification each).
    void updateBtcFuturesContracts(const FuturesCoinSymbol& list);
    void updateLtcFuturesContracts(const FuturesCoinSymbol& list);

    // Key of the first coin whose symbol equals the text; "" when none.
    std::string getKeyBySymbol(const std::string& symbol) const;
    std::shared_ptr<Coin> findByContractId(const std::string& id) const;
    std::wstring getShortNameByContractId(const std::string& id) const;
    // With coin "BTC" or "LTC": the contract id of the first coin whose symbol contains
    // coin + "ThisWeek" (or "NextWeek", "Quarter"); "" when none.
    std::string getThisWeekContractId(const std::string& coin) const;
    std::string getNextWeekContractId(const std::string& coin) const;
    std::string getQuarterContractId(const std::string& coin) const;
    // True once some contract was in the list; stays true for the rest of the run.
    bool hasFuturesContracts() const;

    // Keys of the contracts present, in order of arrival.
    Util::ArrayList<std::string> btcContractKeys;
    Util::ArrayList<std::string> ltcContractKeys;

    // Starts the delivery countdown request of a new contract (set by the task layer;
    // nothing happens while it is empty).
    std::function<void(const std::string& coinKey)> deliveryTimerStarter;

private:
    void updateContracts(const std::string& prefix, Util::ArrayList<std::string>& keys,
                         const FuturesCoinSymbol& list, bool btc);
    void addContract(const std::string& prefix, Util::ArrayList<std::string>& keys,
                     const FuturesCoinSymbolItem& item, bool btc);
    int insertionIndex(const std::string& type, bool btc) const;
    std::string contractIdBySymbolPart(const std::string& part) const;
    void addSpot(const std::string& key, const wchar_t* longName, const wchar_t* shortName,
                 const char* marketId);

    mutable bool hadFutures_ = false;
};

}  // namespace NData
}  // namespace Velmor
