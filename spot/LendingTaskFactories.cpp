#include "spot/LendingTaskFactories.h"

#include "core/TaskManager.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

const LendingTaskFactories& LendingTaskUser::lendingTasks() const {
    VELMOR_DCHECK_UI_THREAD();
    // Never destroyed: nothing at exit may find it gone.
    static const auto* none = new LendingTaskFactories;
    return factories_ ? *factories_ : *none;
}

bool startLendingTask(const std::shared_ptr<OS::Task>& task) {
    if (!task) return false;
    auto* manager = OS::TaskManager::getInstance();
    return manager != nullptr && manager->addTask(task);
}

}  // namespace NData
}  // namespace Velmor
