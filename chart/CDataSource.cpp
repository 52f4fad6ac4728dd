#include "chart/CDataSource.h"

#include <algorithm>

#include "core/Exception.h"
#include "model/Coin.h"
#include "model/CoinList.h"
#include "model/MarketFeeds.h"
#include "model/OHLCDataMap.h"
#include "model/OrderBook.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(CDataSource);
VELMOR_DEFINE_CLASS_ID(CMainDataSource);

CDataSource::~CDataSource() = default;

CMainDataSource::CMainDataSource(const std::string& key) : CDataSource(key) {
    NData::OHLCDataMap* map = NData::OHLCDataMap::getInstance();
    if (!map) throw OS::Exception();
    map->acquire(key);
    try {
        series = map->get(key);
    } catch (...) {
        map->release(key);
        throw;
    }
    if (!series || !series->getBuffer()) {
        map->release(key);
        throw OS::Exception();
    }
    updateDecimals();
}

CMainDataSource::~CMainDataSource() {
    if (NData::OHLCDataMap* map = NData::OHLCDataMap::peekInstance()) map->release(getFullName());
}

bool CMainDataSource::isFeedFailing() const {
    return levels() >= 2 && NData::MarketFeeds::instance().areKLinesFailing(getPrefix(1));
}

int CMainDataSource::getSize() const { return std::min(buffer().end, buffer().capacity); }

bool CMainDataSource::refresh(bool update) {
    if (update) {
        ownStatus = series->changeKind;
        if (ownStatus == NData::kOHLCReloaded) updateDecimals();
    } else {
        ownStatus = NData::kOHLCReloaded;
    }
    return true;
}

void CMainDataSource::updateDecimals() {
    decimals = 2;
    // A coin the list does not know (a contract gone since) shows two decimals.
    NData::CoinList* coins = NData::CoinList::getInstance();
    if (!coins || namePath.size() < 2) return;
    std::shared_ptr<NData::Coin> coin;
    try {
        coin = coins->get(getPrefix(1));
    } catch (const OS::Exception&) {
        return;
    }
    // The chart shows a coin's prices with the decimals its book and trades have: three for
    // the "com" site's LTC and its contracts, but two for a contract shown in CNY.
    if (!coin || NData::OrderBook::priceDecimalsOf(getPrefix(1)) != 3) return;
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    if (coin->kind == NData::COIN_FUTURES && !(settings && settings->getInt64("showCurrencyType") == 0)) return;
    decimals = 3;
}

}  // namespace Chart
}  // namespace Velmor
