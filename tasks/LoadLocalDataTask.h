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

#include <string>
#include <vector>

#include "core/TaskSequence.h"

namespace Velmor {
namespace TASK {

class LoadLocalDataTask : public OS::TaskSequence {
    VELMOR_CLASS_ID(LoadLocalDataTask, OS::TaskSequence)
public:
    // "t_rawAccount (default.db)" for each table that could not be read, in load order.
    const std::vector<std::string>& getUnreadTables() const { return unreadTables_; }
    // "myPA.db" for each database file of the data folder that is damaged, in load order,
    // each once. A table that merely could not be read now (busy, locked) is not named.
    const std::vector<std::string>& getDamagedFiles() const { return damagedFiles_; }

protected:
    void onPrepare() override;
    void onChildStateChanged(const OS::Task& child) override;

private:
    std::vector<std::string> unreadTables_;
    std::vector<std::string> damagedFiles_;
};

}  // namespace TASK
}  // namespace Velmor
