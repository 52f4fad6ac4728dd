#include "push/FuturesTickerHandler.h"

#include "model/TickerList.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesTickerHandler);

FuturesTickerHandler::Result FuturesTickerHandler::decode(const rapidjson::Value& payload) {
    auto ticker = std::make_shared<NData::FuturesTicker>("cn.BTC");
    ticker->parse(payload);
    return ticker;
}

void FuturesTickerHandler::deliver(const Result& ticker) {
    NData::TickerList* tickers = NData::TickerList::getInstance();
    if (ticker && tickers) tickers->applyFuturesTicker(getKey().getPrefix(1), *ticker);
}

}  // namespace SIO
}  // namespace Velmor
