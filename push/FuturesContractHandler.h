#pragma once
// A coin's futures contract list ("vq_btc_future_contract", "vq_ltc_future_contract"): the
// contracts now listed, each {"contractId", "contractType"}. The delivery brings the coin
// list's BTC contracts ("vq_btc_future_contract") or LTC contracts (any other channel) in
// line with it: contracts no longer named are removed (expired), new ones added.
//
// An element without both texts is skipped. A contract id too short to hold its contract
// and market codes, or whose contract code is not four letters or digits, drops the whole
// payload: a list with a contract left out would remove that contract from the program.
//
// Threading: decode on the network thread, deliver on the UI thread.

#include "model/FuturesCoinSymbol.h"
#include "push/AbstractSioEventHandler.h"

namespace Velmor {
namespace SIO {

class FuturesContractHandler : public AbstractSioEventHandler<NData::FuturesCoinSymbol> {
    VELMOR_CLASS_ID(FuturesContractHandler, AbstractSioEventHandler<NData::FuturesCoinSymbol>)
public:
    FuturesContractHandler(const std::string& key, const std::string& channel, bool subscribed = true)
        : AbstractSioEventHandler(key, channel, subscribed) {}

protected:
    Result decode(const rapidjson::Value& payload) override;
    void deliver(const Result& contracts) override;
};

}  // namespace SIO
}  // namespace Velmor
