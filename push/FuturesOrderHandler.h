#pragma once
// An account's futures order channels ("vq_info_future_btc_order", "vq_info_future_ltc_order"):
// one order that changed, decoded by the futures model's order decoder and handed to the
// futures model, which moves it: a finished order (status -1 cancelled or 2 filled) leaves
// the pending orders and enters the history; any other goes into the pending orders unless
// the history already holds its id (an order never returns from the history).
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "push/AbstractSioEventHandler.h"
#include "push/PushTargets.h"

namespace Velmor {
namespace SIO {

class FuturesOrderHandler : public AbstractSioEventHandler<FuturesOrderDecode> {
    VELMOR_CLASS_ID(FuturesOrderHandler, AbstractSioEventHandler<FuturesOrderDecode>)
public:
    // BTC only on "vq_info_future_btc_order".
    FuturesOrderHandler(const std::string& key, const std::string& channel)
        : AbstractSioEventHandler(key, channel, true), isBtc_(channel == "vq_info_future_btc_order") {}

    bool isBtc() const { return isBtc_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& order) override;

private:
    const bool isBtc_;
};

}  // namespace SIO
}  // namespace Velmor
