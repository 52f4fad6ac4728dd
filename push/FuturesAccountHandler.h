#pragma once
// An account's futures account channels ("vq_info_future_btc_account_base" and its fixed
// margin and LTC kin): the futures account changed. The payload is not read; the delivery
// has the futures account of the account whose connection delivered the push loaded again.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class FuturesAccountHandler : public AbstractSioEventHandler<OS::Object> {
    VELMOR_CLASS_ID(FuturesAccountHandler, AbstractSioEventHandler<OS::Object>)
public:
    FuturesAccountHandler(const std::string& key, const std::string& channel)
        : AbstractSioEventHandler(key, channel, true) {}

protected:
    Result decode(const rapidjson::Value&) override { return nullptr; }
    void deliver(const Result&) override;
};

}  // namespace SIO
}  // namespace Velmor
