#pragma once
// The futures orders' part of the composition root: the one set of futures order task
// factories (list loads and cancels of orders and trailing orders), handed to each futures
// order manager as the start-up makes it; the decoders of the order-list replies; the
// pending orders' margin, handed to the futures account manager with the open orders'
// manager. Its owner keeps it alive while the managers may start tasks; the destructor
// takes back what it handed out.
//
// Threading: UI thread only.

#include <functional>
#include <utility>
#include <vector>

#include "futures/FuturesAccountManager.h"
#include "futures/FuturesOrderTaskFactories.h"
#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"

namespace Velmor {
namespace TASK {

class FuturesOrderWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    FuturesOrderWiring();
    ~FuturesOrderWiring();
    FuturesOrderWiring(const FuturesOrderWiring&) = delete;
    FuturesOrderWiring& operator=(const FuturesOrderWiring&) = delete;

    // The open and finished order managers (with their trailing-order peers) in start-up
    // order, each made and given the factories.
    std::vector<Step> steps();
    // Runs every step now: for tests, which have no start-up sequence.
    void attachManagers();

    static void putDecoders(API::TradingRecordDecoders& decoders);

private:
    template <typename Manager>
    void give();

    const NData::FuturesOrderTaskFactories factories_;
    const NData::FuturesAccountManager::PendingBondSource pendingBond_;
};

}  // namespace TASK
}  // namespace Velmor
