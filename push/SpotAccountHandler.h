#pragma once
// An account's spot balance channel ("vq_info_account"): the balances changed. The payload
// is not read; the delivery has the spot balances and then the borrow balances of the
// account whose connection delivered the push loaded again over REST.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class SpotAccountHandler : public AbstractSioEventHandler<OS::Object> {
    VELMOR_CLASS_ID(SpotAccountHandler, AbstractSioEventHandler<OS::Object>)
public:
    SpotAccountHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value&) override { return nullptr; }
    void deliver(const Result&) override;
};

}  // namespace SIO
}  // namespace Velmor
