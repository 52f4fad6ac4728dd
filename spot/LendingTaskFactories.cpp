#include "spot/LendingTaskFactories.h"

#include "core/TaskManager.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

LendingTaskFactories& lendingTaskFactories() {
    // Never destroyed: nothing at exit may find it gone.
    static auto* factories = new LendingTaskFactories;
    return *factories;
}

void setLendingTaskFactories(LendingTaskFactories factories) {
    VELMOR_DCHECK_UI_THREAD();
    lendingTaskFactories() = std::move(factories);
}

bool startLendingTask(const std::shared_ptr<OS::Task>& task) {
    if (!task) return false;
    auto* manager = OS::TaskManager::getInstance();
    return manager != nullptr && manager->addTask(task);
}

}  // namespace NData
}  // namespace Velmor
