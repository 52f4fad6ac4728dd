/*
 * Parses each payload into a temporary ticker and, on delivery, has the ticker list apply it under
 * the key's prefix.
 */
#include "push/FuturesTickerHandler.h"

#include "model/CoinList.h"
#include "model/TickerList.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesTickerHandler);

FuturesTickerHandler::Result FuturesTickerHandler::decode(const rapidjson::Value& payload) {
    auto ticker = std::make_shared<NData::FuturesTicker>("cn.BTC");
    ticker->parseValues(payload);
    return ticker;
}

void FuturesTickerHandler::deliver(const Result& ticker) {
    NData::TickerList* tickers = NData::TickerList::peekInstance();
    NData::CoinList* coins = NData::CoinList::peekInstance();
    if (!ticker || !tickers || !coins) return;
    // Formatting comes before the list reads the ticker, so the converted text is ready by then.
    ticker->formatConvertedText(*coins);
    tickers->applyFuturesTicker(getKey().getPrefix(1), *ticker);
}

}  // namespace SIO
}  // namespace Velmor
