#include "chart/TradeHistoryDataSource.h"

#include "core/Exception.h"
#include "model/MarketFeeds.h"
#include "model/TradeHistory.h"
#include "model/TradeHistoryManager.h"

namespace Velmor {
namespace Chart {

VELMOR_DEFINE_CLASS_ID(TradeHistoryDataSource);

TradeHistoryDataSource::TradeHistoryDataSource(const std::string& seriesKey) : CDataSource(seriesKey) {
    coinKey = getPrefix(1);
    NData::TradeHistoryManager* histories = NData::TradeHistoryManager::getInstance();
    if (!histories) throw OS::Exception();
    histories->acquire(coinKey);
    history = histories->getTradeHistory(coinKey);
    setStatus(hasSnapshot() ? 1 : 0);
}

TradeHistoryDataSource::~TradeHistoryDataSource() {
    if (NData::TradeHistoryManager* histories = NData::TradeHistoryManager::peekInstance()) histories->release(coinKey);
    history.reset();
}

bool TradeHistoryDataSource::hasSnapshot() const { return history && history->getRing().getWriteCount() > 0; }

bool TradeHistoryDataSource::isFeedFailing() const {
    return levels() >= 1 && NData::MarketFeeds::instance().isSiteFailing(getPart(0));
}

int TradeHistoryDataSource::getSize() const { return hasSnapshot() ? 1 : 0; }

bool TradeHistoryDataSource::refresh(bool) {
    setStatus(hasSnapshot() ? 1 : 0);
    return getStatus() != 0;
}

}  // namespace Chart
}  // namespace Velmor
