#pragma once
// An account's margin-mode channel ("vq_future_account_margin_mode"): the text "1" for cross
// margin, "2" for fixed margin, passed to the futures account manager. Any other text names
// no mode and changes nothing.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class BondModeDecode : public OS::Object {
    VELMOR_CLASS_ID(BondModeDecode, OS::Object)
public:
    int bondType = 1;  // 1 cross margin, 2 fixed margin
};

class FuturesBondModelHandler : public AbstractSioEventHandler<BondModeDecode> {
    VELMOR_CLASS_ID(FuturesBondModelHandler, AbstractSioEventHandler<BondModeDecode>)
public:
    FuturesBondModelHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& mode) override;
};

}  // namespace SIO
}  // namespace Velmor
