#pragma once
// A coin's estimated delivery price of the this-week contract
// ("vq_btc_future_estimated_price", "vq_ltc_future_estimated_price"): the payload is the
// bare price. The delivery gives it with the coin flag to the estimated-price list of the
// futures model (PushTargets::updateFuturesEstimatedPrice).
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "push/AbstractSioEventHandler.h"
#include "push/FuturesPriceDecode.h"

namespace Velmor {
namespace SIO {

class FuturesEstimatedPriceHandler : public AbstractSioEventHandler<FuturesPriceDecode> {
    VELMOR_CLASS_ID(FuturesEstimatedPriceHandler, AbstractSioEventHandler<FuturesPriceDecode>)
public:
    FuturesEstimatedPriceHandler(const std::string& key, const std::string& channel, bool subscribed = true);

    bool isBtc() const { return isBtc_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& price) override;

private:
    const bool isBtc_;
};

}  // namespace SIO
}  // namespace Velmor
