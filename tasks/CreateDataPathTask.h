#pragma once
// Makes the application folder and its "data" folder when they are missing and opens the
// chart-template key store ("config.db") there. The data-layer start-up runs it first.
//
// Threading: UI thread; it does all its work inside its run step.

#include <string>

#include "core/Task.h"

namespace Velmor {
namespace TASK {

class CreateDataPathTask : public OS::Task {
    VELMOR_CLASS_ID(CreateDataPathTask, OS::Task)
public:
    // Hands a new task to the task manager (made here if missing); the folder exists and the
    // key store is open when it returns. (A static start() would hide the task's own.)
    static void createDataPath();

    // The data folder: the application folder's "data", without a trailing separator.
    static std::string dataFolder();

protected:
    void run() override;
};

}  // namespace TASK
}  // namespace Velmor
