#pragma once
// Where the plain spot-order tasks hand their results: the pending-order and order-history
// managers of the spot trading model, which comes later in the build order. The composition
// root makes one set and hands it to the managers, which give it to each task they start (the
// task keeps it while it runs). An empty hook drops the result.
//
// Threading: installed and called on the UI thread.

#include <functional>
#include <memory>
#include <string>

#include "model/Account.h"
#include "rest/requests/SpotOrder.h"

namespace Velmor {
namespace TASK {

struct SpotOrderTaskHooks {
    // (account, symbol 1 BTC / 2 LTC, one page of orders or null after a server error)
    using OrdersLoaded = std::function<void(const std::shared_ptr<NData::Account>&, int,
                                            const std::shared_ptr<NData::SpotOrderList>&)>;
    OrdersLoaded pendingOrdersLoaded;  // status 0
    OrdersLoaded historyOrdersLoaded;  // status 2
    // A load that got no answer (transport failure): (account, symbol, status). The list
    // keeps what it shows.
    std::function<void(const std::shared_ptr<NData::Account>&, int, int)> ordersUnavailable;
    // (account, coin "BTC"/"LTC", order id, success)
    std::function<void(const std::shared_ptr<NData::Account>&, const std::string&, const std::wstring&, bool)>
        cancelResult;
    // A cancel whose answer does not say how it went: (account, coin, order id). The order
    // may be cancelled or still open; the coin's open orders are reloaded.
    std::function<void(const std::shared_ptr<NData::Account>&, const std::string&, const std::wstring&)>
        cancelOutcomeUnknown;
};

}  // namespace TASK
}  // namespace Velmor
