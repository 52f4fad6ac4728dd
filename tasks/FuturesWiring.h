#pragma once
// The futures model's part of the composition root (its orders have their own,
// FuturesOrderWiring): the index and estimated-price lists, the futures account list and
// manager, the position manager as start-up steps; the loads the account and position
// managers start, handed to them as the start-up makes them; the decoders of the futures
// account and positions. Its owner keeps it alive while the managers may start loads; the
// destructor takes the factories back.
//
// Threading: UI thread only.

#include <functional>
#include <utility>
#include <vector>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesPositionManager.h"
#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace TASK {

class FuturesWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    FuturesWiring();
    ~FuturesWiring();
    FuturesWiring(const FuturesWiring&) = delete;
    FuturesWiring& operator=(const FuturesWiring&) = delete;

    // The futures lists and managers in start-up order; the managers are given their loads,
    // and the coin list the delivery timers of its contracts.
    std::vector<Step> steps();
    // Gives the account and position managers their loads now, making them when not made
    // yet: for tests, which have no start-up sequence.
    void attachManagers();
    // Every contract the coin list adds from now on asks for its time to delivery.
    void attachDeliveryTimers();

    static void putDecoders(API::TradingRecordDecoders& decoders);

private:
    const NData::FuturesAccountManager::TaskFactory userInfoTask_;
    const NData::FuturesPositionManager::TaskFactory positionTask_;
};

}  // namespace TASK
}  // namespace Velmor
