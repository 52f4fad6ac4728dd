/*
 * Collects the listed contracts in decode and hands the complete list to the coin list in
 * deliver(), where the channel name picks which coin's contracts are updated.
 */
#include "push/FuturesContractHandler.h"

#include "model/CoinList.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesContractHandler);

FuturesContractHandler::Result FuturesContractHandler::decode(const rapidjson::Value& payload) {
    if (!payload.IsArray()) throw OS::Exception();
    auto contracts = std::make_shared<NData::FuturesCoinSymbol>();
    for (const auto& element : payload.GetArray()) {
        if (!element.IsObject()) continue;
        auto id = element.FindMember("contractId");
        auto type = element.FindMember("contractType");
        if (id == element.MemberEnd() || type == element.MemberEnd()) continue;
        // Both members must be JSON strings: an id sent as the number 123 is skipped just like a
        // missing one.
        if (!id->value.IsString() || !type->value.IsString()) continue;
        NData::FuturesCoinSymbolItem item;
        // Throwing here leaves the partly filled list undelivered, so no update is made from it.
        if (!item.assign(std::string(id->value.GetString(), id->value.GetStringLength()),
                         std::string(type->value.GetString(), type->value.GetStringLength())))
            throw OS::Exception();
        contracts->add(item);
    }
    // An empty array gives an empty list, not null, so it is still delivered, as a list that names
    // no contract.
    return contracts;
}

void FuturesContractHandler::deliver(const Result& contracts) {
    NData::CoinList* coins = NData::CoinList::getInstance();
    if (!contracts || !coins) return;
    if (getChannel() == "vq_btc_future_contract")
        coins->updateBtcFuturesContracts(*contracts);
    else
        coins->updateLtcFuturesContracts(*contracts);
}

}  // namespace SIO
}  // namespace Velmor
