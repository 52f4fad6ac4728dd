#pragma once
// A coin's futures index ("vq_btc_future_index", "vq_ltc_future_index"): an object whose
// "futureIndex" is the index price. The delivery gives the value with the coin flag to the
// index list of the futures model (PushTargets::updateFuturesIndex), which sets it on every
// contract of the coin. A payload without "futureIndex" changes nothing.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "push/AbstractSioEventHandler.h"
#include "push/FuturesPriceDecode.h"

namespace Velmor {
namespace SIO {

class FuturesIndicesHandler : public AbstractSioEventHandler<FuturesPriceDecode> {
    VELMOR_CLASS_ID(FuturesIndicesHandler, AbstractSioEventHandler<FuturesPriceDecode>)
public:
    FuturesIndicesHandler(const std::string& key, const std::string& channel, bool subscribed = true);

    bool isBtc() const { return isBtc_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& price) override;

private:
    const bool isBtc_;
};

}  // namespace SIO
}  // namespace Velmor
