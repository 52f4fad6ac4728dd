#pragma once
// An account's fixed-margin change channel ("vq_future_change_bond"): margin was added to or
// taken from one position, {"contractId", "levelRate", "direction", "operation", "amount"}.
// The delivery passes the position key (contract id, lever rate and direction as decimal
// texts, joined), the coin of the contract and the amount, positive for operation 1 and
// negative otherwise, to the position manager. A payload without the position members or
// with an amount below 1e-10, and a contract the coin list does not hold, change nothing.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include <string>

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class ChangeBondDecode : public OS::Object {
    VELMOR_CLASS_ID(ChangeBondDecode, OS::Object)
public:
    double amount = 0;
    int operation = 0;  // 1: added (the amount passes as positive); otherwise taken (negative)
    std::string positionKey;
    std::string contractId;

    double signedAmount() const { return operation == 1 ? amount : 0 - amount; }
};

class FuturesChangeBondHandler : public AbstractSioEventHandler<ChangeBondDecode> {
    VELMOR_CLASS_ID(FuturesChangeBondHandler, AbstractSioEventHandler<ChangeBondDecode>)
public:
    FuturesChangeBondHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& change) override;
};

}  // namespace SIO
}  // namespace Velmor
