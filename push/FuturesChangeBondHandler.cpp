/*
 * Decodes one margin change into a position key and an amount, and leaves the account and the coin
 * to be looked up at delivery, on the UI thread. If either lookup finds nothing,
 * onChangeBondPushed is not called.
 */
#include "push/FuturesChangeBondHandler.h"

#include <cmath>
#include <string>

#include "model/CoinList.h"
#include "push/PushTargets.h"
#include "push/PushedAccount.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(ChangeBondDecode);
VELMOR_DEFINE_CLASS_ID(FuturesChangeBondHandler);

FuturesChangeBondHandler::Result FuturesChangeBondHandler::decode(const rapidjson::Value& payload) {
    using namespace API::Json;
    auto change = std::make_shared<ChangeBondDecode>();
    int64_t contractId = 0;
    int32_t levelRate = 0, direction = 0;
    if (readInt64(payload, "contractId", contractId) && readInt(payload, "levelRate", levelRate) &&
        readInt(payload, "direction", direction)) {
        change->contractId = std::to_string(contractId);
        // The parts are joined without a separator: contract 123, lever rate 10 and direction 1
        // give "123101".
        change->positionKey = change->contractId + std::to_string(levelRate) + std::to_string(direction);
    }
    readInt(payload, "operation", change->operation);
    readDouble(payload, "amount", change->amount);
    // Written as a negated >= so that NaN, for which >= is false, is refused too; positive
    // infinity passes that test and needs isfinite.
    if (change->positionKey.empty() || !(change->amount >= 1e-10) || !std::isfinite(change->amount)) return nullptr;
    return change;
}

void FuturesChangeBondHandler::deliver(const Result& change) {
    if (!change) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    NData::CoinList* coins = NData::CoinList::getInstance();
    if (!account || !coins) return;
    // Without the contract the coin of the position is unknown: nothing to change.
    std::shared_ptr<NData::Coin> coin = coins->findByContractId(change->contractId);
    if (!coin) return;
    PushTargets& targets = PushTargets::get();
    // The choice has two outcomes: a coin for which isBtc() is false is passed on as "LTC".
    if (targets.onChangeBondPushed)
        targets.onChangeBondPushed(account, coin->isBtc() ? "BTC" : "LTC", change->positionKey, change->signedAmount());
}

}  // namespace SIO
}  // namespace Velmor
