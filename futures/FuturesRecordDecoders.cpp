#include "futures/FuturesRecordDecoders.h"

#include "futures/FuturesAccount.h"
#include "futures/FuturesPositionList.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace NData {

void putFuturesRecordDecoders(API::TradingRecordDecoders& d) {
    // A refused reply still carries a record: an empty one.
    d.futuresAccount = [](const rapidjson::Value* info) -> std::shared_ptr<OS::Object> {
        auto account = std::make_shared<FuturesAccount>("temp");
        if (info) account->decode(*info);
        return account;
    };
    d.futuresPositions = [](const rapidjson::Value* holding, const std::string& coin) -> std::shared_ptr<OS::Object> {
        return FuturesPositionList::decodeRest(holding, coin);
    };
}

}  // namespace NData
}  // namespace Velmor
