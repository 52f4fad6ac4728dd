#include "tasks/InitialTask.h"

namespace Velmor {
namespace TASK {

VELMOR_DEFINE_CLASS_ID(InitialTask);

void InitialTask::onPrepare() {
    LoadLocalDataTask::onPrepare();
    timeout_.postDelayed(
        [this] {
            // A load that ended in time stays as it ended.
            if (getState() == OS::TASK_RUNNING) cancel();
        },
        kTimeoutMs);
}

}  // namespace TASK
}  // namespace Velmor
