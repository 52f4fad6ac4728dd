/*
 * Derives a coin flag and a margin mode from the channel name once, then uses them to have
 * PushTargets decode each payload. Decoded positions go on only while an account is found for this
 * handler.
 */
#include "push/FuturesPositionHandler.h"

#include "push/PushTargets.h"
#include "push/PushedAccount.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(FuturesPositionHandler);

FuturesPositionHandler::FuturesPositionHandler(const std::string& key, const std::string& channel)
    : AbstractSioEventHandler(key, channel, true) {
    // Whole names are compared, so a "_4fix" name never matches a plain one. Branches set only
    // what differs from the defaults, true and 2.
    if (channel == "vq_info_future_btc_position") {
        bondType_ = 1;
    } else if (channel == "vq_info_future_ltc_position") {
        isBtc_ = false;
        bondType_ = 1;
    } else if (channel == "vq_info_future_ltc_position_4fix") {
        isBtc_ = false;
    }
}

FuturesPositionHandler::Result FuturesPositionHandler::decode(const rapidjson::Value& payload) {
    return PushTargets::get().decodePositions(payload, isBtc_, bondType_);
}

void FuturesPositionHandler::deliver(const Result& positions) {
    if (!positions || !findPushedAccount(*this)) return;
    PushTargets& targets = PushTargets::get();
    if (targets.onPositionPushed) targets.onPositionPushed(positions, getKey().getPrefix(1), isBtc_);
}

}  // namespace SIO
}  // namespace Velmor
