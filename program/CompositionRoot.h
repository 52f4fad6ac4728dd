#pragma once
// The one place that wires the program: made once by the entry point before the data layer
// starts, it owns what the subsystems are given (task factories, reply decoders) and hands
// it to each manager by reference as the start-up makes the managers. It lives until the
// data layer is gone; its parts take back what they handed out when it ends.
//
// Reading a request from a window to the wire starts here: e.g. lending_ (tasks/LendingWiring)
// gives BorrowDetailManager the factory of BorrowDetailTask. The data layer's start-up steps
// and teardown releases of all the parts are kept in steps_, which startDataLayer hands to
// the model's start-up and the application's shut-down hands to its teardown.
//
// Threading: UI thread only.

#include "model/DataModel.h"
#include "tasks/ChartWiring.h"
#include "tasks/DataLayerWiring.h"
#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesWiring.h"
#include "tasks/LendingWiring.h"
#include "tasks/PushWiring.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/StrategyOrderWiring.h"

namespace Velmor {

class CompositionRoot {
public:
    // Puts every subsystem's start-up steps and decoders in place: startDataLayer() comes
    // after it.
    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Makes the data layer with every part's steps (NData::initializeDataModel), then hands
    // the objects the model made itself what the parts give them (the account manager its
    // push services, the book and trade-history managers their channels, the frame manager its
    // template slots, among them).
    void startDataLayer();
    // The start-up steps and teardown releases: NData::releaseDataModel takes them; a test
    // may replace a step before startDataLayer.
    NData::DataModelSteps& dataModelSteps() { return steps_; }

private:
    // Declared first, destroyed last: what the parts put in stays valid while they go.
    NData::DataModelSteps steps_;
    // The data layer itself: data folder, the push connections' stop, indicators, spot
    // balances, K-line adapters, the accounts' refresh and the account manager's services.
    TASK::DataLayerWiring dataLayer_;
    // Plain spot orders: where their list and cancel tasks report.
    TASK::SpotOrderWiring spotOrders_;
    // Margin lending: what each account may borrow, its loans and their repayment.
    TASK::LendingWiring lending_;
    // The spot strategy orders of five kinds: their list and cancel tasks, their replies.
    TASK::StrategyOrderWiring strategyOrders_;
    // Futures: indices, estimated prices, the futures accounts and positions.
    TASK::FuturesWiring futures_;
    // Futures orders and trailing orders: their list and cancel tasks, their replies.
    TASK::FuturesOrderWiring futuresOrders_;
    // The chart templates' slots for the frames, and the chart manager's teardown.
    TASK::ChartWiring charts_;
    // The push connections: where their handlers deliver, the account manager's push
    // services, the market channels of books and trade histories.
    TASK::PushWiring push_;
};

}  // namespace Velmor
