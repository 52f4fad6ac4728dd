#pragma once
// A futures contract's ticker channel ("vq_btc_future_ticker_this_week" ...). The channel
// names the contract by its period symbol ("com.BTCThisWeek"); which contract holds that
// symbol changes at every delivery, so a push is decoded under the spot key "cn.BTC" (which
// the coin list always holds) and its values are copied into the listed ticker of the coin
// that holds the symbol when it arrives. That ticker stays the same object; the list's
// replaced listeners hear it. A symbol no coin holds changes nothing.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "model/Ticker.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class FuturesTickerHandler : public AbstractSioEventHandler<NData::FuturesTicker> {
    VELMOR_CLASS_ID(FuturesTickerHandler, AbstractSioEventHandler<NData::FuturesTicker>)
public:
    FuturesTickerHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& ticker) override;
};

}  // namespace SIO
}  // namespace Velmor
