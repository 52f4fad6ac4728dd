#pragma once
// The splash's load of the local store: LoadLocalDataTask (every table, or after damaged
// files were set aside only theirs) with a time limit. A load that has not ended 10 s after
// it started is cancelled, so a store that hangs (a file held by another program) is
// reported instead of keeping the splash up for ever.
//
// Threading: UI thread only.

#include <string>
#include <vector>

#include "core/Handler.h"
#include "tasks/LoadLocalDataTask.h"

namespace Velmor {
namespace TASK {

class InitialTask : public LoadLocalDataTask {
    VELMOR_CLASS_ID(InitialTask, LoadLocalDataTask)
public:
    static constexpr unsigned kTimeoutMs = 10000;

    InitialTask() = default;
    explicit InitialTask(std::vector<std::string> onlyFiles, std::vector<std::string> skipFiles = {})
        : LoadLocalDataTask(std::move(onlyFiles), std::move(skipFiles)) {}

protected:
    void onPrepare() override;

private:
    // Dies with the task, and with it a time-out still pending.
    OS::Handler timeout_;
};

}  // namespace TASK
}  // namespace Velmor
