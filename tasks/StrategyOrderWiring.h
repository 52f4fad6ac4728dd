#pragma once
// The strategy orders' part of the composition root: each kind's task factories (its list
// tasks and its cancel task), handed to the kind's two managers, and the decoders of the
// kinds' list replies. Its owner keeps it alive while the managers may start tasks; the
// destructor takes the factories back from the managers still alive.
//
// Threading: UI thread only.

#include <tuple>

#include "rest/requests/TradingRecordDecoders.h"
#include "spot/SpotIcebergOrder.h"
#include "spot/SpotOcoOrder.h"
#include "spot/SpotTWAPOrder.h"
#include "spot/SpotTrailOrder.h"
#include "spot/SpotTriggerOrder.h"

namespace Velmor {
namespace TASK {

// The kinds the program has, in one list.
template <typename... Kinds>
struct StrategyKindSet {
    using Factories = std::tuple<NData::StrategyOrderTaskFactories<Kinds>...>;

    static void putDecoders(API::TradingRecordDecoders& decoders) {
        ((decoders.*Kinds::decoder = &NData::StrategyOrderList<Kinds>::decode), ...);
    }
};
using StrategyKinds = StrategyKindSet<NData::SpotIcebergKind, NData::SpotOcoKind, NData::SpotTrailKind,
                                      NData::SpotTriggerKind, NData::SpotTWAPKind>;

class StrategyOrderWiring {
public:
    StrategyOrderWiring();
    ~StrategyOrderWiring();
    StrategyOrderWiring(const StrategyOrderWiring&) = delete;
    StrategyOrderWiring& operator=(const StrategyOrderWiring&) = delete;

    // Gives every kind's managers their factories, making the managers not made yet.
    void attachManagers();

    static void putDecoders(API::TradingRecordDecoders& decoders) { StrategyKinds::putDecoders(decoders); }

private:
    StrategyKinds::Factories factories_;
};

}  // namespace TASK
}  // namespace Velmor
