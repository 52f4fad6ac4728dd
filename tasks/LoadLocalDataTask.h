#pragma once
// The start-up loads of the local store, one after another: schema versions, the schema
// upgrade, saving the versions, remembered logins, settings, chart templates, price alerts.
// A table that cannot be read does not stop the others: its task fails (and says why), the
// sequence goes on, and at the end it succeeds with the tables it could not read named in
// getUnreadTables(), and the files among them that are damaged (unreadable whatever
// happens) in getDamagedFiles(). The user's files are never deleted here.
//
// Threading: UI thread only; the next load starts one message-loop turn after the one
// before it ended.

#include <memory>
#include <string>
#include <vector>

#include "core/TaskSequence.h"

namespace Velmor {
namespace TASK {

class LoadTableTask;

class LoadLocalDataTask : public OS::TaskSequence {
    VELMOR_CLASS_ID(LoadLocalDataTask, OS::TaskSequence)
public:
    LoadLocalDataTask() = default;
    // Reads only the tables kept in these files (with the version upgrade and saving): the
    // second load after damaged files were removed, which must not read the other tables
    // into their models a second time.
    explicit LoadLocalDataTask(std::vector<std::string> onlyFiles, std::vector<std::string> skipFiles = {})
        : onlyFiles_(std::move(onlyFiles)), skipFiles_(std::move(skipFiles)) {}

    // The database files of the data folder this load reads, in load order.
    static std::vector<std::string> dataFiles();
    // skipFiles (given above) are files another program holds: their tables are not read,
    // and neither the schema upgrade nor the saving of the versions runs while version.db or
    // myPA.db is one of them (the version list would not hold what the file holds, and a
    // version saved over it would be a second row).

    // "t_rawAccount (default.db)" for each table that could not be read, in load order.
    const std::vector<std::string>& getUnreadTables() const { return unreadTables_; }
    // "myPA.db" for each database file of the data folder that is damaged, in load order,
    // each once. A table that merely could not be read now (busy, locked) is not named.
    const std::vector<std::string>& getDamagedFiles() const { return damagedFiles_; }
    // The files of the tables that were not read (failed, or never reached because the load
    // was cancelled), each once: what a second load must read.
    std::vector<std::string> getFilesNotRead() const;

protected:
    void onPrepare() override;
    void onChildStateChanged(const OS::Task& child) override;

private:
    void addLoad(std::shared_ptr<LoadTableTask> load);

    bool skipped(const std::string& file) const;

    std::vector<std::string> onlyFiles_;
    std::vector<std::string> skipFiles_;
    std::vector<std::string> unreadTables_;
    std::vector<std::string> damagedFiles_;
};

}  // namespace TASK
}  // namespace Velmor
