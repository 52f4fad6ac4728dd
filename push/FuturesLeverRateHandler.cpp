/*
 * Reads a rate and a symbol into a small record, then passes them to a PushTargets callback
 * together with the account found for this handler. Unusable payloads become a null record, which
 * deliver ignores.
 */
#include "push/FuturesLeverRateHandler.h"

#include <climits>
#include <cmath>
#include <string>

#include "push/PushTargets.h"
#include "push/PushedAccount.h"
#include "rest/requests/Json.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(LeverRateDecode);
VELMOR_DEFINE_CLASS_ID(FuturesLeverRateHandler);

FuturesLeverRateHandler::Result FuturesLeverRateHandler::decode(const rapidjson::Value& payload) {
    using namespace API::Json;
    auto rate = std::make_shared<LeverRateDecode>();
    std::string symbol;
    if (!readDouble(payload, "lever_rate", rate->leverRate) || !readString(payload, "symbol", symbol)) return nullptr;
    // A whole number of int range, or no rate at all.
    if (!std::isfinite(rate->leverRate) || std::fabs(rate->leverRate) >= static_cast<double>(INT_MAX)) return nullptr;
    // Case-sensitive: "btc_usd" gives 0, while "ltc_usd" and "BTC_USD" give 1.
    rate->coinIndex = symbol.find("btc") != std::string::npos ? 0 : 1;
    return rate;
}

void FuturesLeverRateHandler::deliver(const Result& rate) {
    if (!rate) return;
    std::shared_ptr<NData::Account> account = findPushedAccount(*this);
    PushTargets& targets = PushTargets::get();
    // 19.9 is passed as 19. The cast to int is defined because decode let through only finite
    // rates of magnitude below INT_MAX.
    if (account && targets.setLeverRate)
        targets.setLeverRate(rate->coinIndex, static_cast<int>(std::trunc(rate->leverRate)), account);
}

}  // namespace SIO
}  // namespace Velmor
