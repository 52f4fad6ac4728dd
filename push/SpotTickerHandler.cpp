/*
 * Builds a new ticker from each push on the network thread, then fills in its converted text from
 * the coin list on the UI thread before the ticker list takes it.
 */
#include "push/SpotTickerHandler.h"

#include "model/CoinList.h"
#include "model/TickerList.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SpotTickerHandler);

SpotTickerHandler::Result SpotTickerHandler::decode(const rapidjson::Value& payload) {
    auto ticker = std::make_shared<NData::SpotTicker>(getKey().getPrefix(1));
    ticker->parseValues(payload);
    return ticker;
}

void SpotTickerHandler::deliver(const Result& ticker) {
    NData::TickerList* tickers = NData::TickerList::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    // A push only updates a coin already listed; without either list, or for an unlisted coin, the
    // ticker is dropped.
    if (!ticker || !tickers || !coins || !tickers->contains(ticker->getName())) return;
    ticker->formatConvertedText(*coins);
    tickers->applySpotTicker(ticker);
}

}  // namespace SIO
}  // namespace Velmor
