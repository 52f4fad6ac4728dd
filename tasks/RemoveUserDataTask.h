#pragma once
// Deletes every file of the data folder: the explicit way back to a clean local store (the
// remembered logins, settings, price alerts and chart templates go with them). The start-up
// never uses it: it sets damaged files aside (SetAsideDataFilesTask), so that nothing of the
// user's is lost.
//
// Threading: UI thread; it does all its work inside its run step.

#include "core/Task.h"

namespace Velmor {
namespace TASK {

class RemoveUserDataTask : public OS::Task {
    VELMOR_CLASS_ID(RemoveUserDataTask, OS::Task)
public:
    RemoveUserDataTask() = default;

protected:
    // Files directly in the data folder; folders inside it (the program makes none) are
    // left alone. A missing folder, and a file that cannot be deleted, change nothing.
    void run() override;
};

}  // namespace TASK
}  // namespace Velmor
