#pragma once
// An account's lever-rate channel ("vq_future_account_lever_rate"): {"lever_rate": number,
// "symbol": text}. The coin is BTC when the symbol contains "btc" (lower case), else LTC; the
// rate is cut toward zero to a whole number and passed to the futures account manager. A
// payload without either member says nothing of which rate changed or to what: it changes
// nothing.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class LeverRateDecode : public OS::Object {
    VELMOR_CLASS_ID(LeverRateDecode, OS::Object)
public:
    double leverRate = 10.0;
    int coinIndex = 0;  // 0 BTC, 1 LTC
};

class FuturesLeverRateHandler : public AbstractSioEventHandler<LeverRateDecode> {
    VELMOR_CLASS_ID(FuturesLeverRateHandler, AbstractSioEventHandler<LeverRateDecode>)
public:
    FuturesLeverRateHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& rate) override;
};

}  // namespace SIO
}  // namespace Velmor
