#pragma once
// Deletes files of the data folder. Made without names it deletes every file there: the
// explicit way back to a clean local store (the remembered logins, settings, price alerts and
// chart templates go with them). Made with names it deletes just those files: the start-up
// uses it for the databases it found damaged, so that what could be read is kept.
//
// Threading: UI thread; it does all its work inside its run step.

#include <string>
#include <vector>

#include "core/Task.h"

namespace Velmor {
namespace TASK {

class RemoveUserDataTask : public OS::Task {
    VELMOR_CLASS_ID(RemoveUserDataTask, OS::Task)
public:
    RemoveUserDataTask() = default;
    // Plain file names of the data folder ("myPA.db"); a name with a path separator or "..",
    // or an empty one, is skipped, so nothing outside the folder can be named.
    explicit RemoveUserDataTask(std::vector<std::string> fileNames);

protected:
    // Files directly in the data folder; folders inside it (the program makes none) are
    // left alone. A missing folder, and a file that cannot be deleted, change nothing.
    void run() override;

private:
    bool everyFile_ = true;
    std::vector<std::string> fileNames_;
};

}  // namespace TASK
}  // namespace Velmor
