#pragma once
// The one place that wires the program: made once by the entry point before the data layer
// starts, it owns what the subsystems are given (task factories, reply decoders) and hands
// it to each manager by reference as the start-up makes the managers. It lives until the
// data layer is gone; its parts take back what they handed out when it ends.
//
// Reading a request from a window to the wire starts here: e.g. lending_ (tasks/LendingWiring)
// gives BorrowDetailManager the factory of BorrowDetailTask.
//
// Threading: UI thread only.

#include "tasks/FuturesOrderWiring.h"
#include "tasks/FuturesWiring.h"
#include "tasks/LendingWiring.h"
#include "tasks/PushWiring.h"
#include "tasks/SpotOrderWiring.h"
#include "tasks/StrategyOrderWiring.h"

namespace Velmor {

class CompositionRoot {
public:
    // Puts every subsystem's start-up steps and decoders in place: NData::initializeDataModel()
    // comes after it.
    CompositionRoot();
    // What the model's own objects call in the subsystems above them, once
    // NData::initializeDataModel() has made them (the account manager's push connections,
    // the market channels of books and trade histories).
    void connectServices();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

private:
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
    // The push connections: where their handlers deliver, the account manager's push
    // services, the market channels.
    TASK::PushWiring push_;
};

}  // namespace Velmor
