#pragma once
// How the futures order managers start their tasks: the list loads of the open and finished
// orders and trailing orders, and the cancels. The tasks belong to the task layer, later in
// the build order: the program's composition root makes one set and hands it to each futures
// order manager (attach). A manager given none, or an empty factory, starts nothing.
//
// Threading: UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/Task.h"
#include "model/Account.h"

namespace Velmor {
namespace NData {

using FuturesListTaskFactory =
    std::function<std::shared_ptr<OS::Task>(const std::string& coin, const std::shared_ptr<Account>&)>;
using FuturesCancelTaskFactory = std::function<std::shared_ptr<OS::Task>(
    const std::string& site, const std::string& orderId, const std::string& contractId,
    const std::shared_ptr<Account>& account)>;

struct FuturesOrderTaskFactories {
    FuturesListTaskFactory pending, history, trailPending, trailHistory;
    FuturesCancelTaskFactory cancel, trailCancel;
};

// What a futures order manager starts its tasks with: the factories it was handed, which
// their owner keeps alive until it detaches them.
class FuturesOrderTaskUser {
public:
    void attach(const FuturesOrderTaskFactories& factories) { factories_ = &factories; }
    void detach() { factories_ = nullptr; }

protected:
    // The attached factories, or an empty set.
    const FuturesOrderTaskFactories& orderTasks() const {
        // Never destroyed: nothing at exit may find it gone.
        static const auto* none = new FuturesOrderTaskFactories;
        return factories_ ? *factories_ : *none;
    }

private:
    const FuturesOrderTaskFactories* factories_ = nullptr;
};

}  // namespace NData
}  // namespace Velmor
