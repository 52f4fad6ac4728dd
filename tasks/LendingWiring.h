#pragma once
// The lending model's part of the composition root: the one set of lending task factories,
// handed to each lending manager as the start-up makes it, and the lending reply decoders.
// Its owner (the program's root, or a test) keeps it alive while the managers may start
// loads; the destructor takes the factories back from the managers still alive.
//
// A borrow-detail request, for one: the borrow-detail step makes BorrowDetailManager and
// attaches factories_ to it; its requestDetails calls factories_.borrowDetail, which makes a
// BorrowDetailTask, whose request is API::BorrowDetailRequest.
//
// Threading: UI thread only.

#include <functional>
#include <utility>
#include <vector>

#include "model/DataModel.h"
#include "rest/requests/TradingRecordDecoders.h"
#include "spot/LendingTaskFactories.h"

namespace Velmor {
namespace TASK {

class LendingWiring {
public:
    using Step = std::pair<NData::DataModelStep, std::function<void()>>;

    LendingWiring();
    ~LendingWiring();
    LendingWiring(const LendingWiring&) = delete;
    LendingWiring& operator=(const LendingWiring&) = delete;

    // The lending maps and managers in start-up order, each made and given the factories.
    std::vector<Step> steps();
    // Gives every lending manager the factories now, making the ones not made yet: for
    // tests, which have no start-up sequence.
    void attachManagers();

    static void putDecoders(API::TradingRecordDecoders& decoders);

private:
    template <typename Manager>
    void give();

    const NData::LendingTaskFactories factories_;
};

}  // namespace TASK
}  // namespace Velmor
