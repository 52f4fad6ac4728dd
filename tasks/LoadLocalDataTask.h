#pragma once
// The start-up loads of the local store, one after another: schema versions, the schema
// upgrade, saving the versions, remembered logins, settings, chart templates, price alerts.
// A table that cannot be read does not stop the others: its task fails (and says why), the
// sequence goes on, and at the end it succeeds with the tables it could not read named in
// getUnreadTables(). The user's files are never deleted here.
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

protected:
    void onPrepare() override;
    void onChildStateChanged(const OS::Task& child) override;

private:
    std::vector<std::string> unreadTables_;
};

}  // namespace TASK
}  // namespace Velmor
