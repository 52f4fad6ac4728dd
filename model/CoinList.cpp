/*
 * Keeps the spot coins at indexes 0 to 3 and fits pushed futures contracts in behind them. An
 * update filters the pushed items, drops contracts they no longer name, then relabels the known
 * ones and inserts the new ones. Positions are worked out from the symbols already in the list, so
 * removal has to come before insertion. The key lists record which contracts belong to each coin,
 * which lets an update for one coin leave the other's contracts alone.
 */
#include "model/CoinList.h"

#include "core/StringUtil.h"

namespace Velmor {
namespace NData {

namespace {

// For "com.BTC0925" and "this_week" the result is "合约当周 BTC0925"; an unknown type leaves just the
// second part of the key.
std::wstring contractLabel(const std::string& key, const std::string& type) {
    std::wstring label;
    if (type == "this_week")
        label = L"合约当周 ";
    else if (type == "next_week")
        label = L"合约次周 ";
    else if (type == "quarter")
        label = L"合约季度 ";
    NamePath path(key);
    if (path.size() >= 2) label += Util::ansiToWide(path.getPart(1));
    return label;
}

// An unknown type gives the bare prefix, which is also the symbol of the spot coin; a search by
// symbol then meets the spot coin first, as it stands earlier.
std::string contractSymbol(const std::string& prefix, const std::string& type) {
    if (type == "this_week") return prefix + "ThisWeek";
    if (type == "next_week") return prefix + "NextWeek";
    if (type == "quarter") return prefix + "Quarter";
    return prefix;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

CoinList::CoinList() {
    addSpot("cn.BTC", L"中国站现货 BTC", L"现货 BTC", "0");
    // Selecting index 0 needs an element there, so this follows the first add.
    setCurrentIndex(0);
    addSpot("cn.LTC", L"中国站现货 LTC", L"现货 LTC", "3");
    addSpot("com.BTC", L"国际站现货 BTC", L"现货 BTC", "0");
    addSpot("com.LTC", L"国际站现货 LTC", L"现货 LTC", "3");
}

void CoinList::addSpot(const std::string& key, const wchar_t* longName, const wchar_t* shortName,
                       const char* marketId) {
    auto coin = std::make_shared<Coin>(COIN_SPOT, key);
    coin->longName = longName;
    coin->shortName = shortName;
    coin->symbol = key;
    coin->marketId = marketId;
    add(coin);
}

void CoinList::updateBtcFuturesContracts(const FuturesCoinSymbol& list) {
    updateContracts("com.BTC", btcContractKeys, list, true);
}

void CoinList::updateLtcFuturesContracts(const FuturesCoinSymbol& list) {
    updateContracts("com.LTC", ltcContractKeys, list, false);
}

void CoinList::updateContracts(const std::string& prefix, Util::ArrayList<std::string>& keys,
                               const FuturesCoinSymbol& list, bool btc) {
    // Only items whose code is four letters or digits make a key: anything else would give
    // a key that names no contract, the spot coin itself, or a key of other parts.
    std::vector<FuturesCoinSymbolItem> pushed;
    for (int i = 0; i < list.size(); ++i) {
        FuturesCoinSymbolItem item = list.get(i);
        if (FuturesCoinSymbolItem::isContractCode(item.contractCode)) pushed.push_back(std::move(item));
    }

    // Runs backwards because removeAt shifts the later entries down; going forwards would skip one
    // after each removal. When no pushed item passed the filter, this removes all contracts of the
    // coin.
    for (int i = keys.size() - 1; i >= 0; --i) {
        const std::string key = keys.get(i);
        bool named = false;
        for (const auto& item : pushed)
            if (prefix + item.contractCode == key) named = true;
        if (named) continue;
        if (contains(key)) removeByName(key);
        keys.removeAt(i);
    }

    for (const auto& item : pushed) {
        const std::string key = prefix + item.contractCode;
        // Looked up afresh for each item, so a code that appears twice in one push finds the coin
        // its first occurrence inserted and is not added again.
        std::shared_ptr<Coin> coin = find(key);
        if (!coin) {
            addContract(prefix, keys, item, btc);
            continue;
        }
        std::wstring label = contractLabel(key, item.contractType);
        std::string symbol = contractSymbol(prefix, item.contractType);
        // Listeners hear nothing when the period is the same. Otherwise the coin object keeps its
        // place in the list and changes its texts before the notification goes out.
        if (label == coin->longName && symbol == coin->symbol) continue;
        coin->longName = std::move(label);
        coin->symbol = std::move(symbol);
        replaced.notify(this, indexOf(coin));
    }
}

void CoinList::addContract(const std::string& prefix, Util::ArrayList<std::string>& keys,
                           const FuturesCoinSymbolItem& item, bool btc) {
    const std::string key = prefix + item.contractCode;
    keys.add(key);
    auto coin = std::make_shared<Coin>(COIN_FUTURES, key);
    coin->shortName = (btc ? L"BTC" : L"LTC") + Util::ansiToWide(item.contractCode);
    coin->longName = contractLabel(key, item.contractType);
    coin->symbol = contractSymbol(prefix, item.contractType);
    coin->marketId = item.marketCode;
    coin->contractId = item.contractId;
    // The coin is complete before it joins the list, so those who follow the list never meet a
    // half-filled one. The delivery starter runs last, when the key can already be found.
    insert(insertionIndex(item.contractType, btc), coin);
    hadFutures_ = true;
    if (deliveryTimerStarter) deliveryTimerStarter(key);
}

// With only the spot coins present each case gives 4, the end. With BTC this week, BTC quarter and
// LTC this week at 4, 5 and 6, a BTC next-week contract goes to 5 and an LTC next-week one to 7.
int CoinList::insertionIndex(const std::string& type, bool btc) const {
    const int n = size();
    auto symbolAt = [this](int i) -> const std::string& { return items[static_cast<size_t>(i)]->symbol; };
    // Starts past the spot coins, because cn.LTC at index 1 would otherwise be the first symbol
    // without "BTC".
    auto firstNonBtcFrom4 = [&]() {
        for (int i = 4; i < n; ++i)
            if (!has(symbolAt(i), "BTC")) return i;
        return n;
    };
    if (btc) {
        if (type == "this_week") return n > 4 ? 4 : n;
        if (type == "next_week")
            return n > 4 ? (has(symbolAt(4), "BTCThisWeek") ? 5 : 4) : n;
        if (type == "quarter") return n > 4 ? firstNonBtcFrom4() : n;
        return n;
    }
    if (type == "quarter") return n;
    if (type == "next_week")
        return n > 4 ? (has(symbolAt(n - 1), "LTCQuarter") ? n - 1 : n) : n;
    if (type == "this_week") return n > 4 ? firstNonBtcFrom4() : n;
    return n;
}

std::string CoinList::getKeyBySymbol(const std::string& symbol) const {
    for (const auto& coin : items)
        if (coin->symbol == symbol) return coin->getKey();
    return std::string();
}

std::shared_ptr<Coin> CoinList::findByContractId(const std::string& id) const {
    // Spot coins have no contract id: an empty id names no coin.
    if (id.empty()) return nullptr;
    for (const auto& coin : items)
        if (coin->contractId == id) return coin;
    return nullptr;
}

std::wstring CoinList::getShortNameByContractId(const std::string& id) const {
    auto coin = findByContractId(id);
    return coin ? coin->shortName : std::wstring();
}

// Spot symbols such as "com.BTC" lack the period text the three callers append, so they do not
// match.
std::string CoinList::contractIdBySymbolPart(const std::string& part) const {
    for (const auto& coin : items)
        if (coin->symbol.find(part) != std::string::npos) return coin->contractId;
    return std::string();
}

std::string CoinList::getThisWeekContractId(const std::string& coin) const {
    return contractIdBySymbolPart(coin + "ThisWeek");
}
std::string CoinList::getNextWeekContractId(const std::string& coin) const {
    return contractIdBySymbolPart(coin + "NextWeek");
}
std::string CoinList::getQuarterContractId(const std::string& coin) const {
    return contractIdBySymbolPart(coin + "Quarter");
}

bool CoinList::hasFuturesContracts() const {
    // The flag is only ever set, so the scan stops being needed after the first contract, even
    // when all contracts have since been removed.
    if (hadFutures_) return true;
    for (const auto& coin : items)
        if (coin->kind == COIN_FUTURES) hadFutures_ = true;
    return hadFutures_;
}

}  // namespace NData
}  // namespace Velmor
