#pragma once
// An account's futures position channels ("vq_info_future_btc_position", its fixed-margin
// "_4fix" kin and the LTC ones): the positions of one coin in one margin mode, decoded by
// the futures model's positions decoder and handed to its position manager with the account
// key and the coin flag.
//
// Channel flags: BTC for the two btc channels (and any channel the table does not name),
// LTC for the two ltc channels; cross margin (1) for the plain channels, fixed (2) for the
// "_4fix" ones and any other.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "core/Object.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class FuturesPositionHandler : public AbstractSioEventHandler<OS::Object> {
    VELMOR_CLASS_ID(FuturesPositionHandler, AbstractSioEventHandler<OS::Object>)
public:
    FuturesPositionHandler(const std::string& key, const std::string& channel);

    bool isBtc() const { return isBtc_; }
    int getBondType() const { return bondType_; }

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& positions) override;

private:
    bool isBtc_ = true;
    int bondType_ = 2;
};

}  // namespace SIO
}  // namespace Velmor
