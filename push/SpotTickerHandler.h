#pragma once
// A spot coin's ticker channel ("vq_btc_ticker" of either site): each push becomes a new
// SpotTicker named by the coin key, which replaces the listed ticker of that key (the list's
// replaced listeners hear it; whoever holds the previous object keeps the previous values).
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "model/Ticker.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class SpotTickerHandler : public AbstractSioEventHandler<NData::SpotTicker> {
    VELMOR_CLASS_ID(SpotTickerHandler, AbstractSioEventHandler<NData::SpotTicker>)
public:
    SpotTickerHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& ticker) override;
};

}  // namespace SIO
}  // namespace Velmor
