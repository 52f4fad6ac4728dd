#pragma once
// Moves damaged database files of the data folder aside, beside themselves, under a name with
// the time ("myPA.db" becomes "myPA.db.damaged-20261214-151005"), SQLite's side files with
// them. The start-up then makes a new file under the old name, while the user's bytes (the
// remembered logins, alerts, settings or chart templates in them) stay for recovery. A file
// that cannot be moved is left where it is, untouched: nothing is ever deleted here.
//
// Threading: UI thread; it does all its work inside its run step.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Task.h"

namespace Velmor {
namespace TASK {

class SetAsideDataFilesTask : public OS::Task {
    VELMOR_CLASS_ID(SetAsideDataFilesTask, OS::Task)
public:
    struct Copy {
        std::string file;  // "myPA.db"
        std::string copy;  // "myPA.db.damaged-20261214-151005", beside it
    };

    // Plain file names of the data folder ("myPA.db"); a name with a path separator or "..",
    // or an empty one, is skipped, so nothing outside the folder can be named. `nowSeconds`
    // (seconds since 1970) names the copies, on the exchange's clock as every shown time.
    SetAsideDataFilesTask(std::vector<std::string> fileNames, int64_t nowSeconds);

    // After the run: the files moved aside, in the order given; a file that was not there
    // has nothing to keep and is in neither list.
    const std::vector<Copy>& getCopies() const { return copies_; }
    // The files that could not be moved (they stay as they are).
    const std::vector<std::string>& getNotMoved() const { return notMoved_; }

    // "<file>.damaged-YYYYMMDD-HHMMSS" of a time.
    static std::string copyName(const std::string& file, int64_t nowSeconds);

protected:
    void run() override;

private:
    std::vector<std::string> fileNames_;
    int64_t now_;
    std::vector<Copy> copies_;
    std::vector<std::string> notMoved_;
};

}  // namespace TASK
}  // namespace Velmor
