#pragma once
// An account's transfer channel ("vq_future_transfer"): money moved between the spot and the
// futures account. The payload is not read; the delivery has the account's futures account
// and then its spot balances loaded again.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class FuturesTransferHandler : public AbstractSioEventHandler<OS::Object> {
    VELMOR_CLASS_ID(FuturesTransferHandler, AbstractSioEventHandler<OS::Object>)
public:
    FuturesTransferHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value&) override { return nullptr; }
    void deliver(const Result&) override;
};

}  // namespace SIO
}  // namespace Velmor
