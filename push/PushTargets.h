#pragma once
// Where the account channels and the futures price channels deliver: operations of the spot,
// lending and futures models, which come after the push client in the build order and so
// cannot be called by name from here. The program's push wiring (TASK::PushWiring) fills one
// set and hands it to the site and account connection maps, which give it to every handler
// they make; an entry left empty makes its delivery do nothing.
//
//   spot model      putSpotOrder, removeSpotOrder (the open-order manager),
//                   requestSpotAccount (the spot account manager)
//   lending model   requestBorrowAccount (the borrow account manager)
//   futures model   requestFuturesAccount, setAutoConvert, setLeverRate, setBondType
//                   (the futures account manager); onPositionPushed, onChangeBondPushed
//                   (the position manager); the order managers' push operations;
//                   updateFuturesIndex, updateFuturesEstimatedPrice (the index and
//                   estimated-price lists); and the two decoders of pushed positions and
//                   orders, which run on the network threads
//
// Threading: filled on the UI thread before it is handed to a connection map, and never
// changed afterwards (the maps and handlers hold it const): the network threads call the
// decoders without a lock, the deliveries are called on the UI thread.

#include <functional>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "core/Object.h"
#include "model/Account.h"
#include "rest/requests/SpotOrder.h"

namespace Velmor {
namespace SIO {

// A pushed futures order as the order channel needs it: the futures model's record, with
// its status and id read out for the choice between the pending and the history list.
struct FuturesOrderDecode {
    std::shared_ptr<OS::Object> order;  // the futures model's order record
};

class PushTargets {
public:
    using AccountPtr = std::shared_ptr<NData::Account>;
    using SpotOrderPtr = std::shared_ptr<NData::SpotOrder>;
    using Record = std::shared_ptr<OS::Object>;

    using PositionsDecoder = std::function<Record(const rapidjson::Value& payload, bool isBtc, int bondType)>;
    using OrderDecoder = std::function<FuturesOrderDecode(const rapidjson::Value& payload)>;

    // Spot model.
    std::function<void(const AccountPtr&, const std::string& coin, const SpotOrderPtr&)> putSpotOrder;
    std::function<void(const AccountPtr&, const std::string& coin, const SpotOrderPtr&)> removeSpotOrder;
    std::function<void(const AccountPtr&)> requestSpotAccount;
    // Lending model.
    std::function<void(const AccountPtr&)> requestBorrowAccount;
    // Futures model: the account.
    std::function<void(const AccountPtr&)> requestFuturesAccount;
    std::function<void(int autoMargin, const AccountPtr&)> setAutoConvert;
    std::function<void(int coinIndex, int leverRate, const AccountPtr&)> setLeverRate;
    std::function<void(int bondType, const AccountPtr&)> setBondType;
    // Futures model: positions (the list made by the positions decoder).
    std::function<void(const Record& positions, const std::string& accountKey, bool isBtc)> onPositionPushed;
    std::function<void(const AccountPtr&, const std::string& coin, const std::string& positionKey,
                       double signedAmount)>
        onChangeBondPushed;
    // Futures model: one order that changed (the record made by the order decoder); the
    // model moves it between its open orders and its history.
    std::function<void(const std::string& accountKey, bool isBtc, const Record& order)> onFuturesOrderPushed;
    // Futures model: index and estimated delivery prices.
    std::function<void(bool isBtc, double value)> updateFuturesIndex;
    std::function<void(bool isBtc, double value)> updateFuturesEstimatedPrice;

    // The decoders (network threads). Without one, the channel's payloads decode to nothing.
    PositionsDecoder positionsDecoder;
    OrderDecoder orderDecoder;

    Record decodePositions(const rapidjson::Value& payload, bool isBtc, int bondType) const {
        return positionsDecoder ? positionsDecoder(payload, isBtc, bondType) : nullptr;
    }
    FuturesOrderDecode decodeOrder(const rapidjson::Value& payload) const {
        return orderDecoder ? orderDecoder(payload) : FuturesOrderDecode();
    }
};

}  // namespace SIO
}  // namespace Velmor
